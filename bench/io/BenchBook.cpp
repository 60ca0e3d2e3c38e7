/*
 * Builds the benchmark workbook in the embedded model and writes it out in two forms the program
 * reads but does not itself write: an .xlsx with a shared-text table, through libxlsxwriter, and a
 * semicolon-separated CSV in European notation. Both writers call MakeBenchBook afresh and walk
 * the sheet's cells, using the book's style table to tell dates from amounts. ValueBytes adds the
 * string pool's bytes to each sheet's own count, the figure a read's peak memory is compared
 * against.
 */
#include "BenchBook.h"

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "base/DateSerial.h"

namespace tf::bench {

// The fixed seed 12345 makes the values repeat from run to run with the same standard library.
// Only the first sheet is used by the writers below.
std::unique_ptr<embedded::Book> MakeBenchBook(std::int32_t rows) {
  auto book = std::make_unique<embedded::Book>();
  embedded::Sheet& s = book->AddSheet("Data");
  embedded::CellStyle dateStyle;
  dateStyle.numberFormat = book->styles.InternFormat("yyyy-mm-dd");
  const embedded::StyleId date = book->styles.Intern(dateStyle);
  embedded::CellStyle moneyStyle;
  moneyStyle.numberFormat = book->styles.InternFormat("#,##0.00");
  const embedded::StyleId money = book->styles.Intern(moneyStyle);
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> amount(-1000.0, 100000.0);
  std::uniform_int_distribution<int> day(40000, 46000);
  std::uniform_int_distribution<int> pick(0, 4999);
  constexpr std::int32_t kCols = 20;
  for (std::int32_t c = 1; c <= kCols; ++c) {
    s.SetText(1, c, "Column " + std::to_string(c));
    auto& column = s.MutableColumn(c);
    // Sized to rows + 1 so that index r - 1 holds row r; the header that SetText wrote at index 0
    // stays in place as the column only grows.
    column.resize(static_cast<std::size_t>(rows) + 1);
    for (std::int32_t r = 2; r <= rows + 1; ++r) {
      embedded::Cell& cell = column[static_cast<std::size_t>(r - 1)];
      // c % 3 deals the 20 columns out as 7 amount columns (1, 4, ..., 19), 7 date columns (2, 5,
      // ..., 20) and 6 text columns (3, 6, ..., 18).
      switch (c % 3) {
        // Rounded to cents: 1234.5678 becomes 123456.78, rounds to 123457, and is stored as
        // 1234.57.
        case 1: cell = embedded::Cell::Number(std::round(amount(rng) * 100.0) / 100.0, money); break;
        case 2: cell = embedded::Cell::Number(day(rng), date); break;
        // Interning makes repeated texts share one pool entry; pick draws 0..4999, so there are at
        // most 5,000 distinct texts.
        default: cell = embedded::Cell::String(book->strings.Intern("Item " + std::to_string(pick(rng)) + " of vendor")); break;
      }
    }
  }
  return book;
}

bool WriteSharedTextWorkbook(const std::string& path, std::int32_t rows) {
  const auto book = MakeBenchBook(rows);
  const embedded::Sheet& s = book->SheetAt(0);
  lxw_workbook* wb = workbook_new(path.c_str());
  // The book has already been built even when the file cannot be created; the caller gets false.
  if (wb == nullptr) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
  lxw_format* date = workbook_add_format(wb);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_format* money = workbook_add_format(wb);
  format_set_num_format(money, "#,##0.00");
  std::string text;
  // The model's rows and columns count from 1 and libxlsxwriter's from 0, hence the shifts below.
  s.ForEachCell([&](std::int32_t r, std::int32_t c, const embedded::Cell& cell) {
    const auto row = static_cast<lxw_row_t>(r - 1);
    const auto col = static_cast<lxw_col_t>(c - 1);
    if (cell.kind == embedded::CellKind::String) {
      // The text is copied into a reused string to get a NUL-terminated pointer for the C call.
      text.assign(s.TextOf(cell));
      worksheet_write_string(ws, row, col, text.c_str(), nullptr);
    } else {
      // Any cell that is not text is written as a number, and every number whose style is not a
      // date style gets the money format.
      worksheet_write_number(ws, row, col, cell.number, book->styles.IsDateStyle(cell.style) ? date : money);
    }
  });
  // Only closing the workbook writes the file, so this result is the one that reports a failed
  // write.
  return workbook_close(wb) == LXW_NO_ERROR;
}

bool WriteEuropeanCsv(const std::string& path, std::int32_t rows) {
  const auto book = MakeBenchBook(rows);
  const embedded::Sheet& s = book->SheetAt(0);
  // The header row is included in the loop below, which runs over rows 1..rows + 1.
  const std::int32_t cols = s.UsedArea().col2;
  std::string text;
  char buffer[64];
  for (std::int32_t r = 1; r <= rows + 1; ++r) {
    for (std::int32_t c = 1; c <= cols; ++c) {
      if (c > 1) text += ';';
      const embedded::Cell& cell = s.At(r, c);
      if (cell.kind == embedded::CellKind::String) {
        text += s.TextOf(cell);
      } else if (book->styles.IsDateStyle(cell.style)) {
        // The serial is split into its parts and printed day first, for example 31/12/2023.
        const DateParts d = SplitSerial(cell.number);
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", d.day, d.month, d.year);
        text += buffer;
      } else {
        // 12.345,67: the whole part grouped by dots, two decimals after a comma.
        const double v = cell.number;
        // Digits are grouped from the absolute value and the sign is added in front: -12345.67
        // gives cents 1234567 and digits "12345"; a dot goes before index 2, where three digits
        // remain, so the output is "-12.345,67".
        const long long cents = std::llround(std::fabs(v) * 100.0);
        const std::string digits = std::to_string(cents / 100);
        std::string whole;
        for (std::size_t i = 0; i < digits.size(); ++i) {
          if (i > 0 && (digits.size() - i) % 3 == 0) whole += '.';
          whole += digits[i];
        }
        std::snprintf(buffer, sizeof buffer, "%s%s,%02lld", v < 0 ? "-" : "", whole.c_str(), cents % 100);
        text += buffer;
      }
    }
    // Each row ends in CRLF.
    text += "\r\n";
  }
  // The whole text is built in memory and written in one go; binary mode keeps the CRLF endings as
  // they are. The flush state is false if the open or the write failed.
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

std::size_t ValueBytes(const embedded::Book& book) {
  std::size_t bytes = book.strings.MemoryBytes();
  for (std::int32_t i = 0; i < book.SheetCount(); ++i) bytes += book.SheetAt(i).MemoryBytes();
  return bytes;
}

}  // namespace tf::bench

/*
 * Measures one worksheet at a time for the index table. MeasureSheet resets the object, then fills
 * the link and the kind from clsWorksheetInfo and from the sheet's visibility and protection. It
 * fills the counts from the host's used range, special cells, names and hyperlinks, and from reads
 * of values and formula texts taken a band at a time. The counts sit in counts_ indexed by the
 * Column numbers, so ItemsValues can write them straight to table columns. Each host call has its
 * own try block, so a failing measure leaves its count at zero while the others are still taken.
 */
#include "workbooks/index/clsAuditSheet.h"

#include <algorithm>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "resources/Messages.h"
#include "workbooks/index/clsWorksheetInfo.h"

namespace tf {

namespace {
// Column numbers of the table start at 3 because columns 1 and 2 hold the link and the kind; they
// index counts_ directly, so kLinks (16) must stay within its 17 slots.
enum Column { kRows = 3, kCols, kCells, kBlanks, kHidden, kUsed, kErrors, kFormulas, kIfs, kNestedIfs, kSumPlus,
              kSumMinus, kNames, kLinks };

// The cells of a band of rows read at once: a sheet with a huge used range is measured without
// holding all of it in memory.
constexpr std::int64_t kBandCells = std::int64_t{1} << 20;

// The search lowers only the ASCII capitals of the text, so what must already be lower case, as
// every pattern passed here is. An empty pattern or one longer than the text gives npos, and a
// start too near the end gives npos without reading past the text.
std::size_t FindNoCase(const std::string& text, std::string_view what, std::size_t from = 0) {
  if (what.empty() || text.size() < what.size()) return std::string::npos;
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < what.size() && same; ++k) {
      char c = text[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == what[k];
    }
    if (same) return i;
  }
  return std::string::npos;
}

// Wraps s in double quotes for use in a formula and doubles each inner quote: a"b becomes "a""b".
std::string QuoteText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The widths are multiplied in 64 bits so that a whole-sheet area cannot overflow; areas of 1 by 3
// and 2 by 2 give 7.
std::int64_t CellsOf(const std::vector<host::Area>& areas) {
  std::int64_t n = 0;
  for (const host::Area& a : areas) n += std::int64_t{a.row2 - a.row1 + 1} * (a.col2 - a.col1 + 1);
  return n;
}
}  // namespace

// extra_ comes from the IndexExtra setting of section Settings, with "1" taken when the user has
// none.
clsAuditSheet::clsAuditSheet()
    : extra_(modPerUser::ReadFlag(modPerUser::GetUserSetting("Settings", "IndexExtra", "1"))) {}

// Example: book B.xlsx, sheet Bob's, cell A1 and shown Bob's give
// =HYPERLINK("[B.xlsx]'Bob''s'!A1","Bob's").
std::string clsAuditSheet::HyperlinkFormula(const std::string& book, const std::string& sheet, const std::string& cell,
                                            const std::string& shown) {
  std::string quotedSheet;
  for (char c : sheet) {
    quotedSheet += c;
    if (c == '\'') quotedSheet += '\'';
  }
  return "=HYPERLINK(" + QuoteText("[" + book + "]'" + quotedSheet + "'!" + cell) + "," + QuoteText(shown) + ")";
}

void clsAuditSheet::ItemsHeaders(Block& table, std::int32_t row, std::int32_t first) const {
  static const std::pair<int, const char*> kHeaders[kExtraColumns] = {
      {2641, "Sheet"},     {2119, "Type"},      {2642, "nRows"},      {2643, "nCols"},
      {2644, "nCells"},    {2645, "nBlanks"},   {2646, "nHidden"},    {2647, "nUsed"},
      {2648, "nErrors"},   {2649, "nFormulas"}, {2650, "nIfs"},       {2651, "nNestedIfs"},
      {2652, "nSumPlus"},  {2653, "nSumMinus"}, {2654, "nNamedRanges"}, {2655, "nLinks"}};
  // The table names all 16 columns, but only the first ColumnCount() are written, so the basic
  // index ends at nCells.
  for (int c = 0; c < ColumnCount(); ++c) table(row, first + c) = Variant(Msg(kHeaders[c].first, kHeaders[c].second));
}

// Clears what the previous sheet left so the same object can measure the next one; extra_ is kept.
void clsAuditSheet::Reset() {
  link_.clear();
  kind_.clear();
  std::fill(std::begin(counts_), std::end(counts_), 0.0);
  comments_.clear();
}

double clsAuditSheet::Count(int column) const { return column >= kRows && column <= kLinks ? counts_[column] : 0.0; }

// values and formulas must cover the same area because both are read at (i, j). An empty value
// counts only as a blank. Any other cell can count as an error and also as an If or Sum cell.
void clsAuditSheet::CountCells(const Block& values, const Block& formulas) {
  for (std::int32_t i = 1; i <= values.Rows(); ++i) {
    for (std::int32_t j = 1; j <= values.Cols(); ++j) {
      const Variant& v = values(i, j);
      if (v.IsEmpty()) {
        counts_[kBlanks] += 1;
        continue;
      }
      if (v.IsError()) counts_[kErrors] += 1;
      const Variant& fv = formulas(i, j);
      const std::string f = fv.IsString() ? fv.Text() : DisplayText(fv);
      const std::size_t p = FindNoCase(f, "if(");
      if (p != std::string::npos) {
        counts_[kIfs] += 1;
        // A second "if(" after the first makes the cell nested: in =IF(A1,IF(B1,1,2),3) the first
        // is found at 1 and the second at 7. Any "if(" counts, so SUMIF( does too.
        if (FindNoCase(f, "if(", p + 1) != std::string::npos) counts_[kNestedIfs] += 1;
      }
      if (FindNoCase(f, "sum(") != std::string::npos) {
        // '+' and '-' are tallied separately, so a Sum formula that has both counts in nSumPlus
        // and in nSumMinus.
        if (f.find('+') != std::string::npos) counts_[kSumPlus] += 1;
        if (f.find('-') != std::string::npos) counts_[kSumMinus] += 1;
      }
    }
  }
}

bool clsAuditSheet::MeasureSheet(host::Worksheet& sheet, bool shortName) {
  Reset();
  // 1. Kind and link.
  clsWorksheetInfo info;
  info.Attach(sheet);
  kind_ = info.KindText();
  try {
    // If visibility or protection cannot be read, the kind stays as clsWorksheetInfo gave it.
    switch (sheet.Visible()) {
      case host::SheetVisibility::VeryHidden: kind_ += Msg(2656, " (Very Hidden)"); break;
      case host::SheetVisibility::Hidden: kind_ += Msg(1825, " (Hidden)"); break;
      default: break;
    }
    if (sheet.ProtectContents()) kind_ += Msg(2657, " (Protected)");
  } catch (const host::HostError&) {
  }
  std::string bookName;
  try {
    const host::WorkbookPtr book = sheet.Parent();
    // If Parent fails, bookName stays empty and the link is built with an empty book part.
    bookName = shortName ? book->Name() : book->FullName();
  } catch (const host::HostError&) {
  }
  link_ = HyperlinkFormula(bookName, sheet.Name(), "A1", sheet.Name());

  // 2. The used range; from here on a failing host call skips its measure.
  host::Area used;
  try {
    used = sheet.UsedArea();
  } catch (const host::HostError& e) {
    Log({"clsAuditSheet.MeasureSheet(", sheet.Name(), "): ", e.what()});
    // Without a used range no count can be taken. True is returned because this is not a cancel,
    // and the link and kind already set are kept.
    return true;
  }
  const std::int32_t rows = used.row2 - used.row1 + 1;
  const std::int32_t cols = used.col2 - used.col1 + 1;
  counts_[kRows] = rows;
  counts_[kCols] = cols;
  // 3. Formula cells of the whole sheet (none: the host reports an error).
  try {
    // Formula cells are counted over the whole sheet, not the used range. A sheet with none makes
    // the host throw, and that is recorded as zero.
    counts_[kFormulas] = static_cast<double>(
        CellsOf(sheet.SpecialCells(host::Area{1, 1, kMaxRows, kMaxCols}, host::SpecialCellType::Formulas)));
  } catch (const host::HostError&) {
    counts_[kFormulas] = 0;
  }
  // 5. Cells of the used range; 6. hidden ones.
  const std::int64_t cells = std::int64_t{rows} * cols;
  counts_[kCells] = static_cast<double>(cells);
  std::int64_t visible = 0;
  try {
    visible = CellsOf(sheet.SpecialCells(used, host::SpecialCellType::Visible));
  } catch (const host::HostError&) {
    visible = 0;
  }
  // Hidden is the used range's cells minus its visible ones, never below zero: a 10 by 4 range
  // with 32 visible cells gives 40 cells and 8 hidden.
  counts_[kHidden] = static_cast<double>(cells - std::min(visible, cells));
  // 7. Names and hyperlinks.
  try {
    counts_[kNames] = sheet.NameCount();
  } catch (const host::HostError&) {
  }
  try {
    counts_[kLinks] = static_cast<double>(sheet.Hyperlinks().size());
  } catch (const host::HostError&) {
  }
  // 4 and 8. Values and formula texts, a band of rows at a time.
  bool cancelled = false;
  try {
    // A band holds about 2^20 cells, so with 4 columns it spans 262144 rows. max(cols, 1) keeps
    // the division away from zero, and the outer max keeps a band at least one row tall.
    const std::int32_t band = static_cast<std::int32_t>(std::max<std::int64_t>(1, kBandCells / std::max(cols, 1)));
    for (std::int32_t r = used.row1; r <= used.row2; r += band) {
      const host::Area part{r, used.col1, std::min(used.row2, r + band - 1), used.col2};
      CountCells(sheet.GetValues(part), sheet.GetFormulas(part));
      // Cancel is checked only while rows remain, so a sheet whose last band has been read is
      // never reported as cancelled.
      if (part.row2 < used.row2 && CurrentUi().StatusCancelRequested()) {
        cancelled = true;
        break;
      }
    }
  } catch (const host::HostError& e) {
    Log({"clsAuditSheet.MeasureSheet(", sheet.Name(), "): ", e.what()});
  }
  // 9.
  counts_[kUsed] = counts_[kCells] - counts_[kBlanks];

  // The sheet's comments, in the order of its comments collection.
  try {
    for (const host::CommentInfo& c : sheet.Comments()) {
      const std::string address = CellAddress(c.row, c.col);
      // Each entry is a link shown as "Sheet (B3)", a line feed and the comment text; the index
      // splits it at the first line feed into a formula cell and a text cell.
      comments_.push_back(HyperlinkFormula(bookName, sheet.Name(), address, sheet.Name() + " (" + address + ")") + "\n" +
                          c.text);
    }
  } catch (const host::HostError&) {
  }
  return !cancelled;
}

void clsAuditSheet::ItemsValues(Block& table, std::int32_t row, std::int32_t first) const {
  table(row, first) = Variant(link_);
  table(row, first + 1) = Variant(kind_);
  // Count c goes to column first + c - 1, so counts_[3] (nRows) lands in the third column, after
  // the link and the kind.
  for (int c = kRows; c <= ColumnCount(); ++c) table(row, first + c - 1) = Variant(counts_[c]);
}

}  // namespace tf

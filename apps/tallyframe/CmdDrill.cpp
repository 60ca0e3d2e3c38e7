// tallyframe drill BOOK 'SHEET'!CELL [--decimal SEP] [--thousands SEP] [--dates ORDER]
//
// Double-clicks a cell of a result sheet, as a user does in the spreadsheet: on a row of a
// result that leads back to its source (the "OriginalRow" of a sorted copy, of duplicates or of
// top and bottom items; any cell of a group row of a summary) the add-in activates the source
// sheet and selects the source rows. Prints the source sheet, the rows selected and those
// rows' cells under the source's header. The workbook is never saved.
//
// Exit status: 0 printed; 1 the cell leads to no source rows (why is printed); 2 usage error;
// 3 file error; 130 cancelled.

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "AppSession.h"
#include "Commands.h"
#include "CsvFlags.h"
#include "addin/host/HostError.h"
#include "analysis/ResultDrillDown.h"
#include "base/Address.h"
#include "hosts/embedded/EmbeddedApplication.h"

namespace tf::app {

namespace {

constexpr const char* kUsage =
    "usage: tallyframe drill BOOK 'SHEET'!CELL [--decimal SEP] [--thousands SEP] [--dates ORDER]\n"
    "  Double-clicks a cell of a result sheet and prints the source rows it selects.\n"
    "  CELL       one cell of a data row: 'Sorted'!B5, Duplicates!D3, or A5 on the active sheet\n"
    "  A row of a sorted copy, duplicates or top items leads back by its OriginalRow; a group\n"
    "  row of a summary to every source row of its group. The workbook is not saved.\n";

int Usage(const std::string& problem) { return UsageError(kDrillSubcommand, problem); }

// The rows as the sheet shows them, under its header row, in aligned columns.
void PrintRows(std::ostream& out, host::Worksheet& sheet, const std::vector<std::int32_t>& rows) {
  const host::Area used = sheet.UsedArea();
  const std::int32_t cols = std::max(used.col2, 1);
  std::vector<std::vector<std::string>> lines;
  std::vector<std::int32_t> numbers = {1};
  numbers.insert(numbers.end(), rows.begin(), rows.end());
  for (std::int32_t r : numbers) {
    std::vector<std::string> line = {r == 1 ? std::string("Row") : std::to_string(r)};
    for (std::int32_t c = 1; c <= cols; ++c) line.push_back(sheet.GetText(r, c));
    lines.push_back(std::move(line));
  }
  std::vector<std::size_t> widths(static_cast<std::size_t>(cols) + 1, 0);
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      std::string cell = line[i];
      if (i + 1 < line.size()) cell.resize(widths[i], ' ');
      if (i > 0) text += "  ";
      text += cell;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
  }
}

std::string RowList(const std::vector<std::int32_t>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(rows[i]);
    if (j > i) {
      text += '-';
      text += std::to_string(rows[j]);
    }
    i = j + 1;
  }
  return text;
}

int RunDrill(const Args& args) {
  std::string bookPath;
  std::string cell;
  embedded::io::CsvOptions csv;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string problem;
    if (TakeCsvFlag(args, i, csv, problem)) {
      if (!problem.empty()) return Usage(problem);
    } else if (a == "--help" || a == "-h") {
      return PrintUsage(kDrillSubcommand);
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (bookPath.empty()) {
      bookPath = a;
    } else if (cell.empty()) {
      cell = a;
    } else {
      return Usage("one workbook and one cell only");
    }
  }
  if (bookPath.empty()) return Usage("give the workbook");
  if (cell.empty()) return Usage("give the cell to double-click, such as 'Sorted'!B5");
  const std::optional<RangeRef> ref = ParseA1(cell);
  if (!ref || ref->first.row != ref->last.row || ref->first.col != ref->last.col) {
    return Usage(cell + " is not one cell (write it as 'Sheet'!B5 or B5)");
  }
  if (ref->first.row < 2) return Usage(cell + " is on the header row; give a cell of a data row");

  AppSession::Options options;
  options.csv = csv;
  options.connect = true;
  AppSession session("drill", std::move(options));
  if (!session.Started()) return kExitFile;
  host::WorkbookPtr book = session.Open(bookPath);
  if (!book) return session.FailureStatus();
  host::WorksheetPtr sheet = ref->sheet.empty() ? book->ActiveSheet() : book->FindWorksheet(ref->sheet);
  if (!sheet) return Usage(book->Name() + " has no sheet \"" + ref->sheet + "\"");

  // Where the double-click will lead, or why it leads nowhere.
  host::WorksheetPtr source;
  std::vector<std::int32_t> rows;
  std::string why;
  if (!ResultDrillDown::SourceRows(sheet, ref->first.row, source, rows, why)) {
    std::cerr << "tallyframe drill: " << sheet->Name() << "!" << ColumnLetters(ref->first.col) << ref->first.row
              << " leads to no source rows: " << why << '\n';
    return kExitRefused;
  }
  try {
    sheet->Activate();
    // The double-click itself, through the host's event, as the add-in hears it.
    if (!session.App().DoubleClick(sheet, ref->first.row, ref->first.col) || session.App().ActiveSheet() != source) {
      std::cerr << "tallyframe drill: " << sheet->Name() << "!" << ColumnLetters(ref->first.col) << ref->first.row
                << ": the double-click did not lead to the source rows (only a cell of the OriginalRow column,"
                   " or of a group row of a summary, does)\n";
      return kExitRefused;
    }
    std::cout << "Source: " << source->Parent()->Name() << "!" << source->Name() << ", rows " << RowList(rows)
              << " (selected: " << session.App().Selection().Address(false, false) << ")\n";
    PrintRows(std::cout, *source, rows);
  } catch (const host::HostError& e) {
    std::cerr << "tallyframe drill: " << e.what() << '\n';
    return kExitRefused;
  }
  return kExitOk;
}

}  // namespace

const Subcommand kDrillSubcommand = {"drill", "double-click a result row and print the source rows it leads to",
                                     kUsage, RunDrill, true};

}  // namespace tf::app

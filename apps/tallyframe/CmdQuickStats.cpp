// tallyframe quickstats BOOK --select RANGE [--sheet NAME] [--decimal SEP] [--thousands SEP]
//                       [--dates ORDER]
//
// Prints the quick statistics of a selection, the lines the cell and column context menus show
// in their "Tallyframe Quick Stats" pop-up: totals, averages and spread of the numbers, the
// smallest and largest text and date, each group only when the selection holds such values.
// The selection is one column of two or more cells (a whole column such as B:B is cut at the
// last used row).
//
// Exit status: 0 printed; 1 nothing to show (the selection is not one column of two or more
// cells, or holds no number, date or text); 2 usage error; 3 file error; 130 cancelled.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "AppSession.h"
#include "Commands.h"
#include "CsvFlags.h"
#include "addin/host/HostError.h"
#include "analysis/QuickStats.h"

namespace tf::app {

namespace {

constexpr const char* kUsage =
    "usage: tallyframe quickstats BOOK --select RANGE [--sheet NAME] [--decimal SEP] [--thousands SEP] [--dates ORDER]\n"
    "  Prints the quick statistics the cell menu shows for a selection (1: nothing to show).\n"
    "  --select   the cells, one column of two or more: B2:B40, or B:B for the whole column\n"
    "  --sheet    the sheet (default: the workbook's active sheet)\n";

int Usage(const std::string& problem) { return UsageError(kQuickStatsSubcommand, problem); }

int RunQuickStats(const Args& args) {
  std::string bookPath;
  std::string select;
  std::string sheetName;
  embedded::io::CsvOptions csv;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string problem;
    if (TakeCsvFlag(args, i, csv, problem)) {
      if (!problem.empty()) return Usage(problem);
    } else if (a == "--select" || a == "--sheet") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      (a == "--select" ? select : sheetName) = args[++i];
    } else if (a == "--help" || a == "-h") {
      return PrintUsage(kQuickStatsSubcommand);
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (bookPath.empty()) {
      bookPath = a;
    } else {
      return Usage("one workbook only");
    }
  }
  if (bookPath.empty()) return Usage("give the workbook");
  if (select.empty()) return Usage("give the cells with --select");

  AppSession::Options options;
  options.csv = csv;
  AppSession session("quickstats", std::move(options));
  if (!session.Started()) return kExitFile;
  host::WorkbookPtr book = session.Open(bookPath);
  if (!book) return session.FailureStatus();
  host::WorksheetPtr sheet = sheetName.empty() ? book->ActiveSheet() : book->FindWorksheet(sheetName);
  if (!sheet) return Usage("--sheet: " + book->Name() + " has no sheet \"" + sheetName + "\"");
  host::Range range;
  try {
    range = sheet->Range(select);
  } catch (const host::HostError& e) {
    return Usage("--select " + select + ": " + e.what());
  }
  if (!QualifiesForQuickStats(range)) {
    std::cerr << "tallyframe quickstats: " << select
              << " is not one column of two or more cells; quick statistics are shown for such selections only\n";
    return kExitRefused;
  }
  const std::vector<std::string> lines = QuickStatsOf(range);
  if (lines.empty()) {
    std::cerr << "tallyframe quickstats: " << sheet->Name() << "!" << select << " holds no number, date or text\n";
    return kExitRefused;
  }
  std::cout << QuickStatsCaption() << " (" << sheet->Name() << "!" << select << ")\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.empty() && line[0] == '-') {
      if (i > 0) std::cout << "  ----------------\n";  // a group starts: a separator, not the "-"
      std::cout << "  " << line.substr(1) << '\n';
    } else {
      std::cout << "  " << line << '\n';
    }
  }
  return kExitOk;
}

}  // namespace

const Subcommand kQuickStatsSubcommand = {"quickstats", "print the quick statistics of a selection", kUsage,
                                          RunQuickStats, true};

}  // namespace tf::app

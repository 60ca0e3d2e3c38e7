// tallyframe convert IN OUT [--sheet NAME] [--decimal SEP] [--thousands SEP] [--dates ORDER]
// [--recalculate]: reads a workbook or delimited text file and writes it in the format of OUT's
// extension (.xlsx, .xlsm or .csv). Formulas without results are calculated first, so the
// output holds their values; the others keep the results the file holds unless --recalculate
// asks for every formula to be calculated again.

#include <cctype>
#include <cstdio>
#include <string>

#include "AppSession.h"
#include "Commands.h"
#include "CsvFlags.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedWorkbook.h"
#include "hosts/embedded/FormulaService.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe convert IN OUT [--sheet NAME] [--decimal SEP] [--thousands SEP] [--dates ORDER]\n"
    "                         [--recalculate]\n"
    "  Converts between .xlsx/.xlsm and .csv (and rewrites .xlsx). A .csv holds one sheet:\n"
    "  the active one, or the one named by --sheet. Formulas without results are calculated;\n"
    "  --recalculate calculates every formula again (TODAY(), NOW() ... get new results).\n";

int RunConvert(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kConvertSubcommand);
  std::string in, out, sheetName;
  bool haveSheet = false;
  bool recalculate = false;
  AppSession::Options options = AppSession::FilesOnly();
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string problem;
    if (args[i] == "--recalculate") {
      recalculate = true;
    } else if (TakeCsvFlag(args, i, options.csv, problem)) {
      if (!problem.empty()) return UsageError(kConvertSubcommand, problem);
    } else if (args[i] == "--sheet") {
      if (i + 1 >= args.size()) return UsageError(kConvertSubcommand, "--sheet needs a sheet name");
      sheetName = args[++i];
      haveSheet = true;
    } else if (in.empty()) {
      in = args[i];
    } else if (out.empty()) {
      out = args[i];
    } else {
      return UsageError(kConvertSubcommand, "too many arguments");
    }
  }
  if (in.empty() || out.empty()) return UsageError(kConvertSubcommand, "give the input and the output file");
  // Refuse an output type before the work of reading.
  const std::size_t dot = out.find_last_of('.');
  std::string ext = dot == std::string::npos || out.find('/', dot) != std::string::npos ? std::string() : out.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".xlsx" && ext != ".xlsm" && ext != ".csv") {
    std::fprintf(stderr, "tallyframe convert: cannot write \"%s\": the output must end in .xlsx, .xlsm or .csv\n", out.c_str());
    return kExitUsage;
  }
  // Opening calculates the formulas that were saved without results.
  AppSession session("convert", std::move(options));
  const host::WorkbookPtr book = session.Open(in, true);
  if (!book) return session.FailureStatus();
  if (haveSheet) {
    host::WorksheetPtr sheet = book->FindWorksheet(sheetName);
    if (!sheet) {
      std::fprintf(stderr, "tallyframe convert: \"%s\" has no sheet named \"%s\"\n", in.c_str(), sheetName.c_str());
      return kExitRefused;
    }
    embedded::Book& model = static_cast<embedded::EmbeddedWorkbook&>(*book).Model();
    model.activeSheet = model.IndexOf(*model.FindSheet(sheet->Name()));
  }
  if (recalculate) {
    embedded::Book& model = static_cast<embedded::EmbeddedWorkbook&>(*book).Model();
    if (model.Formulas() != nullptr) model.Formulas()->CalculateAll();
  }
  if (!session.Save(book, out)) return session.FailureStatus();
  std::printf("Converted %s to %s\n", in.c_str(), out.c_str());
  return kExitOk;
}

}  // namespace

const Subcommand kConvertSubcommand = {"convert", "convert a workbook between .xlsx and .csv", kUsage, RunConvert, true};

}  // namespace tf::app

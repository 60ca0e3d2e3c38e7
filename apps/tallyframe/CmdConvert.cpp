// tallyframe convert IN OUT [--sheet NAME] [--decimal SEP] [--thousands SEP] [--dates ORDER]: reads a workbook or delimited text file and writes
// it in the format of OUT's extension (.xlsx, .xlsm or .csv). Formulas without results are
// calculated first, so the output holds their values.

#include <cctype>
#include <cstdio>
#include <string>

#include "BookFile.h"
#include "Commands.h"
#include "CsvFlags.h"
#include "hosts/embedded/FormulaService.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"

namespace tf::app {

namespace {
const char* kUsage =
    "usage: tallyframe convert IN OUT [--sheet NAME] [--decimal SEP] [--thousands SEP] [--dates ORDER]\n"
    "  Converts between .xlsx/.xlsm and .csv (and rewrites .xlsx). A .csv holds one sheet:\n"
    "  the active one, or the one named by --sheet.\n";
}  // namespace

int RunConvertCommand(const Args& args) {
  std::string in, out, sheetName;
  bool haveSheet = false;
  embedded::io::CsvOptions csv;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::printf("%s%s", kUsage, kCsvFlagsUsage);
      return 0;
    }
    std::string problem;
    if (TakeCsvFlag(args, i, csv, problem)) {
      if (!problem.empty()) {
        std::fprintf(stderr, "tallyframe convert: %s\n%s", problem.c_str(), kUsage);
        return 2;
      }
    } else if (args[i] == "--sheet") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "tallyframe convert: --sheet needs a sheet name\n%s", kUsage);
        return 2;
      }
      sheetName = args[++i];
      haveSheet = true;
    } else if (in.empty()) {
      in = args[i];
    } else if (out.empty()) {
      out = args[i];
    } else {
      std::fprintf(stderr, "tallyframe convert: too many arguments\n%s", kUsage);
      return 2;
    }
  }
  if (in.empty() || out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Refuse an output type before the work of reading.
  const std::size_t dot = out.find_last_of('.');
  std::string ext = dot == std::string::npos || out.find('/', dot) != std::string::npos ? std::string() : out.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".xlsx" && ext != ".xlsm" && ext != ".csv") {
    std::fprintf(stderr, "tallyframe convert: cannot write \"%s\": the output must end in .xlsx, .xlsm or .csv\n", out.c_str());
    return 2;
  }
  embedded::Book book;
  int status = 0;
  if (!OpenBook("convert", in, book, status, csv)) return status;
  if (haveSheet) {
    embedded::Sheet* sheet = book.FindSheet(sheetName);
    if (sheet == nullptr) {
      std::fprintf(stderr, "tallyframe convert: \"%s\" has no sheet named \"%s\"\n", in.c_str(), sheetName.c_str());
      return 1;
    }
    book.activeSheet = book.IndexOf(*sheet);
  }
  // Files written without results (by scripts, for instance) get their formulas calculated.
  book.InstallFormulaService(formula::MakeFormulaService(book));
  book.Formulas()->WorkbookLoaded();
  if (!SaveBook("convert", book, out, status)) return status;
  std::printf("Converted %s to %s\n", in.c_str(), out.c_str());
  return 0;
}

}  // namespace tf::app

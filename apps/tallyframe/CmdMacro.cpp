// tallyframe macro BOOK NAME-OR-FILE [options]
//
// Plays a macro on a workbook: NAME is a user or built-in macro (tallyframe macros lists them),
// FILE a macro or script file. The macro works on the active sheet (or --sheet), loads the
// dialogs of its steps, sets their controls and presses their buttons; its messages and
// questions go to standard error and take --yes, --no, --answer, --pick and --cancel-questions
// as those of "tallyframe run" do.
//
// With --in-place the workbook is locked (".~lock.BOOK#") from before it is read until it is
// saved. The workbook is saved (with -o or --in-place) only when the macro ran to its end: not
// after a script error, a question it could not get answered, a step whose dialog refused its
// action, a required-columns check answered No, or Ctrl-C.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AnswerFlags.h"
#include "AppSession.h"
#include "Commands.h"
#include "CsvFlags.h"
#include "addin/Form.h"
#include "analysis/InPlaceTables.h"
#include "dbsource/InPlaceTableSession.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/WorkbookLock.h"
#include "script/MacroStore.h"
#include "script/ScriptRunner.h"
#include "script/clsScript.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe macro BOOK NAME-OR-FILE [--sheet NAME] [--yes|--no] [--answer TEXT]...\n"
    "                        [--pick TARGET]... [--cancel-questions] [-o OUT | --in-place]\n"
    "  NAME-OR-FILE  a macro (tallyframe macros lists them) or a macro file\n"
    "  --sheet       the sheet the macro starts on (default: the workbook's active sheet)\n"
    "  --yes, --no   the answer to the macro's Yes/No questions (a missing column asks one)\n"
    "  --answer      the answer to the next input box; --pick to the next sheet or range picker\n"
    "  --cancel-questions  answer every question with Cancel\n"
    "  -o OUT        save the workbook to OUT (a BOOK that does not exist is started empty);\n"
    "                --in-place saves it over BOOK\n"
    "  The workbook is saved only when the macro ran to its end.\n";

struct MacroArgs {
  std::string book;
  std::string macro;
  std::string sheet;
  AnswerFlags answers;
  embedded::io::CsvOptions csv;
  std::string output;
  bool inPlace = false;
};

int Usage(const std::string& problem) { return UsageError(kMacroSubcommand, problem); }

std::optional<int> Parse(const Args& args, MacroArgs& out) {
  if (AsksForHelp(args)) return PrintUsage(kMacroSubcommand);
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string problem;
    if (TakeCsvFlag(args, i, out.csv, problem) || TakeAnswerFlag(args, i, out.answers, problem)) {
      if (!problem.empty()) return Usage(problem);
    } else if (a == "--sheet" || a == "-o" || a == "--output") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--sheet") out.sheet = v;
      if (a == "-o" || a == "--output") out.output = v;
    } else if (a == "--in-place") {
      out.inPlace = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return Usage("give the workbook and the macro");
  out.book = positional[0];
  out.macro = positional[1];
  if (!out.output.empty() && out.inPlace) return Usage("give -o or --in-place, not both");
  if (const std::string problem = AnswerFlagsProblem(out.answers); !problem.empty()) return Usage(problem);
  return std::nullopt;
}

// The macro's file and the name it runs under; nothing after saying why not (status set).
std::optional<std::pair<std::string, std::string>> FindMacro(const std::string& given, int& status) {
  std::error_code ec;
  const std::filesystem::path asPath(given);
  const bool looksLikeFile = given.find('/') != std::string::npos || asPath.extension() == kMacroExtension ||
                             asPath.extension() == ".vbs";
  if (looksLikeFile) {
    if (!std::filesystem::is_regular_file(given, ec)) {
      std::cerr << "tallyframe macro: cannot open \"" << given << "\": no such file\n";
      status = kExitFile;
      return std::nullopt;
    }
    return std::make_pair(given, asPath.stem().string());
  }
  const std::string path = MacroPath(given);
  if (path.empty()) {
    std::cerr << "tallyframe macro: there is no macro named \"" << given << "\" (tallyframe macros lists them)\n";
    status = kExitUsage;
    return std::nullopt;
  }
  return std::make_pair(path, given);
}

int RunMacro(const Args& args) {
  MacroArgs parsed;
  if (const std::optional<int> status = Parse(args, parsed)) return *status;
  AppSession::Options options;
  options.answer = parsed.answers.answer;
  options.answers = std::move(parsed.answers.answers);
  options.csv = parsed.csv;
  options.connect = true;
  AppSession session("macro", std::move(options));
  if (!session.Started()) return kExitFile;
  int status = kExitOk;
  const auto macro = FindMacro(parsed.macro, status);
  if (!macro) return status;
  const bool saving = !parsed.output.empty() || parsed.inPlace;
  CommandLineUi& ui = session.Ui();
  // A change in place holds the workbook's lock from before it is read until it is saved.
  embedded::io::WorkbookLock lock;
  std::error_code ec;
  if (parsed.inPlace && std::filesystem::is_regular_file(parsed.book, ec)) {
    const std::string why =
        lock.Acquire(parsed.book, std::chrono::seconds(30), [&ui](const std::string&) { return !ui.CancelRequested(); });
    if (!why.empty()) {
      std::cerr << "tallyframe macro: cannot change \"" << parsed.book << "\": " << why << '\n';
      return ui.Interrupted() ? kExitCancelled : kExitFile;
    }
  }
  // A BOOK that does not exist yet is started empty when the result is saved with -o: a macro
  // whose steps open database tables needs no workbook of the user's.
  const bool startEmpty = !parsed.output.empty() && !std::filesystem::exists(parsed.book, ec);
  host::WorkbookPtr book = startEmpty ? session.App().AddWorkbook() : session.Open(parsed.book, saving);
  if (!book) return session.FailureStatus();
  if (!parsed.sheet.empty()) {
    host::WorksheetPtr sheet = book->FindWorksheet(parsed.sheet);
    if (!sheet) return Usage("--sheet: " + book->Name() + " has no sheet \"" + parsed.sheet + "\"");
    sheet->Activate();
  }

  clsScript& script = TheScript();
  script.ResetOutcome();
  script.SetCancelHook([&ui] { return ui.CancelRequested(); });
  // Steps recorded on a database table open it in place; one left open by a stopped macro
  // is closed before the workbook is saved.
  dbsource::InPlaceTableSession::Register();
  const ScriptOutcome outcome = RunMacroFile(macro->second, macro->first);
  CloseInPlaceTable();
  script.SetCancelHook(nullptr);

  if (outcome == ScriptOutcome::Failed) status = kExitRefused;
  if (script.RequiredColumnsRefused()) {
    std::cerr << "tallyframe macro: the macro stopped: the worksheet does not have the columns it needs\n";
    status = kExitRefused;
  }
  for (const std::shared_ptr<Form>& f : script.DialogsLeftOpen()) {
    std::cerr << "tallyframe macro: the step of " << f->CommandKey() << " did not finish (its dialog refused its action)\n";
    f->Unload();
    status = kExitRefused;
  }
  if (ui.Interrupted()) {
    std::cerr << "tallyframe macro: cancelled (Ctrl-C)" << (saving ? "; the workbook was not saved" : "") << '\n';
    return kExitCancelled;
  }
  if (ui.Refused()) status = kExitRefused;
  ReportUnusedAnswers("macro", "macro", ui.Answers());
  if (status != kExitOk) {
    if (saving) std::cerr << "tallyframe macro: the workbook was not saved\n";
    return status;
  }
  if (!saving) return kExitOk;
  if (!book->Exists()) {
    std::cerr << "tallyframe macro: the workbook " << parsed.book << " is no longer open; nothing was saved\n";
    return kExitFile;
  }
  return session.Save(book, parsed.inPlace ? std::string() : parsed.output) ? kExitOk : session.FailureStatus();
}

}  // namespace

const Subcommand kMacroSubcommand = {"macro", "run a macro on a workbook", kUsage, RunMacro, true};

}  // namespace tf::app

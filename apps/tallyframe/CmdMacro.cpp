// tallyframe macro BOOK NAME-OR-FILE [--sheet NAME] [--yes|--no] [-o OUT | --in-place]
//
// Plays a macro on a workbook: NAME is a user or built-in macro (tallyframe macros lists them),
// FILE a macro or script file. The macro works on the active sheet (or --sheet), loads the
// dialogs of its steps, sets their controls and presses their buttons; its messages and
// questions go to standard error as those of "tallyframe run" do.
//
// With --in-place the workbook is locked (".~lock.BOOK#") from before it is read until it is
// saved. The workbook is saved (with -o or --in-place) only when the macro ran to its end: not after a
// script error, a question it could not get answered, a step whose dialog refused its action,
// or a required-columns check answered No.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "AppSession.h"
#include "Commands.h"
#include "addin/Form.h"
#include "addin/host/HostError.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/WorkbookLock.h"
#include "script/MacroStore.h"
#include "script/ScriptRunner.h"
#include "script/clsScript.h"

namespace tf::app {

namespace {

constexpr const char* kUsage =
    "usage: tallyframe macro BOOK NAME-OR-FILE [--sheet NAME] [--yes|--no] [-o OUT | --in-place]\n"
    "  NAME-OR-FILE  a macro (tallyframe macros lists them) or a macro file\n"
    "  --sheet       the sheet the macro starts on (default: the workbook's active sheet)\n"
    "  --yes, --no   the answer to the macro's questions\n"
    "  -o OUT        save the workbook to OUT; --in-place saves it over BOOK\n"
    "exit status: 0 done, 1 refused or failed, 2 usage error, 3 file error\n";

struct MacroArgs {
  std::string book;
  std::string macro;
  std::string sheet;
  CommandLineUi::Answer answer = CommandLineUi::Answer::Ask;
  std::string output;
  bool inPlace = false;
};

int Usage(const std::string& problem) {
  std::cerr << "tallyframe macro: " << problem << "\n" << kUsage;
  return kExitUsage;
}

std::optional<int> Parse(const Args& args, MacroArgs& out) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return kExitOk;
    }
    if (a == "--sheet" || a == "-o" || a == "--output") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      (a == "--sheet" ? out.sheet : out.output) = args[++i];
    } else if (a == "--yes" || a == "--no") {
      if (out.answer != CommandLineUi::Answer::Ask) return Usage("give --yes or --no once");
      out.answer = a == "--yes" ? CommandLineUi::Answer::Yes : CommandLineUi::Answer::No;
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
  return std::nullopt;
}

// The macro's file and the name it runs under; nothing after saying why not.
std::optional<std::pair<std::string, std::string>> FindMacro(const std::string& given, int& status) {
  std::error_code ec;
  const bool looksLikeFile = given.find('/') != std::string::npos ||
                             std::filesystem::path(given).extension() == kMacroExtension ||
                             std::filesystem::path(given).extension() == ".vbs";
  if (looksLikeFile) {
    if (!std::filesystem::is_regular_file(given, ec)) {
      std::cerr << "tallyframe macro: cannot open \"" << given << "\": no such file\n";
      status = kExitFile;
      return std::nullopt;
    }
    return std::make_pair(given, std::filesystem::path(given).stem().string());
  }
  const std::string path = MacroPath(given);
  if (path.empty()) {
    std::cerr << "tallyframe macro: there is no macro named \"" << given << "\" (tallyframe macros lists them)\n";
    status = kExitUsage;
    return std::nullopt;
  }
  return std::make_pair(path, given);
}

}  // namespace

int RunMacroCommand(const Args& args) {
  MacroArgs parsed;
  if (const std::optional<int> status = Parse(args, parsed)) return *status;
  AppSession session(parsed.answer);
  int status = kExitOk;
  const auto macro = FindMacro(parsed.macro, status);
  if (!macro) return status;
  const bool saving = !parsed.output.empty() || parsed.inPlace;
  // A change in place holds the workbook's lock from before it is read until it is saved.
  embedded::io::WorkbookLock lock;
  std::error_code ec;
  if (parsed.inPlace && std::filesystem::is_regular_file(parsed.book, ec)) {
    const std::string why = lock.Acquire(parsed.book, std::chrono::seconds(30),
                                         [&session](const std::string&) { return !session.Ui().CancelRequested(); });
    if (!why.empty()) {
      std::cerr << "tallyframe macro: cannot change \"" << parsed.book << "\": " << why << '\n';
      return kExitFile;
    }
  }
  host::WorkbookPtr book = session.Open(parsed.book, saving);
  if (!book) return kExitFile;
  if (!parsed.sheet.empty()) {
    host::WorksheetPtr sheet = book->FindWorksheet(parsed.sheet);
    if (!sheet) return Usage("--sheet: " + book->Name() + " has no sheet \"" + parsed.sheet + "\"");
    sheet->Activate();
  }

  clsScript& script = TheScript();
  script.ResetOutcome();
  CommandLineUi& ui = session.Ui();
  script.SetCancelHook([&ui] { return ui.CancelRequested(); });
  const ScriptOutcome outcome = RunMacroFile(macro->second, macro->first);
  script.SetCancelHook(nullptr);

  status = kExitOk;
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
  if (ui.Refused()) status = kExitRefused;
  if (status != kExitOk) {
    if (saving) std::cerr << "tallyframe macro: the workbook was not saved\n";
    return status;
  }
  if (saving) {
    host::WorkbookPtr target = book->Exists() ? book : nullptr;
    if (!target) {
      std::cerr << "tallyframe macro: the workbook " << parsed.book << " is no longer open; nothing was saved\n";
      return kExitFile;
    }
    if (!session.Save(target, parsed.inPlace ? std::string() : parsed.output)) return kExitFile;
  }
  return kExitOk;
}

}  // namespace tf::app

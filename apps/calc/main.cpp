// tallyframe-calc --office CONNECTION [options] COMMANDLINE
//
// Runs a command of the add-in on the document open in a running LibreOffice Calc, as its menu
// would: the add-in is connected to the office (host interface over UNO), the command line is
// dispatched, a dialog gets its controls set and its buttons pressed, questions are answered
// from the options. The document stays open in the office, changed; nothing is saved.
// Started from the office's menu (--interactive), the dialog is a real dialog of the office
// and the questions, messages and progress are the office's boxes and status window.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AnswerFlags.h"
#include "CalcUi.h"
#include "FormDialog.h"
#include "OfficeConnection.h"
#include "addin/Control.h"
#include "addin/Form.h"
#include "addin/FormDriver.h"
#include "addin/ProgramState.h"
#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "commands/AddIn.h"
#include "commands/CommandCatalog.h"
#include "commands/Dispatcher.h"
#include "hosts/calc/CalcApplication.h"
#include "table/ColumnNames.h"

namespace {

constexpr const char* kUsage =
    "usage: tallyframe-calc --office CONNECTION [--sheet NAME] [--select RANGE] [--set CONTROL=VALUE]...\n"
    "                       [--press BUTTON]... [--yes|--no] [--answer TEXT]... [--pick TARGET]...\n"
    "                       [--cancel-questions] [--interactive] COMMANDLINE\n"
    "  --office      how to reach the office: pipe,name=NAME or socket,host=HOST,port=PORT\n"
    "                (the office accepts with --accept=\"pipe,name=NAME;urp;\")\n"
    "  COMMANDLINE   a command and its parameters, e.g. Stats, Sort, TagCells\n"
    "  --sheet, --select, --set, --press and the answers work as for tallyframe run.\n"
    "  --interactive the user is at the office: the dialog is shown there (unless --set or\n"
    "                --press drive it), unanswered questions and the progress too.\n";

constexpr int kExitOk = 0, kExitRefused = 1, kExitUsage = 2, kExitFile = 3;

int Usage(const std::string& problem) {
  std::cerr << "tallyframe-calc: " << problem << '\n' << kUsage;
  return kExitUsage;
}

struct CalcArgs {
  std::string office, commandLine, sheet, select;
  std::vector<std::string> sets, presses;
  tf::app::AnswerFlags answers;
  bool interactive = false;
};

int RunOnOffice(CalcArgs& args, css::uno::Reference<css::uno::XComponentContext>& local) {
  auto context = tf::app::ConnectToOffice(args.office, local);
  auto app = std::make_shared<tf::calc::CalcApplication>(context, false);
  const bool yesNoGiven = args.answers.answer != tf::CommandLineUi::Answer::Ask;
  tf::CommandLineUi::Options uiOptions = tf::CommandLineUi::DetectOptions(args.answers.answer);
  uiOptions.answers = std::move(args.answers.answers);
  tf::CommandLineUi ui(std::cin, std::cerr, std::move(uiOptions));
  tf::app::CalcUi calcUi(context, ui, args.interactive, yesNoGiven);
  tf::gState().ui = &calcUi;
  tf::AddIn addIn;
  if (!addIn.IDTExtensibility2_OnConnection(app.get(), tf::AddIn::ext_cm_AfterStartup, "tallyframe-calc")) {
    std::cerr << "tallyframe-calc: the add-in could not start\n";
    return kExitFile;
  }
  addIn.IDTExtensibility2_OnStartupComplete();
  int status = kExitOk;
  try {
    if (!args.sheet.empty() || !args.select.empty()) {
      auto book = app->ActiveWorkbook();
      if (!book) throw tf::host::HostError("no spreadsheet is open in the office");
      auto sheet = args.sheet.empty() ? book->ActiveSheet() : book->Worksheet(args.sheet);
      sheet->Activate();
      if (!args.select.empty()) sheet->Range(args.select).Select();
    }
    const tf::DispatchOutcome outcome = tf::DispatchCommand(args.commandLine, tf::HelpCaptionFor(args.commandLine));
    status = outcome.ok ? kExitOk : kExitRefused;
    if (outcome.form) {
      tf::Form& form = *outcome.form;
      const tf::ItemSpelling headerAsName = [](std::string_view text) { return tf::CleanColumnName(text); };
      for (const std::string& s : args.sets) {
        if (!form.IsLoaded()) break;
        tf::SetControlByText(form, s, headerAsName);
      }
      std::vector<std::string> presses = args.presses;
      if (args.interactive && args.sets.empty() && presses.empty() && form.IsLoaded()) {
        tf::app::FormDialog dialog(context, form);
        // Closed without its action: nothing was done, which the dispatch reports.
        if (!dialog.Run()) status = kExitRefused;
      }
      if (presses.empty() && form.IsLoaded()) presses.push_back(form.MainAction());
      for (const std::string& p : presses) {
        if (!form.IsLoaded()) break;
        if (!form.HasAction(p)) {
          std::cerr << "tallyframe-calc: --press " << p << ": " << form.Name() << " has no such button\n";
          status = kExitUsage;
          break;
        }
        form.Run(p);
      }
      // A dialog still open refused its action; its message said why.
      if (form.IsLoaded()) {
        form.Unload();
        if (status == kExitOk) status = kExitRefused;
      }
    }
  } catch (const tf::ControlError& e) {
    std::cerr << "tallyframe-calc: " << e.what() << '\n';
    status = kExitUsage;
  } catch (const tf::host::HostError& e) {
    std::cerr << "tallyframe-calc: " << e.what() << '\n';
    status = kExitFile;
  }
  if (ui.Refused() && status == kExitOk) status = kExitRefused;
  tf::app::ReportUnusedAnswers("calc", "command", ui.Answers());
  try {
    addIn.IDTExtensibility2_OnBeginShutdown();
  } catch (const std::exception&) {
  }
  addIn.IDTExtensibility2_OnDisconnection(tf::AddIn::ext_dm_HostShutdown);
  tf::gState().ui = nullptr;
  if (tf::gState().application == app.get()) tf::gState().application = nullptr;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  CalcArgs parsed;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string problem;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;  // describing never acts
      return kExitOk;
    }
    if (tf::app::TakeAnswerFlag(args, i, parsed.answers, problem)) {
      if (!problem.empty()) return Usage(problem);
      continue;
    }
    if (a == "--interactive") {
      parsed.interactive = true;
      continue;
    }
    if (a == "--office" || a == "--sheet" || a == "--select" || a == "--set" || a == "--press") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--office") parsed.office = v;
      else if (a == "--sheet") parsed.sheet = v;
      else if (a == "--select") parsed.select = v;
      else if (a == "--set") parsed.sets.push_back(v);
      else parsed.presses.push_back(v);
      continue;
    }
    if (a.size() > 1 && a[0] == '-') return Usage(std::string("unknown option ") + a);
    positional.push_back(a);
  }
  if (const std::string p = tf::app::AnswerFlagsProblem(parsed.answers); !p.empty()) return Usage(p);
  if (parsed.office.empty()) return Usage("--office is needed (how to reach the running office)");
  if (positional.size() != 1) return Usage("give one command line, e.g. Stats");
  parsed.commandLine = positional[0];
  css::uno::Reference<css::uno::XComponentContext> local;
  int status = kExitFile;
  try {
    status = RunOnOffice(parsed, local);
  } catch (const std::exception& e) {
    std::cerr << "tallyframe-calc: " << e.what() << '\n';
  }
  tf::app::DisconnectFromOffice(local);
  return status;
}

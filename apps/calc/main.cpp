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

#include "CalcCommand.h"
#include "CalcUi.h"
#include "FormDialog.h"
#include "OfficeConnection.h"
#include "ResidentSession.h"
#include "addin/CommandLineUi.h"
#include "addin/ProgramState.h"
#include "commands/AddIn.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcMenus.h"
#include "OfficeMenus.h"

namespace {

constexpr const char* kUsage =
    "usage: tallyframe-calc --office CONNECTION [--sheet NAME] [--select RANGE] [--set CONTROL=VALUE]...\n"
    "                       [--press BUTTON]... [--yes|--no] [--answer TEXT]... [--pick TARGET]...\n"
    "                       [--cancel-questions] [--interactive] COMMANDLINE\n"
    "       tallyframe-calc --office CONNECTION --serve\n"
    "  --office      how to reach the office: pipe,name=NAME or socket,host=HOST,port=PORT\n"
    "                (the office accepts with --accept=\"pipe,name=NAME;urp;\")\n"
    "  COMMANDLINE   a command and its parameters, e.g. Stats, Sort, TagCells\n"
    "  --sheet, --select, --set, --press and the answers work as for tallyframe run.\n"
    "  --interactive the user is at the office: the dialog is shown there (unless --set or\n"
    "                --press drive it), unanswered questions and the progress too.\n"
    "  --serve       stay connected: the office's events reach the add-in, and command lines\n"
    "                with their options come as framed requests on standard input until it ends\n";

constexpr int kExitOk = tf::app::kCalcExitOk, kExitUsage = tf::app::kCalcExitUsage, kExitFile = tf::app::kCalcExitFile;

int Usage(const std::string& problem) {
  std::cerr << "tallyframe-calc: " << problem << '\n' << kUsage;
  return kExitUsage;
}

using tf::app::CalcArgs;

int RunOnOffice(CalcArgs& args, css::uno::Reference<css::uno::XComponentContext>& local) {
  auto context = tf::app::ConnectToOffice(args.office, local);
  auto app = std::make_shared<tf::calc::CalcApplication>(context, false);
  const bool yesNoGiven = args.answers.answer != tf::CommandLineUi::Answer::Ask;
  tf::CommandLineUi::Options uiOptions = tf::CommandLineUi::DetectOptions(args.answers.answer);
  uiOptions.answers = std::move(args.answers.answers);
  if (args.serve) uiOptions.interactive = false;  // standard input carries the requests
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
  if (args.serve) {
    tf::app::ResidentSession(app).ServeStandardStreams();
  } else {
    tf::calc::CalcMenus menus(context);
    tf::app::UpdateOfficeMenus(menus, *app);
    status = tf::app::RunCalcCommand(args, ui, [&](tf::Form& form) { return tf::app::FormDialog(context, form).Run(); });
    tf::app::UpdateOfficeMenus(menus, *app);
  }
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
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;  // describing never acts
      return kExitOk;
    }
  CalcArgs parsed;
  if (const std::string p = tf::app::ParseCalcArgs(args, parsed); !p.empty()) return Usage(p);
  if (parsed.office.empty()) return Usage("--office is needed (how to reach the running office)");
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

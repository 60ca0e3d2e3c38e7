/*
 * Turns a command line's arguments into CalcArgs and runs them. An optional sheet is activated and
 * a range selected, then the command is dispatched. When the command leaves a form, each --set is
 * applied, the dialog may be shown and buttons are pressed, and any form still loaded is then
 * unloaded. ControlError becomes the usage status and HostError the file status, while other
 * exceptions reach the caller. Parsing writes into the caller's CalcArgs and returns a problem
 * text, which is empty on success.
 */
#include "CalcCommand.h"

#include <iostream>

#include "addin/CommandLineUi.h"
#include "addin/Control.h"
#include "addin/Form.h"
#include "addin/FormDriver.h"
#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "commands/CommandCatalog.h"
#include "commands/Dispatcher.h"
#include "table/ColumnNames.h"

namespace tf::app {

std::string ParseCalcArgs(const std::vector<std::string>& args, CalcArgs& parsed) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string problem;
    if (TakeAnswerFlag(args, i, parsed.answers, problem)) {
      if (!problem.empty()) return problem;
      continue;
    }
    if (a == "--serve") {
      parsed.serve = true;
      continue;
    }
    if (a == "--interactive") {
      parsed.interactive = true;
      continue;
    }
    // These options take the next argument as their value. --set and --press may repeat and keep
    // their order, while the others keep the last value given. Example: --sheet Data Stats sets
    // sheet to Data and leaves Stats positional.
    if (a == "--office" || a == "--sheet" || a == "--select" || a == "--set" || a == "--press") {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "--office") parsed.office = v;
      else if (a == "--sheet") parsed.sheet = v;
      else if (a == "--select") parsed.select = v;
      else if (a == "--set") parsed.sets.push_back(v);
      else parsed.presses.push_back(v);
      continue;
    }
    // A lone "-" is not an option and counts as the command line.
    if (a.size() > 1 && a[0] == '-') return std::string("unknown option ") + a;
    positional.push_back(a);
  }
  if (std::string p = AnswerFlagsProblem(parsed.answers); !p.empty()) return p;
  if (parsed.serve) {
    if (!positional.empty()) return "--serve takes its command lines from standard input, not as an argument";
    return std::string();
  }
  // Exactly one positional argument is accepted; none or two both fail.
  if (positional.size() != 1) return "give one command line, e.g. Stats";
  parsed.commandLine = positional[0];
  return std::string();
}

int RunCalcCommand(CalcArgs& args, CommandLineUi& ui, const ShowDialog& show) {
  int status = kCalcExitOk;
  try {
    if (!args.sheet.empty() || !args.select.empty()) {
      host::Application* app = gState().application;
      auto book = app ? app->ActiveWorkbook() : nullptr;
      if (!book) throw host::HostError("no spreadsheet is open in the office");
      // Without --sheet, --select works on the active sheet.
      auto sheet = args.sheet.empty() ? book->ActiveSheet() : book->Worksheet(args.sheet);
      sheet->Activate();
      if (!args.select.empty()) sheet->Range(args.select).Select();
    }
    const DispatchOutcome outcome = DispatchCommand(args.commandLine, HelpCaptionFor(args.commandLine));
    status = outcome.ok ? kCalcExitOk : kCalcExitRefused;
    if (outcome.form) {
      Form& form = *outcome.form;
      const ItemSpelling headerAsName = [](std::string_view text) { return CleanColumnName(text); };
      for (const std::string& s : args.sets) {
        // A --set can unload the form through its handlers, and the remaining sets are then
        // skipped.
        if (!form.IsLoaded()) break;
        SetControlByText(form, s, headerAsName);
      }
      std::vector<std::string> presses = args.presses;
      if (args.interactive && args.sets.empty() && presses.empty() && form.IsLoaded()) {
        // Closed without its action: nothing was done, which the dispatch reports.
        if (!show(form)) status = kCalcExitRefused;
      }
      // With no --press, the main action is pressed; after an interactive dialog that unloaded the
      // form, nothing is pressed.
      if (presses.empty() && form.IsLoaded()) presses.push_back(form.MainAction());
      for (const std::string& p : presses) {
        if (!form.IsLoaded()) break;
        if (!form.HasAction(p)) {
          std::cerr << "tallyframe-calc: --press " << p << ": " << form.Name() << " has no such button\n";
          // An unknown button ends the presses with the usage status, which the unload below
          // keeps.
          status = kCalcExitUsage;
          break;
        }
        form.Run(p);
      }
      // A dialog still open refused its action; its message said why.
      if (form.IsLoaded()) {
        form.Unload();
        if (status == kCalcExitOk) status = kCalcExitRefused;
      }
    }
  } catch (const ControlError& e) {
    std::cerr << "tallyframe-calc: " << e.what() << '\n';
    status = kCalcExitUsage;
  } catch (const host::HostError& e) {
    std::cerr << "tallyframe-calc: " << e.what() << '\n';
    status = kCalcExitFile;
  }
  // A question the scripted Ui refused turns an otherwise successful run into refused. The unused
  // answers are reported whatever the status.
  if (ui.Refused() && status == kCalcExitOk) status = kCalcExitRefused;
  ReportUnusedAnswers("calc", "command", ui.Answers());
  return status;
}

}  // namespace tf::app

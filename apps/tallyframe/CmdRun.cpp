// tallyframe run BOOK COMMANDLINE [--sheet NAME] [--select RANGE] [--set CONTROL=VALUE]...
//                [--press BUTTON]... [--yes|--no] [-o OUT | --in-place] [--print] [--help]
//                [--decimal SEP] [--thousands SEP] [--dates ORDER]
//
// Opens the workbook, activates the sheet, selects the range and dispatches the command line as
// the ribbon or a menu would. A command with a dialog gets its controls set in the order given
// (events fire as when a user sets them) and its buttons pressed (default: the dialog's main
// action). Messages go to standard error under their titles; questions take --yes / --no, else
// are asked at the terminal, else refused. With --help the dialog's controls are listed instead.
//
// The workbook is saved only with -o (a new file) or --in-place, atomically, and only when the
// command succeeded. With --in-place the workbook is locked from before it is read until it is
// saved (".~lock.BOOK#", as LibreOffice locks it): another run waits for it up to 30 seconds,
// a book open in LibreOffice is refused. --print writes the result sheet (the command's output sheet, else the
// active sheet) as an aligned table to standard output.
//
// Exit status: 0 done; 1 refused (the dialog would stay open, a question was not answered, the
// command failed); 2 usage error; 3 file error.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AppSession.h"
#include "Commands.h"
#include "CsvFlags.h"
#include "SheetPrinter.h"
#include "addin/Control.h"
#include "addin/Form.h"
#include "addin/FormDriver.h"
#include "addin/FormFactory.h"
#include "commands/CommandCatalog.h"
#include "commands/Dispatcher.h"
#include "addin/host/HostError.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/WorkbookLock.h"
#include "table/OutputSheet.h"

namespace tf::app {

namespace {

constexpr const char* kUsage =
    "usage: tallyframe run BOOK COMMANDLINE [--sheet NAME] [--select RANGE] [--set CONTROL=VALUE]...\n"
    "                      [--press BUTTON]... [--yes|--no] [-o OUT | --in-place] [--print] [--help]\n"
    "  COMMANDLINE   a command and its parameters, e.g. Stats, Sort, TagCells, \"FormatRows,Bold\"\n"
    "                (tallyframe commands lists them)\n"
    "  --sheet       the sheet to work on (default: the workbook's active sheet)\n"
    "  --select      the cells to select first, e.g. B2:B40 or A:A\n"
    "  --set         a dialog control: chkOutliers=1, txtOutliers=2.5, lstColumns=Amount,Net,\n"
    "                cmbPSortCol=Region, Option1(2)=True\n"
    "  --press       a dialog button to press, in order (default: the dialog's main action)\n"
    "  --yes, --no   the answer to the command's questions\n"
    "  -o OUT        save the workbook to OUT; --in-place saves it over BOOK\n"
    "  --print       print the result sheet as a table\n"
    "  --help        list the dialog's controls, values and choices instead of running it\n"
    "  --decimal, --thousands, --dates   how a .csv BOOK is read (tallyframe convert --help)\n"
    "exit status: 0 done, 1 refused or failed, 2 usage error, 3 file error\n";

struct RunArgs {
  std::string book;
  std::string commandLine;
  std::string sheet;
  std::string select;
  std::vector<std::string> sets;
  std::vector<std::string> presses;
  CommandLineUi::Answer answer = CommandLineUi::Answer::Ask;
  std::string output;
  bool inPlace = false;
  bool print = false;
  bool help = false;
  embedded::io::CsvOptions csv;
};

int Usage(const std::string& problem) {
  std::cerr << "tallyframe run: " << problem << "\n" << kUsage;
  return kExitUsage;
}

// Parses the arguments; an empty optional result means success, else the exit status.
std::optional<int> Parse(const Args& args, RunArgs& out) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* option) -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      (void)option;
      return args[++i];
    };
    std::string problem;
    if (TakeCsvFlag(args, i, out.csv, problem)) {
      if (!problem.empty()) return Usage(problem);
    } else if (a == "--sheet" || a == "--select" || a == "--set" || a == "--press" || a == "-o" || a == "--output") {
      const std::optional<std::string> v = value(a.c_str());
      if (!v) return Usage(a + " needs a value");
      if (a == "--sheet") out.sheet = *v;
      if (a == "--select") out.select = *v;
      if (a == "--set") out.sets.push_back(*v);
      if (a == "--press") out.presses.push_back(*v);
      if (a == "-o" || a == "--output") out.output = *v;
    } else if (a == "--yes" || a == "--no") {
      if (out.answer != CommandLineUi::Answer::Ask) return Usage("give --yes or --no once");
      out.answer = a == "--yes" ? CommandLineUi::Answer::Yes : CommandLineUi::Answer::No;
    } else if (a == "--in-place") {
      out.inPlace = true;
    } else if (a == "--print") {
      out.print = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return Usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty() && out.help) {
    std::cout << kUsage;
    return kExitOk;
  }
  if (positional.size() != 2) return Usage("give the workbook and the command line");
  out.book = positional[0];
  out.commandLine = positional[1];
  if (!out.output.empty() && out.inPlace) return Usage("give -o or --in-place, not both");
  for (const std::string& s : out.sets) {
    if (s.find('=') == std::string::npos) return Usage("--set " + s + ": use CONTROL=VALUE");
  }
  return std::nullopt;
}

// The workbook to save: the one opened, found again by its file (a revert re-opens it).
host::WorkbookPtr BookToSave(embedded::EmbeddedApplication& app, const host::WorkbookPtr& opened,
                             const std::string& fullName) {
  if (opened && opened->Exists()) return opened;
  for (std::int32_t i = 1; i <= app.WorkbookCount(); ++i) {
    host::WorkbookPtr b = app.WorkbookAt(i);
    if (b->FullName() == fullName) return b;
  }
  return nullptr;
}

// How long a run waits for another run that has locked the workbook.
constexpr std::chrono::seconds kLockWait{30};

// Locks the workbook for a change in place; false after printing why not.
bool LockBook(embedded::io::WorkbookLock& lock, const std::string& path, CommandLineUi& ui) {
  bool told = false;
  const std::string why = lock.Acquire(path, kLockWait, [&](const std::string& holder) {
    if (!told) {
      std::cerr << "tallyframe run: waiting up to " << kLockWait.count() << " seconds for \"" << path << "\": " << holder << '\n';
      told = true;
    }
    return !ui.CancelRequested();
  });
  if (why.empty()) return true;
  std::cerr << "tallyframe run: cannot change \"" << path << "\": " << why << '\n';
  return false;
}

// Sets the controls and presses the buttons. nullopt when the dialog got through; else the
// exit status.
std::optional<int> DriveDialog(Form& form, const RunArgs& args) {
  for (const std::string& s : args.sets) {
    try {
      SetControlByText(form, s);
    } catch (const ControlError& e) {
      std::cerr << "tallyframe run: --set " << s << ": " << e.what() << '\n';
      return kExitUsage;
    }
    if (!form.IsLoaded()) return std::nullopt;  // a control's event closed it
  }
  std::vector<std::string> presses = args.presses;
  if (presses.empty()) presses.push_back(form.MainAction());
  for (const std::string& p : presses) {
    if (!form.IsLoaded()) break;
    std::string action = p;
    // "cmdDone" and "cmdDone_Click" both name the button's action; a pressed button that the
    // dialog disabled is refused as a user's click would be.
    Control* button = form.Find(p);
    if (button && button->Kind() == ControlKind::CommandButton && !button->Enabled()) {
      std::cerr << "tallyframe run: --press " << p << ": the button is disabled\n";
      return kExitRefused;
    }
    if (!form.HasAction(action)) {
      std::cerr << "tallyframe run: --press " << p << ": " << form.Name() << " has no such button (actions:";
      for (const std::string& a : form.ActionNames()) std::cerr << ' ' << a;
      std::cerr << ")\n";
      return kExitUsage;
    }
    try {
      form.Run(action);
    } catch (const ControlError& e) {
      std::cerr << "tallyframe run: " << e.what() << '\n';
      return kExitRefused;
    }
  }
  return std::nullopt;
}

int RunCommand(const RunArgs& args) {
  AppSession session(args.answer);
  embedded::io::InstallFileLayer(args.csv);
  embedded::EmbeddedApplication& app = session.App();
  if (!IsKnownCommand(args.commandLine)) {
    return Usage("unknown command \"" + args.commandLine + "\" (tallyframe commands lists them)");
  }
  embedded::io::WorkbookLock lock;
  std::error_code ec;
  if (args.inPlace && !args.help && std::filesystem::is_regular_file(args.book, ec) && !LockBook(lock, args.book, session.Ui())) {
    return kExitFile;
  }
  host::WorkbookPtr book = session.Open(args.book, !args.output.empty() || args.inPlace);
  if (!book) return kExitFile;
  const std::string fullName = book->FullName();
  try {
    if (!args.sheet.empty()) {
      host::WorksheetPtr sheet = book->FindWorksheet(args.sheet);
      if (!sheet) {
        std::string names;
        for (std::int32_t i = 1; i <= book->WorksheetCount(); ++i) names += (i > 1 ? ", " : "") + book->WorksheetAt(i)->Name();
        return Usage("--sheet: " + book->Name() + " has no sheet \"" + args.sheet + "\" (sheets: " + names + ")");
      }
      sheet->Activate();
    }
    if (!args.select.empty()) {
      host::WorksheetPtr sheet = app.ActiveSheet();
      try {
        sheet->Range(args.select).Select();
      } catch (const host::HostError& e) {
        return Usage("--select " + args.select + ": " + e.what());
      }
    }
  } catch (const host::HostError& e) {
    std::cerr << "tallyframe run: " << e.what() << '\n';
    return kExitFile;
  }

  SetCurrentOutputSheet(std::string(), std::string());
  const DispatchOutcome outcome = DispatchCommand(args.commandLine, HelpCaptionFor(args.commandLine));
  int status = outcome.ok ? kExitOk : kExitRefused;
  if (outcome.form) {
    Form& form = *outcome.form;
    if (args.help) {
      std::cout << DescribeForm(form);
      form.Unload();
      return kExitOk;
    }
    if (const std::optional<int> failed = DriveDialog(form, args)) {
      form.Unload();
      return *failed;
    }
    if (form.IsLoaded()) {
      // The dialog refused its action (its message says why) and would stay open.
      form.Unload();
      status = kExitRefused;
    }
  } else if (args.help) {
    if (outcome.step == DispatchOutcome::Step::Dialog) return kExitRefused;  // the dialog refused to open
    std::cout << args.commandLine << " has no dialog: it acts on the active sheet and selection at once.\n";
    return kExitOk;
  }
  if (session.Ui().Refused()) status = kExitRefused;
  if (status != kExitOk) {
    if (!args.output.empty() || args.inPlace) std::cerr << "tallyframe run: the workbook was not saved\n";
    return status;
  }
  if (args.print) {
    host::WorksheetPtr result = CurrentOutputWorksheet();
    if (!result) result = app.ActiveSheet();
    if (result) PrintSheetTable(std::cout, *result);
  }
  if (!args.output.empty() || args.inPlace) {
    host::WorkbookPtr target = BookToSave(app, book, fullName);
    if (!target) {
      std::cerr << "tallyframe run: the workbook " << fullName << " is no longer open; nothing was saved\n";
      return kExitFile;
    }
    if (!session.Save(target, args.inPlace ? std::string() : args.output)) return kExitFile;
  }
  return kExitOk;
}

}  // namespace

int RunRunCommand(const Args& args) {
  RunArgs parsed;
  if (const std::optional<int> status = Parse(args, parsed)) return *status;
  return RunCommand(parsed);
}

}  // namespace tf::app

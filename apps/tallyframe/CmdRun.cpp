// tallyframe run BOOK COMMANDLINE [options]
//
// Opens the workbook, activates the sheet, selects the range and dispatches the command line as
// the ribbon or a menu would. A command with a dialog gets its controls set in the order given
// (events fire as when a user sets them) and its buttons pressed (default: the dialog's main
// action). Messages go to standard error under their titles; questions take --yes / --no,
// --answer, --pick or --cancel-questions, else are asked at the terminal, else refused. With
// --help the command is described (its dialog's controls, the questions it may ask) and never
// run.
//
// The workbook is saved only with -o (a new file) or --in-place, atomically, and only when the
// command succeeded; a run that changed it without either says so. With --in-place the workbook
// is locked from before it is read until it is saved (".~lock.BOOK#", as LibreOffice locks it):
// another run waits for it up to 30 seconds, a book open in LibreOffice is refused. --print
// writes the result sheet (the command's output sheet, else the active sheet) as an aligned
// table to standard output.
//
// With --source (an ODBC connection string or "DSN=name") and --table or --sql the command runs
// on a database table in place: its dialog sees a sheet holding the table's header and first
// rows, the server computes the figures, and the saved workbook holds only the results.
//
// --settings loads a saved settings file (or the command's settings of that description) into
// the dialog before --set; --save-settings saves the dialog's settings after --set and, unless
// buttons are pressed with --press, runs nothing. --record adds the command's step to a macro
// started with "tallyframe record NAME".

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AnswerFlags.h"
#include "AppSession.h"
#include "Commands.h"
#include "CsvFlags.h"
#include "SheetPrinter.h"
#include "addin/Control.h"
#include "addin/Form.h"
#include "addin/FormDriver.h"
#include "addin/FormFactory.h"
#include "addin/host/HostError.h"
#include "commands/CommandCatalog.h"
#include "commands/CommandGuide.h"
#include "commands/CommandLine.h"
#include "commands/CommandQuestions.h"
#include "commands/Dispatcher.h"
#include "dbsource/DbTableSource.h"
#include "dbsource/SourceSheet.h"
#include "import/ConnectionString.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/WorkbookLock.h"
#include "addin/MacroRecording.h"
#include "script/DialogSettings.h"
#include "script/MacroStore.h"
#include "script/RecordingSession.h"
#include "table/ColumnNames.h"
#include "table/OutputSheet.h"

namespace tf::app {

namespace {

constexpr const char* kUsage =
    "usage: tallyframe run BOOK COMMANDLINE [--sheet NAME] [--select RANGE] [--set CONTROL=VALUE]...\n"
    "                      [--press BUTTON]... [--yes|--no] [--answer TEXT]... [--pick TARGET]...\n"
    "                      [--cancel-questions] [-o OUT | --in-place] [--print] [--help]\n"
    "       tallyframe run --source CONNECT (--table TABLE | --sql SELECT) COMMANDLINE [options]\n"
    "  COMMANDLINE   a command and its parameters, e.g. Stats, Sort, TagCells, \"FormatRows,Bold\"\n"
    "                (tallyframe commands lists them)\n"
    "  --sheet       the sheet to work on (default: the workbook's active sheet)\n"
    "  --select      the cells to select first, e.g. B2:B40 or F:F (a dialog's column list\n"
    "                starts with the selected columns ticked)\n"
    "  --set         a dialog control: chkOutliers=1, txtOutliers=2.5, lstColumns=Amount,Net,\n"
    "                \"cmbPSortCol=Invoice Date\", Option1(2)=True (list items by the header as\n"
    "                the sheet shows it or by the name without blanks)\n"
    "  --press       a dialog button to press, in order (default: the dialog's main action)\n"
    "  --yes, --no   the answer to the command's Yes/No questions\n"
    "  --answer      the answer to the next input box (a text, a number, a date, a file)\n"
    "  --pick        the answer to the next sheet or range picker: Sheet, Book.xlsx!Sheet,\n"
    "                'My Sheet'!A1:B9; --pick '' takes a new sheet\n"
    "  --cancel-questions  answer every question with Cancel\n"
    "  -o OUT        save the workbook to OUT; --in-place saves it over BOOK\n"
    "  --print       print the result sheet as a table\n"
    "  --help        describe the command (its controls, values, choices and questions) without\n"
    "                running it\n"
    "  --source      an ODBC data source (\"DSN=payments\" or a connection string): the command runs\n"
    "                on the database table in place (Stats, Summarize, Top10, Duplicates,\n"
    "                Benford, Stratify, Aging); the server computes it\n"
    "  --table       the table of the source; --sql a SELECT whose rows are the table\n"
    "  --settings FILE         load saved settings into the dialog first (a file, or the description\n"
    "                          of settings saved for the command)\n"
    "  --save-settings DESCRIPTION  save the dialog's settings (after --set); runs nothing unless\n"
    "                          --press is given\n"
    "  --record NAME           add the command's step to the macro NAME (tallyframe record NAME);\n"
    "                          with --source the step opens the same table, its password never kept\n"
    "  Without -o or --in-place nothing is saved. A question with no answer and no terminal\n"
    "  fails the run (status 1) and nothing is saved.\n";

struct RunArgs {
  std::string book;
  std::string commandLine;
  std::string sheet;
  std::string select;
  std::vector<std::string> sets;
  std::vector<std::string> presses;
  AnswerFlags answers;
  std::string output;
  bool inPlace = false;
  bool print = false;
  bool help = false;
  embedded::io::CsvOptions csv;
  std::string settings;
  std::string saveSettings;
  std::string record;
  std::string source;  // an ODBC connection string: the command runs on its table in place
  std::string table;
  std::string query;
};

// The commands that run on a database table in place.
const char* const kInPlaceCommands[] = {"Stats", "Summarize", "Top10", "Duplicates", "Benford", "Stratify", "Aging"};

int Usage(const std::string& problem) { return UsageError(kRunSubcommand, problem); }

// Parses the arguments; an empty optional result means success, else the exit status.
std::optional<int> Parse(const Args& args, RunArgs& out) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string problem;
    if (TakeCsvFlag(args, i, out.csv, problem) || TakeAnswerFlag(args, i, out.answers, problem)) {
      if (!problem.empty()) return Usage(problem);
    } else if (a == "--sheet" || a == "--select" || a == "--set" || a == "--press" || a == "-o" || a == "--output" ||
               a == "--settings" || a == "--save-settings" || a == "--record" || a == "--source" || a == "--table" ||
               a == "--sql") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--sheet") out.sheet = v;
      if (a == "--select") out.select = v;
      if (a == "--set") out.sets.push_back(v);
      if (a == "--press") out.presses.push_back(v);
      if (a == "-o" || a == "--output") out.output = v;
      if (a == "--settings") out.settings = v;
      if (a == "--save-settings") out.saveSettings = v;
      if (a == "--record") out.record = v;
      if (a == "--source") out.source = v;
      if (a == "--table") out.table = v;
      if (a == "--sql") out.query = v;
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
  if (positional.empty() && out.help) return PrintUsage(kRunSubcommand);
  if (!out.source.empty() || !out.table.empty() || !out.query.empty()) {
    if (out.source.empty()) return Usage("--table and --sql need --source");
    if (out.table.empty() == out.query.empty()) return Usage("--source needs --table TABLE or --sql SELECT (one of them)");
    if (positional.size() != 1) return Usage("with --source give the command line only, no workbook");
    if (out.inPlace) return Usage("--in-place: a database table is never changed; save the results with -o OUT");
    out.commandLine = positional[0];
    const std::string name = SplitCommandLine(out.commandLine)[0];
    std::string names;
    bool known = false;
    for (const char* c : kInPlaceCommands) {
      known = known || name == c;
      names += (names.empty() ? "" : ", ") + std::string(c);
    }
    if (!known) return Usage(name + " does not run on a database table in place (those that do: " + names + ")");
  } else {
    if (positional.size() != 2) return Usage("give the workbook and the command line");
    out.book = positional[0];
    out.commandLine = positional[1];
  }
  if (!out.output.empty() && out.inPlace) return Usage("give -o or --in-place, not both");
  if (const std::string problem = AnswerFlagsProblem(out.answers); !problem.empty()) return Usage(problem);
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
      std::cerr << "tallyframe run: waiting up to " << kLockWait.count() << " seconds for \"" << path << "\": " << holder
                << '\n';
      told = true;
    }
    return !ui.CancelRequested();
  });
  if (why.empty()) return true;
  std::cerr << "tallyframe run: cannot change \"" << path << "\": " << why << '\n';
  return false;
}

// A dialog's column list that starts with nothing ticked takes the selected columns: "Stats
// --select F:F" analyses column F. The list's items carry their column's position.
void PreselectSelectedColumns(Form& form, embedded::EmbeddedApplication& app) {
  Control* list = form.Find("lstColumns");
  if (!list || !list->MultiSelect() || list->SelectedCount() > 0) return;
  host::WorksheetPtr sheet = app.ActiveSheet();
  if (!sheet) return;
  std::set<long> columns;
  for (const host::Area& a : sheet->SelectionAreas()) {
    for (std::int32_t c = a.col1; c <= a.col2 && columns.size() < 20000; ++c) columns.insert(c);
  }
  for (int i = 0; i < list->ListCount(); ++i) {
    if (list->ItemData(i) > 0 && columns.count(list->ItemData(i))) list->SetSelected(i, true);
  }
}

// Sets the controls and presses the buttons. nullopt when the dialog got through; else the
// exit status. `pressed` tells whether any button was pressed.
std::optional<int> DriveDialog(Form& form, const RunArgs& args, bool& pressed) {
  pressed = false;
  if (!args.settings.empty()) {
    std::error_code ec;
    const std::string path = std::filesystem::is_regular_file(args.settings, ec)
                                 ? args.settings
                                 : SettingsPath(form.CommandKey(), args.settings);
    if (!LoadDialogSettings(form, path)) return kExitRefused;
    if (!form.IsLoaded()) return std::nullopt;
  }
  const ItemSpelling headerAsName = [](std::string_view text) { return CleanColumnName(text); };
  for (const std::string& s : args.sets) {
    try {
      SetControlByText(form, s, headerAsName);
    } catch (const ControlError& e) {
      std::cerr << "tallyframe run: --set " << s << ": " << e.what() << '\n';
      return kExitUsage;
    }
    if (!form.IsLoaded()) return std::nullopt;  // a control's event closed it
  }
  if (!args.saveSettings.empty()) {
    if (!SaveDialogSettings(form, args.saveSettings)) return kExitRefused;
    std::cout << "Saved the settings to " << SettingsPath(form.CommandKey(), args.saveSettings) << '\n';
    if (args.presses.empty()) return std::nullopt;
  }
  std::vector<std::string> presses = args.presses;
  if (presses.empty()) presses.push_back(form.MainAction());
  pressed = true;
  for (const std::string& p : presses) {
    if (!form.IsLoaded()) break;
    // "cmdDone" and "cmdDone_Click" both name the button's action; a pressed button that the
    // dialog disabled is refused as a user's click would be.
    Control* button = form.Find(p);
    if (button && button->Kind() == ControlKind::CommandButton && !button->Enabled()) {
      std::cerr << "tallyframe run: --press " << p << ": the button is disabled\n";
      return kExitRefused;
    }
    if (!form.HasAction(p)) {
      std::cerr << "tallyframe run: --press " << p << ": " << form.Name() << " has no such button (actions:";
      for (const std::string& a : form.ActionNames()) std::cerr << ' ' << a;
      std::cerr << ")\n";
      return kExitUsage;
    }
    try {
      form.Run(p);
    } catch (const ControlError& e) {
      std::cerr << "tallyframe run: " << e.what() << '\n';
      return kExitRefused;
    }
  }
  return std::nullopt;
}

std::string KindText(const CommandEntry& e) {
  switch (e.kind) {
    case CommandEntry::Kind::Program: return "a program command: it needs no worksheet.";
    case CommandEntry::Kind::DirectAction:
      return "an action: it has no dialog and acts on the active sheet and the selection at once.";
    case CommandEntry::Kind::Import: return "an import: it needs no worksheet.";
    case CommandEntry::Kind::Dialog: return "a dialog: --set its controls, --press its buttons.";
  }
  return std::string();
}

void PrintQuestions(const std::vector<CommandQuestion>& questions) {
  if (questions.empty()) {
    std::cout << "It asks no questions.\n";
    return;
  }
  std::cout << "questions it may ask:\n";
  for (const CommandQuestion& q : questions) {
    std::cout << "  \"" << q.prompt << "\"" << (q.when.empty() ? "" : " (" + q.when + ")") << "\n"
              << "      answer with " << q.answer << "\n";
  }
}

// --help: what the command is, its dialog as it opens on this sheet, its questions. Nothing
// is run and nothing is recorded.
int Describe(const RunArgs& args, AppSession& session) {
  const std::string name = SplitCommandLine(args.commandLine)[0];
  std::optional<CommandEntry> entry;
  for (const CommandEntry& e : CommandCatalog()) {
    if (e.name == name || (e.name == "Help <topic>" && name.rfind("Help ", 0) == 0)) entry = e;
  }
  const std::string caption = HelpCaptionFor(args.commandLine);
  std::cout << name << (caption.empty() || caption == name ? "" : " (" + caption + ")");
  if (entry) std::cout << ": " << KindText(*entry);
  std::cout << '\n';
  if (const CommandGuide* guide = FindCommandGuide(name)) std::cout << guide->description << '\n';
  if (entry && !entry->available) {
    std::cout << "It is not available in this version of Tallyframe.\n";
    return kExitOk;
  }
  if (!IsFormRegistered(name)) {
    PrintQuestions(QuestionsOf(name));
    return kExitOk;
  }
  // The dialog as it opens on this workbook: its columns, its remembered values.
  std::shared_ptr<Form> form = ShowForm(name);
  if (!form) {
    std::cout << "The dialog does not open on this sheet (the message above says why).\n";
    return kExitRefused;
  }
  if (!args.select.empty()) PreselectSelectedColumns(*form, session.App());
  std::cout << '\n' << DescribeForm(*form) << '\n';
  PrintQuestions(QuestionsOf(name, form.get()));
  form->Unload();
  return kExitOk;
}

// Activates --sheet and selects --select; nullopt when done, else the exit status.
std::optional<int> PrepareSheet(const RunArgs& args, embedded::EmbeddedApplication& app, const host::WorkbookPtr& book) {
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
  return std::nullopt;
}

// The open workbooks with changes no file holds, by name.
std::vector<std::string> ChangedBooks(embedded::EmbeddedApplication& app, const host::WorkbookPtr& except) {
  std::vector<std::string> names;
  for (std::int32_t i = 1; i <= app.WorkbookCount(); ++i) {
    host::WorkbookPtr b = app.WorkbookAt(i);
    if (b != except && !b->Saved()) names.push_back(b->Name());
  }
  return names;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

int RunCommand(const RunArgs& parsed) {
  RunArgs args = parsed;
  AppSession::Options options;
  options.answer = args.answers.answer;
  options.answers = std::move(args.answers.answers);
  options.csv = args.csv;
  options.connect = !args.help;  // describing a command connects nothing and records nothing
  AppSession session("run", std::move(options));
  if (!session.Started()) return kExitFile;
  embedded::EmbeddedApplication& app = session.App();
  if (!IsKnownCommand(args.commandLine)) {
    return Usage("unknown command \"" + args.commandLine + "\" (tallyframe commands lists them)");
  }
  const std::string name = SplitCommandLine(args.commandLine)[0];
  const bool hasDialog = IsFormRegistered(name);
  if (!hasDialog && (!args.sets.empty() || !args.presses.empty())) {
    return Usage(name + " has no dialog, so --set and --press do not apply (tallyframe run BOOK " + name +
                 " --help describes it)");
  }
  if (!args.record.empty() && !args.help && !IsDialogCommand(name)) {
    return Usage("--record: " + name + " has no dialog, so it has no step to record");
  }
  if (args.help && !hasDialog) return Describe(args, session);
  // Describing opens the book to show the dialog as it opens on it, and records nothing: no
  // workbook history, no recent command.
  if (args.help) app.SetEnableEvents(false);

  embedded::io::WorkbookLock lock;
  std::error_code ec;
  if (args.inPlace && !args.help && std::filesystem::is_regular_file(args.book, ec) &&
      !LockBook(lock, args.book, session.Ui())) {
    return session.Ui().Interrupted() ? kExitCancelled : kExitFile;
  }
  // A table in place: the dialogs see its stand-in sheet, the figures come from the server.
  std::unique_ptr<dbsource::DbTableSource> source;
  std::unique_ptr<InPlaceSourceScope> sourceScope;
  std::string sourceSheet;
  host::WorkbookPtr book;
  if (!args.source.empty()) {
    source = std::make_unique<dbsource::DbTableSource>();
    if (!source->Open(args.source, args.table, args.query)) {
      std::cerr << "tallyframe run: " << source->LastError() << '\n';
      return session.Ui().Interrupted() ? kExitCancelled : kExitRefused;
    }
    std::string error;
    book = dbsource::MakeSourceWorkbook(*source, error);
    if (!book) {
      std::cerr << "tallyframe run: the table's sheet could not be made: " << error << '\n';
      return kExitFile;
    }
    sourceSheet = book->WorksheetAt(1)->Name();
    sourceScope = std::make_unique<InPlaceSourceScope>(*source);
  } else {
    book = session.Open(args.book, !args.output.empty() || args.inPlace);
    if (!book) return session.FailureStatus();
    if (!args.help) session.OpenAutoOpenWorkbooks(book);
  }
  const std::string fullName = book->FullName();
  if (const std::optional<int> failed = PrepareSheet(args, app, book)) return *failed;
  if (args.help) return Describe(args, session);

  // The macro being recorded takes the step of this run, if it finishes.
  const bool recording = !args.record.empty();
  if (recording) {
    std::string message;
    if (!ResumeRecordingSession(args.record, message)) {
      std::cerr << "tallyframe run: --record: " << message << " (start it with tallyframe record NAME)\n";
      return kExitRefused;
    }
  }
  // A step on a table opens the same source when played back; its password is never kept: the
  // data source's own settings give it then, or the user is asked for it.
  if (recording && source) {
    MacroRecording::Instance().SetStepSource({odbc::WithoutSecrets(args.source), args.table, args.query});
  }
  const int linesBefore = MacroRecording::Instance().Buffer().CompletedCount();
  const auto keepRecording = [&]() -> bool {
    if (!recording) return true;
    const bool stepAdded = MacroRecording::Instance().Buffer().CompletedCount() > linesBefore;
    std::string message;
    if (!SuspendRecordingSession(message)) {
      std::cerr << "tallyframe run: " << message << '\n';
      return false;
    }
    if (stepAdded) std::cerr << "tallyframe run: the step was added to the macro " << args.record << '\n';
    return true;
  };

  SetCurrentOutputSheet(std::string(), std::string());
  const DispatchOutcome outcome = DispatchCommand(args.commandLine, HelpCaptionFor(args.commandLine));
  int status = outcome.ok ? kExitOk : kExitRefused;
  bool pressed = false;
  if (outcome.form) {
    Form& form = *outcome.form;
    if (!args.select.empty()) PreselectSelectedColumns(form, app);
    const std::size_t shownBefore = session.Ui().Shown().size();
    if (const std::optional<int> failed = DriveDialog(form, args, pressed)) {
      form.Unload();
      keepRecording();
      return *failed;
    }
    if (!pressed && form.IsLoaded()) {
      form.Unload();  // the settings were saved; nothing was to run
    } else if (form.IsLoaded() && !form.IsCommandDialog() && session.Ui().Shown().size() == shownBefore) {
      // A tool window stays open after its buttons did their work; it complains when they
      // could not.
      form.Unload();
    } else if (form.IsLoaded()) {
      // The dialog refused its action (its message says why) and would stay open.
      form.Unload();
      status = kExitRefused;
    }
  }
  const bool saving = !args.output.empty() || args.inPlace;
  if (recording && status == kExitOk && !session.Ui().Interrupted() && !session.Ui().Refused() &&
      MacroRecording::Instance().Buffer().CompletedCount() == linesBefore) {
    std::cerr << "tallyframe run: the step was not added to the macro " << args.record << '\n';
    status = kExitRefused;
  }
  if (!keepRecording()) status = kExitFile;
  if (session.Ui().Interrupted()) {
    // What the command did before Ctrl-C stays in memory only: the file holds either the whole
    // result or what it held before.
    std::cerr << "tallyframe run: cancelled (Ctrl-C)" << (saving ? "; the workbook was not saved" : "") << '\n';
    return kExitCancelled;
  }
  if (session.Ui().Refused()) status = kExitRefused;
  if (source && status == kExitOk) dbsource::RemoveSourceSheet(book, sourceSheet);
  ReportUnusedAnswers("run", "command", session.Ui().Answers());
  if (status != kExitOk) {
    if (saving) std::cerr << "tallyframe run: the workbook was not saved\n";
    return status;
  }
  if (args.print) {
    host::WorksheetPtr result = CurrentOutputWorksheet();
    if (!result) result = app.ActiveSheet();
    if (result) PrintSheetTable(std::cout, *result);
  }
  if (!saving) {
    const std::vector<std::string> changed = ChangedBooks(app, nullptr);
    if (!changed.empty()) {
      if (source) {
        std::cerr << "tallyframe run: the results were not saved: add -o OUT.xlsx to save them\n";
      } else {
        std::cerr << "tallyframe run: " << Listed(changed) << " changed but nothing was saved: add -o OUT.xlsx to save a "
                  << "copy, or --in-place to save over " << args.book << '\n';
      }
    }
    return kExitOk;
  }
  host::WorkbookPtr target = BookToSave(app, book, fullName);
  if (!target) {
    std::cerr << "tallyframe run: the workbook " << fullName << " is no longer open; nothing was saved\n";
    return kExitFile;
  }
  if (!session.Save(target, args.inPlace ? std::string() : args.output)) return session.FailureStatus();
  const std::vector<std::string> others = ChangedBooks(app, target);
  if (!others.empty()) {
    std::cerr << "tallyframe run: " << Listed(others) << " changed too but is not saved: run saves only " << args.book
              << '\n';
  }
  return kExitOk;
}

int RunRun(const Args& args) {
  RunArgs parsed;
  if (const std::optional<int> status = Parse(args, parsed)) return *status;
  return RunCommand(parsed);
}

}  // namespace

const Subcommand kRunSubcommand = {"run", "run a command on a workbook", kUsage, RunRun, true};

}  // namespace tf::app

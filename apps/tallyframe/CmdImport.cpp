// tallyframe import BOOK (--dsn NAME | --connect STRING) [--table T]... [--sql "SELECT ..."]...
//                       [--new-workbook] [--index] [--empty-tables] [--yes|--no] (-o OUT | --in-place)
//
// Imports tables and the results of SQL select statements of an ODBC data source into
// worksheets of BOOK, one sheet per item, through the import dialog (ImportODBC) exactly as a
// user would: the same statements, row cut, formatting, error question and worksheet index.
// A BOOK that does not exist yet is started empty. With --new-workbook the items go into a new
// workbook, which -o saves; BOOK is left as it is. A password the source asks for is read at
// the terminal without echo, never from the command line's log.
//
// Exit status (ExitStatus.h): refused or failed when nothing was imported or a question was not
// answered; after Ctrl-C nothing is saved (the file holds the whole import or what it held before).

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AppSession.h"
#include "Commands.h"
#include "addin/Control.h"
#include "addin/FormFactory.h"
#include "addin/host/HostError.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "import/ConnectionString.h"
#include "import/frmImportODBC.h"

namespace tf::app {

namespace {

constexpr const char* kUsage =
    "usage: tallyframe import BOOK (--dsn NAME | --connect STRING) [--table T]... [--sql \"SELECT ...\"]...\n"
    "                         [--new-workbook] [--index] [--empty-tables] [--yes|--no] [--cancel-questions]\n"
    "                         (-o OUT | --in-place)\n"
    "  BOOK            the workbook to import into (started empty when it does not exist)\n"
    "  --dsn NAME      an ODBC data source (tallyframe sources lists them)\n"
    "  --connect STR   an ODBC connection string, e.g. \"DRIVER={SQLite3};Database=sales.db\"\n"
    "  --table T       a table or view to import (schema.table where names repeat); repeatable\n"
    "  --sql TEXT      an SQL select statement to import as a sheet \"SQL Query\"; repeatable\n"
    "  --new-workbook  import into a new workbook (saved with -o)\n"
    "  --index         write the worksheet index after the import\n"
    "  --empty-tables  keep the sheets of tables without rows\n"
    "  --yes, --no     the answer when an item fails: go on with the others, or stop\n"
    "  --cancel-questions  answer every question with Cancel (a password the source asks for too)\n"
    "  -o OUT          save to OUT; --in-place saves over BOOK\n"
    "  A password the source asks for is read at the terminal without echo; put it in the data\n"
    "  source's own settings for unattended runs. After Ctrl-C nothing is saved.\n";

struct ImportArgs {
  std::string book;
  std::string dsn;
  std::string connect;
  std::vector<std::string> tables;
  std::vector<std::string> sqls;
  bool newWorkbook = false;
  bool index = false;
  bool emptyTables = false;
  CommandLineUi::Answer answer = CommandLineUi::Answer::Ask;
  bool cancelQuestions = false;
  std::string output;
  bool inPlace = false;
};

int Usage(const std::string& problem) { return UsageError(kImportSubcommand, problem); }

std::optional<int> Parse(const Args& args, ImportArgs& out) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--dsn" || a == "--connect" || a == "--table" || a == "--sql" || a == "-o" || a == "--output") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--dsn") out.dsn = v;
      if (a == "--connect") out.connect = v;
      if (a == "--table") out.tables.push_back(v);
      if (a == "--sql") out.sqls.push_back(v);
      if (a == "-o" || a == "--output") out.output = v;
    } else if (a == "--new-workbook") {
      out.newWorkbook = true;
    } else if (a == "--index") {
      out.index = true;
    } else if (a == "--empty-tables") {
      out.emptyTables = true;
    } else if (a == "--in-place") {
      out.inPlace = true;
    } else if (a == "--cancel-questions") {
      out.cancelQuestions = true;
    } else if (a == "--yes" || a == "--no") {
      if (out.answer != CommandLineUi::Answer::Ask) return Usage("give --yes or --no once");
      out.answer = a == "--yes" ? CommandLineUi::Answer::Yes : CommandLineUi::Answer::No;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 1) return Usage("give the workbook to import into");
  out.book = positional[0];
  if (out.dsn.empty() == out.connect.empty()) return Usage("give --dsn or --connect (one of them)");
  if (out.tables.empty() && out.sqls.empty()) return Usage("give at least one --table or --sql");
  if (out.output.empty() == !out.inPlace) return Usage("give -o OUT or --in-place (one of them)");
  if (out.cancelQuestions && out.answer != CommandLineUi::Answer::Ask) {
    return Usage("--cancel-questions answers every question: give it without --yes or --no");
  }
  if (out.inPlace && out.newWorkbook) return Usage("--new-workbook imports into a new workbook: save it with -o");
  return std::nullopt;
}

// The listed table of that name ("name" or "schema.name"); -1 when none.
int FindTable(const std::vector<odbc::TableInfo>& tables, const std::string& wanted) {
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].name == wanted) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!tables[i].schema.empty() && tables[i].schema + "." + tables[i].name == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::string Choices(const std::vector<odbc::TableInfo>& tables) {
  std::string out;
  std::size_t shown = 0;
  for (const odbc::TableInfo& t : tables) {
    if (shown == 40) {
      out += ", ... (" + std::to_string(tables.size()) + " in all)";
      break;
    }
    out += (shown++ ? ", " : "") + t.name;
  }
  return out.empty() ? std::string("none") : out;
}

int RunImport(const ImportArgs& args) {
  AppSession::Options options;
  options.answer = args.answer;
  options.answers.SetCancelAll(args.cancelQuestions);
  AppSession session("import", std::move(options));
  if (!session.Started()) return kExitFile;
  embedded::EmbeddedApplication& app = session.App();
  std::error_code ec;
  const bool exists = std::filesystem::exists(args.book, ec);
  host::WorkbookPtr book;
  if (exists) {
    book = session.Open(args.book, true);
    if (!book) return session.FailureStatus();
  }

  std::shared_ptr<Form> form = CreateNewForm("ImportODBC");
  auto* dialog = dynamic_cast<frmImportODBC*>(form.get());
  if (!dialog) {
    std::cerr << "tallyframe import: the import dialog is not available\n";
    return kExitRefused;
  }
  form->Load();
  if (!dialog->Initialize()) {
    form->Unload();
    return kExitRefused;
  }
  const std::string connect = args.dsn.empty() ? args.connect : odbc::ConnectionPart("DSN", args.dsn);
  form->Get("txtConnect").SetText(connect);
  // Every kind is listed, so that a named view or system table is found too.
  for (const char* box : {"chkShowTables", "chkShowViews", "chkShowSystemTables"}) form->Get(box).SetValue(Variant(kChecked));
  if (!dialog->Connect(connect)) {
    form->Unload();
    return kExitRefused;
  }
  Control& list = form->Get("lstTables");
  for (const std::string& wanted : args.tables) {
    const int t = FindTable(dialog->Tables(), wanted);
    if (t < 0) {
      std::cerr << "tallyframe import: --table " << wanted << ": the data source has no such table (tables: "
                << Choices(dialog->Tables()) << ")\n";
      form->Unload();
      return kExitUsage;
    }
    for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, list.ItemData(i) == t);
    dialog->cmdAdd_Click();
  }
  for (const std::string& sql : args.sqls) {
    if (!dialog->AddSQLQuery(sql)) {
      form->Unload();
      return kExitUsage;
    }
  }
  form->Get("chkNewWKB").SetValue(Variant(args.newWorkbook || !exists ? kChecked : kUnchecked));
  form->Get("chkIndex").SetValue(Variant(args.index ? kChecked : kUnchecked));
  form->Get("chkImportEmptyTables").SetValue(Variant(args.emptyTables ? kChecked : kUnchecked));
  dialog->cmdImport_Click();
  const bool failed = form->IsLoaded();  // every item failed: the dialog stays open
  const std::vector<std::string> sheets = dialog->ImportedSheets();
  form->Unload();
  if (failed) {
    std::cerr << "tallyframe import: nothing was imported; the workbook was not saved\n";
    return kExitRefused;
  }
  if (session.Ui().Interrupted()) {
    std::cerr << "tallyframe import: cancelled (Ctrl-C); the workbook was not saved\n";
    return kExitCancelled;
  }
  host::WorkbookPtr target = args.newWorkbook || !exists ? app.ActiveWorkbook() : book;
  if (!target) return kExitRefused;
  std::cerr << "tallyframe import: " << sheets.size() << (sheets.size() == 1 ? " sheet" : " sheets") << " imported";
  for (std::size_t i = 0; i < sheets.size(); ++i) std::cerr << (i ? ", " : ": ") << sheets[i];
  std::cerr << '\n';
  if (!session.Save(target, args.inPlace ? std::string() : args.output)) return session.FailureStatus();
  if (session.Ui().Refused()) return kExitRefused;
  return kExitOk;
}

int RunImportCommand(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kImportSubcommand);
  ImportArgs parsed;
  if (const std::optional<int> status = Parse(args, parsed)) return *status;
  return RunImport(parsed);
}

}  // namespace

const Subcommand kImportSubcommand = {"import", "import ODBC tables and queries into a workbook", kUsage,
                                      RunImportCommand};

}  // namespace tf::app

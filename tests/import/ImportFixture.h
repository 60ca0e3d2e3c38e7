#pragma once
// The import tests run against real ODBC drivers: an embedded engine with formulas installed as
// the host, scratch preferences, a scripted Ui, and the driver manager pointed at ini files in
// a scratch folder (ODBCSYSINI / ODBCINI), never at /etc. SQLite databases are made with the
// SQLite library itself; PostgreSQL comes from the server the test scripts start.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/Convert.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "import/frmImportODBC.h"

namespace tf::test {

// The folder of the ODBC drivers of this machine (Debian's multiarch folder).
inline std::string DriverFolder() {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
    if (std::filesystem::exists(std::string(dir) + "/libsqlite3odbc.so")) return dir;
  }
  return "/usr/lib/x86_64-linux-gnu/odbc";
}

// Runs SQL on a SQLite database file (created when missing); fails the test on an error.
inline void Sql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message << " in " << sql;
}

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDateFormat_ = gState().sDateFormat;
    gState().sDateFormat = "yyyy-mm-dd";
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    gState().application = app.get();
    book = app->AddWorkbook();
    // The driver manager reads its ini files once per process: one scratch set for the whole
    // run, a fresh database for each test.
    static const TempFolder folder;
    static const bool written = [] {
      const TempFolder& f = folder;
      std::ofstream(f / "odbcinst.ini") << "[SQLite3]\nDescription=SQLite3 ODBC driver\nDriver=" << DriverFolder()
                                        << "/libsqlite3odbc.so\n";
      std::ofstream(f / "odbc.ini") << "[tfsqlite]\nDescription=Tallyframe test database\nDriver=SQLite3\nDatabase="
                                    << (f / "test.db") << "\n";
      ::setenv("ODBCSYSINI", f.Path().c_str(), 1);
      ::setenv("ODBCINI", (f / "odbc.ini").c_str(), 1);
      return true;
    }();
    (void)written;
    db = folder / "test.db";
    std::filesystem::remove(db);
  }
  void TearDown() override {
    Form::UnloadAll();
    gState().application = nullptr;
    gState().sDateFormat = savedDateFormat_;
  }

  std::string Connect() const { return "DRIVER={SQLite3};Database=" + db + ";"; }

  // The import dialog, loaded and initialised, connected to the test database.
  std::shared_ptr<frmImportODBC> Dialog(bool connect = true) {
    auto f = std::make_shared<frmImportODBC>();
    f->Load();
    EXPECT_TRUE(f->Initialize());
    if (connect) {
      f->Get("txtConnect").SetText(Connect());
      f->cmdConnect_Click();
    }
    return f;
  }
  // Selects the listed tables of these names (as shown) and adds them.
  static void AddTables(frmImportODBC& f, std::initializer_list<std::string> names) {
    Control& list = f.Get("lstTables");
    for (const std::string& n : names) {
      const int i = list.FindItem(n);
      ASSERT_GE(i, 0) << n << " is not listed";
      list.SetSelected(i, true);
    }
    f.cmdAdd_Click();
    for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
  }
  host::WorksheetPtr Sheet(const std::string& name) const {
    host::WorkbookPtr b = app->ActiveWorkbook();
    return b ? b->FindWorksheet(name) : nullptr;
  }

  std::string db;
  ScratchPreferences prefs;
  ScriptedUi ui;
  ScriptedUi::Scope uiScope{ui};
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;

 private:
  std::string savedDateFormat_;
};

}  // namespace tf::test

// tallyframe record, run --record, macro, macros, run --settings/--save-settings and script
// with a workbook, as separate processes: a macro recorded over several runs replays on another
// workbook with the same result, and stops cleanly on one without the columns it needs.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/TestSupport.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/FileLayer.h"

extern char** environ;

namespace tf {
namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class MacroCommandTest : public ::testing::Test {
 protected:
  // A workbook file with one sheet "Sales" of these rows.
  std::string Book(const std::string& name, const std::vector<std::vector<Variant>>& rows) {
    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    auto app = embedded::CreateEmbeddedApplication(services);
    host::WorkbookPtr wb = app->AddWorkbook();
    host::WorksheetPtr sheet = wb->ActiveSheet();
    sheet->SetName("Sales");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        sheet->SetValue(host::Area::Cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)), rows[r][c]);
      }
    }
    const std::string path = folder / name;
    wb->SaveAs(path);
    return path;
  }
  static std::vector<std::vector<Variant>> Rows(double shift) {
    return {{"Region", "Vendor", "Amount"},
            {"West", "Bolt", 100.0 + shift},
            {"East", "Acme", 150.0 + shift},
            {"West", "Acme", 90.0 + shift},
            {"East", "Core", -20.0 + shift}};
  }
  // Every sheet of a saved workbook, its name and cells as shown.
  std::vector<std::string> Contents(const std::string& path) {
    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    auto app = embedded::CreateEmbeddedApplication(services);
    host::WorkbookPtr wb = app->OpenWorkbook(path);
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= wb->WorksheetCount(); ++i) {
      host::WorksheetPtr s = wb->WorksheetAt(i);
      out.push_back("[" + s->Name() + "]");
      for (std::int32_t r = 1; r <= s->UsedArea().row2; ++r) {
        std::string line;
        for (std::int32_t c = 1; c <= s->UsedArea().col2; ++c) line += s->GetText(r, c) + "|";
        out.push_back(line);
      }
    }
    return out;
  }
  Result Run(const std::vector<std::string>& args) {
    const std::string out = folder / "stdout.txt";
    const std::string err = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{TF_TALLYFRAME};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    test::EnvVar data("TALLYFRAME_DATA", folder / "data");
    test::EnvVar config("TALLYFRAME_CONFIG", folder / "preferences.ini");
    test::EnvVar machine("TALLYFRAME_MACHINE_CONFIG", folder / "machine.ini");
    test::EnvVar home("TALLYFRAME_HOME", std::string(TF_BINARY_DIR) + "/data");
    pid_t pid = 0;
    Result r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = test::ReadFile(out);
    r.err = test::ReadFile(err);
    return r;
  }
  std::string Macro(const std::string& name) { return folder / ("data/" + name + ".tallyframe"); }

  test::TempFolder folder;
  embedded::io::FileLayer fileLayer;
};

TEST_F(MacroCommandTest, AMacroRecordedOverSeveralRunsReplaysOnAnotherWorkbook) {
  const std::string first = Book("first.xlsx", Rows(0));
  const std::string work = folder / "work.xlsx";
  ASSERT_EQ(Run({"record", "Month End"}).status, 0);
  Result r = Run({"run", first, "Sort", "--set", "cmbPSortCol=Region", "--set", "cmbSSortCol=Amount", "--set",
                  "lstColumns=Vendor,Amount", "--record", "Month End", "-o", work});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"run", work, "Stats", "--sheet", "Sales", "--set", "lstColumns=Amount", "--record", "Month End", "--in-place"});
  ASSERT_EQ(r.status, 0) << r.err;
  // A command without a dialog has no step; a dialog that refuses adds none.
  EXPECT_EQ(Run({"run", work, "TagCells", "--record", "Month End"}).status, 2);
  EXPECT_EQ(Run({"run", work, "Sort", "--record", "Month End"}).status, 1);
  r = Run({"macros"});
  EXPECT_NE(r.out.find("Month End  (being recorded)\n"), std::string::npos) << r.out;
  r = Run({"record", "--stop", "Month End"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = test::ReadFile(Macro("Month End"));
  const std::size_t sort = text.find("Set Frm = Tallyframe.FormLoad(\"Sort\")");
  const std::size_t stats = text.find("Set Frm = Tallyframe.FormLoad(\"Stats\")");
  EXPECT_LT(sort, stats);
  EXPECT_EQ(text.find("Set Frm = Tallyframe.FormLoad(", stats + 1), std::string::npos) << "two steps only";
  EXPECT_FALSE(std::filesystem::exists(Macro("Month End") + ".recording"));

  // The same commands straight on the second workbook, and the macro on a copy of it.
  const std::string second = Book("second.xlsx", Rows(5));
  const std::string direct = folder / "direct.xlsx";
  ASSERT_EQ(Run({"run", second, "Sort", "--set", "cmbPSortCol=Region", "--set", "cmbSSortCol=Amount", "--set",
                 "lstColumns=Vendor,Amount", "-o", direct}).status, 0);
  ASSERT_EQ(Run({"run", direct, "Stats", "--sheet", "Sales", "--set", "lstColumns=Amount", "--in-place"}).status, 0);
  const std::string replayed = folder / "replayed.xlsx";
  r = Run({"macro", second, "Month End", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Contents(replayed), Contents(direct));
  EXPECT_GT(Contents(direct).size(), 12u);
}

TEST_F(MacroCommandTest, AMacroAsksForMissingColumnsAndSavesNothingWhenTheAnswerIsNo) {
  const std::string first = Book("first.xlsx", Rows(0));
  ASSERT_EQ(Run({"record", "Totals"}).status, 0);
  ASSERT_EQ(Run({"run", first, "Stats", "--set", "lstColumns=Amount", "--record", "Totals"}).status, 0);
  ASSERT_EQ(Run({"record", "--stop", "Totals"}).status, 0);
  const std::string lacking = Book("lacking.xlsx", {{"Region", "Total"}, {"East", 5.0}});
  const Result r = Run({"macro", lacking, "Totals", "--no", "--in-place"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("This macro reqires the following fields:\nAmount (Number)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the workbook was not saved"), std::string::npos);
  EXPECT_EQ(Contents(lacking), (std::vector<std::string>{"[Sales]", "Region|Total|", "East|5|"}));
}

TEST_F(MacroCommandTest, MacrosListUserAndBuiltInOnesAndUnknownNamesAreRefused) {
  Result r = Run({"macros"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Profile Numeric Columns  (built-in)\n"), std::string::npos) << r.out;
  const std::string book = Book("b.xlsx", Rows(0));
  r = Run({"macro", book, "Profile Numeric Columns", "--in-place"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Contents(book)[6], "[Stats Sales]");
  EXPECT_EQ(Run({"macro", book, "No Such Macro"}).status, 2);
  EXPECT_EQ(Run({"macro", book, "not.a.name"}).status, 2);
  EXPECT_EQ(Run({"macro", book, "../missing.tallyframe"}).status, 3);
  EXPECT_EQ(Run({"record", "bad.name"}).status, 1);
  EXPECT_EQ(Run({"record", "--stop", "Never Started"}).status, 1);
  // A script error in a macro file fails the run and saves nothing.
  const std::string broken = folder / "broken.tallyframe";
  test::WriteFile(broken, "Range(\"A1\").Value = \"changed\"\r\nx = 1 / 0\r\n");
  r = Run({"macro", book, broken, "--in-place"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Line Number: 2"), std::string::npos) << r.err;
  EXPECT_EQ(Contents(book)[1], "Region|Vendor|Amount|");
}

TEST_F(MacroCommandTest, SettingsAreSavedWithoutRunningAndLoadedIntoTheDialog) {
  const std::string book = Book("b.xlsx", Rows(0));
  Result r = Run({"run", book, "Sort", "--set", "cmbPSortCol=Vendor", "--set", "lstColumns=Vendor,Amount",
                  "--save-settings", "By vendor", "--in-place"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "data/Settings/Sort/By vendor.tallyframe"));
  EXPECT_EQ(Contents(book).size(), 6u);  // nothing ran
  r = Run({"run", book, "Sort", "--settings", "By vendor", "--print"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Vendor  Amount\n"
            "Acme       150\n"
            "Acme        90\n"
            "Bolt       100\n"
            "Core       -20\n");
  EXPECT_EQ(Run({"run", book, "Sort", "--save-settings", "a/b"}).status, 1);
  EXPECT_EQ(Run({"run", book, "Sort", "--settings", "Nothing Saved"}).status, 1);
}

TEST_F(MacroCommandTest, ScriptsSeeTheScriptObjectAndTheWorkbook) {
  const std::string book = Book("b.xlsx", Rows(0));
  const std::string script = folder / "look.vbs";
  test::WriteFile(script, "MsgBox Tallyframe.Sheet.Name & \" \" & FieldType(\"Amount\") & \" \" & Range(\"C3\")\r\n");
  const Result r = Run({"script", script, book});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Sales Number 150\n");
}

}  // namespace
}  // namespace tf

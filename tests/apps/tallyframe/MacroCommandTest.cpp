// tallyframe record, run --record, macro, macros, run --settings/--save-settings and script
// with a workbook, as separate processes: a macro recorded over several runs replays on another
// workbook with the same result, and stops cleanly on one without the columns it needs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppFixture.h"

namespace tf::test {
namespace {

// Points the runs at the built-in macros. Each test records and replays macros in the runner's own
// data folder.
class MacroCommandTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    runner.SetEnv("TALLYFRAME_HOME", std::string(TF_BINARY_DIR) + "/data");  // the built-in macros
  }
  // A workbook file with one sheet "Sales" of these rows.
  std::string Book(const std::string& name, const std::vector<std::vector<Variant>>& rows) {
    // Written with the engine through AppTest::WriteBook, the same way as sales.xlsx.
    const std::string path = runner.Path(name);
    WriteBook(path, "Sales", rows);
    return path;
  }
  // The shift is added to every Amount: Rows(5) gives 105, 155, 95 and -15, so two books share
  // columns but differ in values. Rows(0) has 90 where the fixture's book has 100.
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
  // Sheet "Other" (active, no Amount column) and sheet "Sales" (Rows(0)).
  std::string TwoSheetBook(const std::string& name) {
    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    auto app = embedded::CreateEmbeddedApplication(services);
    host::WorkbookPtr wb = app->AddWorkbook();
    host::WorksheetPtr other = wb->ActiveSheet();
    other->SetName("Other");
    other->SetValue(host::Area::Cell(1, 1), Variant("Region"));
    other->SetValue(host::Area::Cell(2, 1), Variant("East"));
    // Adding Sales may make it the active sheet; Activate below puts Other back before the book is
    // saved.
    host::WorksheetPtr sales = wb->AddWorksheet();
    sales->SetName("Sales");
    const auto rows = Rows(0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        sales->SetValue(host::Area::Cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)), rows[r][c]);
      }
    }
    // The saved book opens on Other, whose lack of an Amount column makes a replay ask which sheet
    // to use.
    other->Activate();
    const std::string path = runner.Path(name);
    wb->SaveAs(path);
    return path;
  }
  // Macros are files named NAME.tallyframe under the runner's data folder.
  std::string Macro(const std::string& name) { return runner.Path("data/" + name + ".tallyframe"); }
};

TEST_F(MacroCommandTest, AMacroRecordedOverSeveralRunsReplaysOnAnotherWorkbook) {
  const std::string first = Book("first.xlsx", Rows(0));
  const std::string work = runner.Path("work.xlsx");
  // Starting a recording only registers its name; the steps come from runs that pass --record.
  ASSERT_EQ(Run({"record", "Month End"}).status, 0);
  // First step: Sort on first.xlsx, saved to work.xlsx and recorded under Month End.
  ProgramResult r = Run({"run", first, "Sort", "--set", "cmbPSortCol=Region", "--set", "cmbSSortCol=Amount", "--set",
                  "lstColumns=Vendor,Amount", "--record", "Month End", "-o", work});
  ASSERT_EQ(r.status, 0) << r.err;
  // Second step: Stats on the Sales sheet of work.xlsx, saved in place.
  r = Run({"run", work, "Stats", "--sheet", "Sales", "--set", "lstColumns=Amount", "--record", "Month End", "--in-place"});
  ASSERT_EQ(r.status, 0) << r.err;
  // A command without a dialog has no step; a dialog that refuses adds none.
  EXPECT_EQ(Run({"run", work, "TagCells", "--record", "Month End"}).status, 2);
  // Sort given no settings is refused by its dialog with status 1 and adds no step.
  EXPECT_EQ(Run({"run", work, "Sort", "--record", "Month End"}).status, 1);
  r = Run({"macros"});
  // While a recording is open, the macro is listed with that state.
  EXPECT_NE(r.out.find("Month End  (being recorded)\n"), std::string::npos) << r.out;
  r = Run({"record", "--stop", "Month End"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = ProgramRunner::Read(Macro("Month End"));
  // Each step starts with a FormLoad of its dialog. Sort must come before Stats, and no third
  // FormLoad may follow.
  const std::size_t sort = text.find("Set Frm = Tallyframe.FormLoad(\"Sort\")");
  const std::size_t stats = text.find("Set Frm = Tallyframe.FormLoad(\"Stats\")");
  EXPECT_LT(sort, stats);
  EXPECT_EQ(text.find("Set Frm = Tallyframe.FormLoad(", stats + 1), std::string::npos) << "two steps only";
  // Stopping removes the side file that held the steps while recording.
  EXPECT_FALSE(std::filesystem::exists(Macro("Month End") + ".recording"));

  // The same commands straight on the second workbook, and the macro on a copy of it.
  const std::string second = Book("second.xlsx", Rows(5));
  const std::string direct = runner.Path("direct.xlsx");
  // Running the two commands directly on second.xlsx gives the expected result in direct.xlsx.
  ASSERT_EQ(Run({"run", second, "Sort", "--set", "cmbPSortCol=Region", "--set", "cmbSSortCol=Amount", "--set",
                 "lstColumns=Vendor,Amount", "-o", direct}).status, 0);
  ASSERT_EQ(Run({"run", direct, "Stats", "--sheet", "Sales", "--set", "lstColumns=Amount", "--in-place"}).status, 0);
  const std::string replayed = runner.Path("replayed.xlsx");
  // The replay starts from second.xlsx itself, not from direct.xlsx.
  r = Run({"macro", second, "Month End", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.err;
  // Every sheet name and every cell must match.
  EXPECT_EQ(Contents(replayed), Contents(direct));
  // Sales alone gives 6 lines, [Sales] plus five rows, so more than 12 lines shows the comparison
  // covered more than the Sales sheet.
  EXPECT_GT(Contents(direct).size(), 12u);
}

TEST_F(MacroCommandTest, OverlappingRecordingRunsKeepEveryStep) {
  const std::string first = Book("first.xlsx", Rows(0));
  ASSERT_EQ(Run({"record", "Busy"}).status, 0);
  const std::vector<std::string> columns = {"Amount", "Vendor", "Vendor,Amount", "Region,Amount"};
  // Four processes are started at once, each recording one Sort step into Busy.
  std::vector<ProgramRunner::Process> running;
  for (const std::string& c : columns) {
    running.push_back(runner.Start({"run", first, "Sort", "--set", "cmbPSortCol=Region", "--set", "lstColumns=" + c,
                                    "--record", "Busy"}));
  }
  // Waits for every process before stopping the recording, so each step has been written.
  for (const auto& p : running) {
    const ProgramResult r = runner.Wait(p);
    EXPECT_EQ(r.status, 0) << r.err;
  }
  ASSERT_EQ(Run({"record", "--stop", "Busy"}).status, 0);
  const std::string text = ProgramRunner::Read(Macro("Busy"));
  std::size_t steps = 0;
  for (std::size_t at = text.find("Tallyframe.FormLoad(\"Sort\")"); at != std::string::npos;
       at = text.find("Tallyframe.FormLoad(\"Sort\")", at + 1)) {
    ++steps;
  }
  // One FormLoad("Sort") per process, 4 in all, so no step was lost to the concurrent writes.
  EXPECT_EQ(steps, columns.size()) << text;
}

TEST_F(MacroCommandTest, AMacroAsksForMissingColumnsAndSavesNothingWhenTheAnswerIsNo) {
  const std::string first = Book("first.xlsx", Rows(0));
  ASSERT_EQ(Run({"record", "Totals"}).status, 0);
  ASSERT_EQ(Run({"run", first, "Stats", "--set", "lstColumns=Amount", "--record", "Totals"}).status, 0);
  ASSERT_EQ(Run({"record", "--stop", "Totals"}).status, 0);
  // Has Region and Total but no Amount, the field the recorded Stats step uses.
  const std::string lacking = Book("lacking.xlsx", {{"Region", "Total"}, {"East", 5.0}});
  // --no answers the question about missing fields, which stops the macro.
  const ProgramResult r = Run({"macro", lacking, "Totals", "--no", "--in-place"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("This macro reqires the following fields:\nAmount (Number)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the workbook was not saved"), std::string::npos);
  // Still one sheet with its two rows, so --in-place wrote nothing.
  EXPECT_EQ(Contents(lacking), (std::vector<std::string>{"[Sales]", "Region|Total|", "East|5|"}));

  // A workbook whose active sheet lacks the column and whose second sheet has it: the question
  // and the sheet picker take their answers from the command line, so the replay runs unattended.
  const std::string two = TwoSheetBook("two.xlsx");
  struct Case {
    std::vector<std::string> answers;
    int status;
    const char* says;
  };
  // Each case gives the answers appended after -o, the expected status, and text expected on
  // either stream.
  const Case cases[] = {
      {{"--yes", "--pick", "Sales"}, 0, "Stats For Sales"},
      // The picker wants a sheet that has the columns: it offers no new sheet.
      {{"--yes"}, 1, "no answer to \"The sheet to use: a sheet name (or Book!Sheet)\": give --pick SHEET, or run"},
      {{"--yes", "--pick", ""}, 1, "the macro stopped"},
      {{"--yes", "--pick", "Nowhere"}, 1, "Nowhere"},
      {{"--cancel-questions"}, 1, "the macro stopped: the worksheet does not have the columns it needs"},
  };
  for (const Case& c : cases) {
    const std::string out = runner.Path("two-out.xlsx");
    // Removed first so the exists check below reflects only this case's run.
    std::filesystem::remove(out);
    std::vector<std::string> args{"macro", two, "Totals", "-o", out};
    args.insert(args.end(), c.answers.begin(), c.answers.end());
    const ProgramResult played = Run(args);
    EXPECT_EQ(played.status, c.status) << c.says << "\n" << played.All();
    EXPECT_NE(played.All().find(c.says), std::string::npos) << played.All();
    // An output file exists only for the case that succeeds.
    EXPECT_EQ(std::filesystem::exists(out), c.status == 0) << c.says;
  }
}

TEST_F(MacroCommandTest, MacrosListUserAndBuiltInOnesAndUnknownNamesAreRefused) {
  ProgramResult r = Run({"macros"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Built-in macros come from TALLYFRAME_HOME and are marked as built-in.
  EXPECT_NE(r.out.find("Profile Numeric Columns  (built-in)\n"), std::string::npos) << r.out;
  const std::string book = Book("b.xlsx", Rows(0));
  r = Run({"macro", book, "Profile Numeric Columns", "--in-place"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Contents(book)[6], "[Stats Sales]");
  // An unknown name and a dotted name are usage errors with status 2; a path to a file that does
  // not exist gives 3.
  EXPECT_EQ(Run({"macro", book, "No Such Macro"}).status, 2);
  EXPECT_EQ(Run({"macro", book, "not.a.name"}).status, 2);
  EXPECT_EQ(Run({"macro", book, "../missing.tallyframe"}).status, 3);
  // A dotted name cannot be recorded, and stopping a recording never started fails; both give
  // status 1.
  EXPECT_EQ(Run({"record", "bad.name"}).status, 1);
  EXPECT_EQ(Run({"record", "--stop", "Never Started"}).status, 1);
  // A script error in a macro file fails the run and saves nothing.
  const std::string broken = runner.Path("broken.tallyframe");
  // The first statement changes A1 and the second divides by zero, so the error comes after a
  // change that must not be saved.
  ProgramRunner::Write(broken, "Range(\"A1\").Value = \"changed\"\r\nx = 1 / 0\r\n");
  r = Run({"macro", book, broken, "--in-place"});
  EXPECT_EQ(r.status, 1);
  // The error names the script's second line.
  EXPECT_NE(r.err.find("Line Number: 2"), std::string::npos) << r.err;
  // Row 1 of Sales still reads Region|Vendor|Amount|, so the change to A1 was discarded.
  EXPECT_EQ(Contents(book)[1], "Region|Vendor|Amount|");
}

TEST_F(MacroCommandTest, SettingsAreSavedWithoutRunningAndLoadedIntoTheDialog) {
  const std::string book = Book("b.xlsx", Rows(0));
  // --save-settings stores the dialog values under Sort's settings folder and does not run Sort,
  // even with --in-place.
  ProgramResult r = Run({"run", book, "Sort", "--set", "cmbPSortCol=Vendor", "--set", "lstColumns=Vendor,Amount",
                  "--save-settings", "By vendor", "--in-place"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(runner.Path("data/Settings/Sort/By vendor.tallyframe")));
  // Six lines are the Sales sheet and its five rows, so no sheet was added.
  EXPECT_EQ(Contents(book).size(), 6u);  // nothing ran
  // --settings loads the saved values into the dialog, and --print writes the result to standard
  // output.
  r = Run({"run", book, "Sort", "--settings", "By vendor", "--print"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Sorted by Vendor and showing only Vendor and Amount. The two Acme rows keep their source
  // order, 150 then 90.
  EXPECT_EQ(r.out,
            "Vendor  Amount\n"
            "Acme       150\n"
            "Acme        90\n"
            "Bolt       100\n"
            "Core       -20\n");
  // A name containing a slash is refused with status 1.
  EXPECT_EQ(Run({"run", book, "Sort", "--save-settings", "a/b"}).status, 1);
  // Loading settings that were never saved fails with status 1.
  EXPECT_EQ(Run({"run", book, "Sort", "--settings", "Nothing Saved"}).status, 1);
}

TEST_F(MacroCommandTest, ScriptsSeeTheScriptObjectAndTheWorkbook) {
  const std::string book = Book("b.xlsx", Rows(0));
  const std::string script = runner.Path("look.vbs");
  // MsgBox output goes to standard output, and C3 holds Acme's amount, 150.
  ProgramRunner::Write(script, "MsgBox Tallyframe.Sheet.Name & \" \" & FieldType(\"Amount\") & \" \" & Range(\"C3\")\r\n");
  const ProgramResult r = Run({"script", script, book});
  ASSERT_EQ(r.status, 0) << r.err;
  // The sheet name, the Amount field's type and C3's value, joined by spaces.
  EXPECT_EQ(r.out, "Sales Number 150\n");
}

}  // namespace
}  // namespace tf::test

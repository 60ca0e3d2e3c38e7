// tallyframe run and tallyframe commands, as separate processes: exit statuses, what goes to
// standard output and standard error, and what is saved.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "addin/TestSupport.h"
#include "apps/tallyframe/AppFixture.h"
#include "hosts/embedded/Book.h"

namespace tf {
namespace {

using Result = test::ProgramResult;

// Every test here starts the program as a separate process through the fixture's Run and checks
// its exit status, its standard output and error, and the files it leaves; Folder only adds a
// short way to name files in the scratch folder.
class RunCommandTest : public test::AppTest {
 protected:
  // A path in the scratch folder.
  struct Folder {
    // Binding to the base's runner is sound because base-class members are constructed before the
    // derived class's members, so folder never refers to an unbuilt runner.
    const test::ProgramRunner& runner;
    // Forwards to runner.Path, so folder / "x" and runner.Path("x") name the same file.
    std::string operator/(const std::string& name) const { return runner.Path(name); }
  } folder{runner};
};

TEST_F(RunCommandTest, ADialogCommandRunsWithItsControlsSetAndPrintsItsResult) {
  const std::string out = folder / "sorted.xlsx";
  // Region is the primary key and Amount the secondary one, optDescending(1) picks the descending
  // option button, and lstColumns picks Vendor and Amount; the table below still leads with
  // Region, the group column.
  const Result r = Run({"run", book, "Sort", "--set", "cmbPSortCol=Region", "--set", "cmbSSortCol=Amount",
                        "--set", "optDescending(1)=True", "--set", "lstColumns=Vendor,Amount", "--print", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  // Within each region the amounts run from highest to lowest (150 before -20), and numbers are
  // right-aligned under their headers.
  EXPECT_EQ(r.out,
            "Region  Vendor  Amount\n"
            "East    Acme       150\n"
            "East    Core       -20\n"
            "West    Bolt       100\n"
            "West    Acme       100\n");
  // -o writes the result to a new file, so column 2 of its "Sorted Sales" sheet holds the vendors
  // in the sorted order printed above.
  EXPECT_EQ(SavedColumn(out, "Sorted Sales", 2), (std::vector<std::string>{"Vendor", "Acme", "Core", "Bolt", "Acme"}));
  // The original file is untouched.
  EXPECT_EQ(SavedColumn(book, "Sales", 1), (std::vector<std::string>{"Region", "West", "East", "West", "East"}));
}

TEST_F(RunCommandTest, ADirectActionSavesInPlace) {
  // --in-place writes the result back into the input workbook itself.
  const Result r = Run({"run", book, "TagCells", "--select", "A3:A4", "--in-place"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Column 4 is the tag column: the header, then "+" on rows 3 and 4 only.
  EXPECT_EQ(SavedColumn(book, "Sales", 4), (std::vector<std::string>{"Tags", "", "+", "+", ""}));
}

TEST_F(RunCommandTest, RefusalsExitWithOneAndSaveNothing) {
  // The dialog refuses its action: its message goes to standard error under its title.
  Result r = Run({"run", book, "Sort", "--in-place"});
  // Status 1 means the command itself declined; usage errors exit with 2 and file errors with 3,
  // as the later tests show.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Tallyframe For Excel: You must select at least one group column."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the workbook was not saved"), std::string::npos);

  // A question without --yes/--no and without a terminal is refused, saying how to answer.
  ASSERT_EQ(Run({"run", book, "TagCells", "--select", "A2", "--in-place"}).status, 0);
  // The tag saved in place just before this gives DeleteTags something to delete, so it reaches
  // its confirmation instead of reporting that there are no tags.
  r = Run({"run", book, "DeleteTags", "--in-place"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Confirm: This will delete all rows that are tagged. Would you like to continue?"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--yes or --no"), std::string::npos);
  // Five cells (the header and four rows) show that no row was removed.
  EXPECT_EQ(SavedColumn(book, "Sales", 2).size(), 5u);

  // --no answers the question: nothing is deleted, the command did not do its work.
  EXPECT_EQ(Run({"run", book, "DeleteTags", "--no", "--in-place"}).status, 1);
  r = Run({"run", book, "DeleteTags", "--yes", "--in-place"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the row tagged at A2 goes, leaving three vendors under the header.
  EXPECT_EQ(SavedColumn(book, "Sales", 2), (std::vector<std::string>{"Vendor", "Acme", "Acme", "Core"}));

  // A command that finds nothing to do.
  r = Run({"run", book, "FindFirstTag"});
  // The delete above removed every tagged row, so there is nothing to find, and that counts as a
  // refusal.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No tags found"), std::string::npos);
}

TEST_F(RunCommandTest, UsageErrorsExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"run"}, "give the workbook and the command line"},
      {{"run", book, "NoSuchCommand"}, "unknown command \"NoSuchCommand\""},
      {{"run", book, "Sort", "--frobnicate"}, "unknown option --frobnicate"},
      {{"run", book, "Sort", "--set", "cmbPSortCol=Nowhere"}, "\"Nowhere\" is not an item of cmbPSortCol in frmSort"},
      {{"run", book, "Sort", "--set", "chkNoSuch=1"}, "dialog frmSort has no control chkNoSuch"},
      {{"run", book, "Sort", "--set", "cmbPSortCol=Region", "--press", "cmdNoSuch"}, "frmSort has no such button"},
      {{"run", book, "Sort", "--sheet", "Nope"}, "has no sheet \"Nope\" (sheets: Sales)"},
      {{"run", book, "Sort", "-o", "x.xlsx", "--in-place"}, "give -o or --in-place, not both"},
      {{"run", book, "Sort", "--yes", "--no"}, "give --yes or --no once"},
      {{"commands", "extra"}, "usage: tallyframe commands"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    // Printing c.says identifies which case failed, since every case expects the same status.
    EXPECT_EQ(r.status, 2) << c.says << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST_F(RunCommandTest, FileErrorsExitWithThree) {
  Result r = Run({"run", folder / "missing.xlsx", "Sort"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("cannot open \"" + folder / "missing.xlsx" + "\""), std::string::npos) << r.err;

  const std::string broken = folder / "broken.xlsx";
  // The file exists but does not hold a workbook, so loading fails; that is still a file error
  // (3), not a refusal (1).
  std::ofstream(broken) << "this is not a workbook";
  r = Run({"run", broken, "Sort"});
  EXPECT_EQ(r.status, 3) << r.err;

  // A save that cannot be written leaves nothing behind and says why.
  r = Run({"run", book, "TagCells", "--select", "A2", "-o", folder / "no/such/folder/out.xlsx"});
  // The output folder does not exist, so the save fails with status 3 after the command has
  // already run.
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("cannot save"), std::string::npos) << r.err;
}

TEST_F(RunCommandTest, HelpListsTheDialogsControlsAndCommandsListsCaptions) {
  // --help on a dialog command prints the form's name and caption, each control with its type,
  // default and choices, and the handler its main button runs.
  Result r = Run({"run", book, "Sort", "--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("frmSort \"Sort To New Sheet\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  cmbPSortCol        ComboBox       = \"None\"  choices: None, Region, Vendor, Amount"),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find("main action: cmdDone_Click"), std::string::npos);

  r = Run({"run", book, "TagCells", "--help"});
  EXPECT_EQ(r.status, 0);
  // A command without a form is described as an action, with its caption in parentheses.
  EXPECT_NE(r.out.find("TagCells (Tag Selected Rows): an action: it has no dialog"), std::string::npos) << r.out;

  r = Run({"commands"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\nSort "), std::string::npos);
  EXPECT_NE(r.out.find("Sort To New Sheet"), std::string::npos);
  EXPECT_NE(r.out.find("TagRowsByColumnValue"), std::string::npos);
  // Names are padded to one width, so the kind and the caption start in the same column on every
  // line (for example, "DefineCommentGroup" plus six spaces, and "ArrangeColumns" plus ten).
  EXPECT_NE(r.out.find("DefineCommentGroup      action  Define Comment Group\n"), std::string::npos) << r.out;
  for (const char* available : {"ArrangeColumns          dialog  Arrange Columns\n",
                                "FindInWorkbooks         dialog  Global Find/Replace\n",
                                "WorkbookIndex           dialog  Index Workbooks\n"}) {
    EXPECT_NE(r.out.find(available), std::string::npos) << available << r.out;
  }
  EXPECT_NE(r.out.find("FormatRows              action  Format Rows\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// tallyframe script: a plain script file runs, MsgBox prints, a failing script reports the
// five parts of its error, and EndScript is a normal end.
TEST_F(RunCommandTest, ScriptFilesRunAndReportTheirErrors) {
  const std::string ok = folder / "ok.vbs";
  // The script uses CRLF line endings, and the loop adds 1 through 4, so MsgBox prints "Total 10"
  // on standard output.
  test::WriteFile(ok, "Dim total\r\nFor i = 1 To 4: total = total + i: Next\r\nMsgBox \"Total \" & total\r\n");
  Result r = Run({"script", ok});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Total 10"), std::string::npos) << r.out;

  const std::string bad = folder / "bad.vbs";
  // This script uses plain LF endings; the error comes from its second line, which the report
  // names along with the column, the number and the text.
  test::WriteFile(bad, "x = 1\ny = x / 0\n");
  r = Run({"script", bad});
  EXPECT_EQ(r.status, 1);
  for (const char* part : {"Description: Division by zero", "Script Text: y = x / 0", "Error Number: 11",
                           "Line Number: 2", "Column Number: 1"}) {
    EXPECT_NE(r.err.find(part), std::string::npos) << part << " in " << r.err;
  }

  const std::string ended = folder / "ended.vbs";
  // EndScript stops the script with status 0, so the MsgBox after it never prints.
  test::WriteFile(ended, "MsgBox \"before\"\nEndScript\nMsgBox \"after\"\n");
  r = Run({"script", ended});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("before"), std::string::npos);
  EXPECT_EQ(r.out.find("after"), std::string::npos);

  const std::string asks = folder / "asks.vbs";  // no terminal: InputBox is refused, not hung
  test::WriteFile(asks, "name = InputBox(\"Name?\")\n");
  // A script that cannot be read is a file error (3), like a workbook that cannot be opened.
  EXPECT_EQ(Run({"script", asks}).status, 1);
  EXPECT_EQ(Run({"script", folder / "missing.vbs"}).status, 3);
}

// The memory a script's texts and arrays may hold comes from the setting ScriptMemoryLimit.
TEST_F(RunCommandTest, ScriptMemoryLimitComesFromTheSettings) {
  const std::string big = folder / "big.vbs";
  test::WriteFile(big, "s = Space(10000000)\nMsgBox \"made \" & Len(s)\n");  // 20 MB
  // With a limit of 16 MB, the 20 MB string cannot be built, and the failure is reported in the
  // five-part error format.
  test::WriteFile(folder / "preferences.ini", "[Settings]\nScriptMemoryLimit=16\n");
  Result r = Run({"script", big});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error Number: 7"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("more than 16 MB"), std::string::npos) << r.err;

  // A value that is not a number is warned about, with its accepted range, but does not stop the
  // run; the string is then built under a limit that allows it.
  test::WriteFile(folder / "preferences.ini", "[Settings]\nScriptMemoryLimit=lots\n");
  r = Run({"script", big});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("made 10000000"), std::string::npos);
  EXPECT_NE(r.err.find("ScriptMemoryLimit (\"lots\") is not a number of megabytes from 16 to 1048576"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// tallyframe convert keeps the results a file holds (TODAY() and what reads it among them)
// and calculates only what has none, unless --recalculate asks for all.
TEST_F(RunCommandTest, ConvertKeepsStoredResultsUnlessAskedToRecalculate) {
  embedded::Book model;
  embedded::Sheet& s = model.AddSheet("Dates");
  s.SetNumber(1, 1, 40000);
  // The final true stores 40000 as the cell's saved result, so a converter that does not
  // recalculate keeps that old date.
  s.SetFormula(1, 1, "=TODAY()", true);  // saved long ago
  s.SetNumber(2, 1, 40001);
  s.SetFormula(2, 1, "=A1+1", true);
  s.SetFormula(3, 1, "=2*3", false);     // no result in the file
  const std::string in = folder / "dates.xlsx";
  // fileLayer writes the model straight to a file, giving rows 1 and 2 saved results and row 3
  // none.
  ASSERT_TRUE(fileLayer.Save(model, in, {}).ok);
  // Reloads a converted file and reads column 1 of its first sheet at the given row.
  auto valueOf = [&](const std::string& path, std::int32_t row) {
    embedded::Book back;
    EXPECT_TRUE(fileLayer.Load(path, back, {}).ok);
    return back.SheetAt(0).Value(row, 1);
  };

  const std::string kept = folder / "kept.xlsx";
  Result r = Run({"convert", in, kept});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(valueOf(kept, 1), Variant(40000.0));
  EXPECT_EQ(valueOf(kept, 2), Variant(40001.0));
  // Row 3 had no saved result, so it is the only cell calculated: 2*3 gives 6.
  EXPECT_EQ(valueOf(kept, 3), Variant(6.0));

  const std::string fresh = folder / "fresh.xlsx";
  r = Run({"convert", in, fresh, "--recalculate"});
  ASSERT_EQ(r.status, 0) << r.err;
  // After a full recalculation, TODAY() returns a serial well above the stored 40000, and A2
  // follows it at that value plus 1.
  const double today = valueOf(fresh, 1).Number();
  EXPECT_GT(today, 45000.0);
  EXPECT_EQ(valueOf(fresh, 2), Variant(today + 1));
  EXPECT_NE(Run({"convert", "--help"}).out.find("--recalculate"), std::string::npos);
}

}  // namespace
}  // namespace tf

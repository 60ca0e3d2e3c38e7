// The clean-up, conversion, combine, fill and split commands run as a user runs them: on a
// saved workbook, through tallyframe run, with what they write read back from the saved file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/host/Range.h"
#include "apps/tallyframe/AppFixture.h"

namespace tf {
namespace {

using Result = test::ProgramResult;

// Before each test a fresh people.xlsx is written, so a test that edits it in place leaves nothing
// for the next one. Commands run on that file through Run, and the checks reopen whatever was
// written through SavedOf.
class TransformCommandsTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    people = runner.Path("people.xlsx");
    // Row 1 holds the headers and rows 2 to 4 the data. The name cells mix case and carry leading,
    // trailing and repeated blanks. The middle city is empty and the last joined value is not a
    // date, so each command finds both cells to change and cells to leave alone.
    WriteBook(people, "People",
              {{Variant("Name"), Variant("City"), Variant("Joined"), Variant("Score")},
               {Variant("  ann   LEE "), Variant("Lyon"), Variant("31/12/2023"), Variant(7.0)},
               {Variant("bob"), Variant(""), Variant("13/02/2024"), Variant(12.5)},
               {Variant("ÉLODIE durand"), Variant("Nice"), Variant("not a date"), Variant(3.0)}});
  }

  // One column of a saved workbook as read back for comparison. Index 0 of shown is the header
  // row.
  struct Saved {
    std::vector<std::string> shown;  // the column's cells as shown
    std::string format;              // the number format of its data rows ("" when they differ)
    std::string comment;             // the header's comment
  };

  // What a saved workbook's sheet holds in one column.
  Saved SavedOf(const std::string& path, const std::string& sheetName, std::int32_t col) {
    Saved s;
    s.shown = SavedColumn(path, sheetName, col);
    // A new application is created here and opens the file from disk, so the format and comment
    // checked are the ones that were actually saved.
    auto app = embedded::CreateEmbeddedApplication(Services());
    host::WorkbookPtr wb = app->OpenWorkbook(path);
    host::WorksheetPtr sheet = wb->FindWorksheet(sheetName);
    // With no such sheet the shown cells are still returned, but format and comment stay empty.
    if (!sheet) return s;
    // row2 is the last used row. When only the header is used (last below 2), no data range exists
    // and format stays empty.
    const std::int32_t last = sheet->UsedArea().row2;
    // Rows 2 through last of the one column form a single range. value_or turns an absent format
    // into the empty string.
    if (last >= 2) s.format = host::Range(sheet, host::Area{2, col, last, col}).NumberFormat().value_or("");
    // The comment is read from the header cell in row 1.
    if (auto c = sheet->GetComment(1, col)) s.comment = c->text;
    return s;
  }

  std::string people;

 private:
  // Points the reopening application's file I/O at the fixture's fileLayer, so it reads files
  // through the same layer as the rest of the fixture.
  embedded::EngineServices Services() {
    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    return services;
  }
};

TEST_F(TransformCommandsTest, CleanUpCommandsChangeTheSelectedTextsOfTheSavedFile) {
  struct Case {
    const char* command;
    std::vector<std::string> names;
  };
  // Expected column A after each command, header first. Only UpperCase changes the header, because
  // "Name" is already trimmed, single-spaced, proper-cased and alphabetic. ReplaceMultipleSpaces
  // turns each run of blanks into one blank but keeps a blank at each end. RemoveNonAlphabetic
  // drops the blanks and also the accented capital.
  const Case cases[] = {
      {"Trim", {"Name", "ann   LEE", "bob", "ÉLODIE durand"}},
      {"ReplaceMultipleSpaces", {"Name", " ann LEE ", "bob", "ÉLODIE durand"}},
      {"ProperCase", {"Name", "Ann   Lee", "Bob", "Élodie Durand"}},
      {"UpperCase", {"NAME", "  ANN   LEE ", "BOB", "ÉLODIE DURAND"}},
      {"RemoveNonAlphabetic", {"Name", "annLEE", "bob", "LODIEdurand"}},
  };
  // Each command writes its own output file, so one case's result is never read by another case's
  // checks.
  for (const Case& c : cases) {
    const std::string out = runner.Path(std::string(c.command) + ".xlsx");
    // Whole columns are selected: the command works on the used rows only.
    const Result r = Run({"run", people, c.command, "--select", "A:A,D:D", "-o", out});
    ASSERT_EQ(r.status, 0) << c.command << "\n" << r.err;
    EXPECT_EQ(SavedOf(out, "People", 1).shown, c.names) << c.command;
    const Saved scores = SavedOf(out, "People", 4);
    // Skipping the header, the three scores must come back unchanged.
    EXPECT_EQ(std::vector<std::string>(scores.shown.begin() + 1, scores.shown.end()),
              (std::vector<std::string>{"7", "12.5", "3"})) << c.command;
    // The numbers also keep the General format, which shows they were not rewritten as text.
    EXPECT_EQ(scores.format, "General") << c.command;
    // Outside the selection nothing moves.
    EXPECT_EQ(SavedOf(out, "People", 2).shown, (std::vector<std::string>{"City", "Lyon", "", "Nice"})) << c.command;
  }
  EXPECT_EQ(SavedOf(people, "People", 1).shown[1], "  ann   LEE ");  // the source file is untouched
}

TEST_F(TransformCommandsTest, TextValuesToDateTakesItsOrderFromTheAnswer) {
  const std::string out = runner.Path("dates.xlsx");
  // --answer gives the reply to the command's date-order prompt. Lowercase "dmy" is accepted here,
  // and uppercase "DMY" also passes the order check below.
  Result r = Run({"run", people, "TextValuesToDate", "--select", "C2:C4", "--answer", "dmy", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const Saved joined = SavedOf(out, "People", 3);
  // Read day-first, 31/12/2023 and 13/02/2024 become dates shown month-first without a leading
  // zero. The text that is not a date is left as it was.
  EXPECT_EQ(joined.shown, (std::vector<std::string>{"Joined", "12/31/2023", "2/13/2024", "not a date"}));

  // No answer, a wrong answer, two columns: refused, nothing saved.
  const std::string none = runner.Path("none.xlsx");
  // All three refused runs name the same output path, so that one file's absence proves none of
  // them saved.
  r = Run({"run", people, "TextValuesToDate", "--select", "C2:C4", "-o", none});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "no answer to")) << r.err;
  r = Run({"run", people, "TextValuesToDate", "--select", "C2:C4", "--answer", "DDD", "-o", none});
  EXPECT_EQ(r.status, 1);
  // The answer is checked against the six listed orders before the selection is looked at.
  EXPECT_TRUE(Has(r.err, "\"DDD\" is not a date order. Choose one of: MDY, DMY, YMD, MYD, DYM, YDM")) << r.err;
  // B2:C4 spans two columns and is refused even though the order is valid.
  r = Run({"run", people, "TextValuesToDate", "--select", "B2:C4", "--answer", "DMY", "-o", none});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "This feature requires a single column selection.")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(none));

  // --help exits 0 and prints the prompt's title and the --answer option.
  r = Run({"run", people, "TextValuesToDate", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "\"Select date format\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "--answer ORDER")) << r.out;
}

TEST_F(TransformCommandsTest, CombineColumnsAddsItsColumnWithItsComment) {
  const std::string out = runner.Path("combined.xlsx");
  // Setting the source list and pressing cmdAdd moves the chosen columns into the combine list.
  // cmdDone then writes the column using the separator set before it.
  const Result r = Run({"run", people, "CombineColumns", "--set", "lstColumns=Name,City,Score", "--press", "cmdAdd",
                        "--set", "txtSeparator=|", "--press", "cmdDone", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const Saved combined = SavedOf(out, "People", 5);
  // The new column lands in E, the first free one. Values are joined in list order, with leading
  // and trailing blanks kept. The empty city yields two separators side by side, and numbers are
  // joined as shown (7, 12.5).
  EXPECT_EQ(combined.shown,
            (std::vector<std::string>{"CombinedColumns", "  ann   LEE |Lyon|7", "bob||12.5", "ÉLODIE durand|Nice|3"}));
  EXPECT_EQ(combined.comment, "Tallyframe Combine Columns\nSeparator: |\nColumns: Name, City, Score");
  // The separator used is also stored in the preferences file.
  EXPECT_TRUE(Has(test::ProgramRunner::Read(runner.Preferences()), "CombineColumnSeparator=|"));

  // No columns were added, so cmdDone is refused. Because this run is --in-place, the check below
  // reads people itself to confirm column E stayed empty.
  const Result refused = Run({"run", people, "CombineColumns", "--press", "cmdDone", "--in-place"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Has(refused.err, "You did not select an item.")) << refused.err;
  EXPECT_EQ(SavedColumn(people, "People", 5), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(TransformCommandsTest, CombineColumnsRecordedAndReplayedGivesTheSameColumn) {
  // Recorded with a separator and an order other than the defaults, so a replay that lost
  // either would show.
  ASSERT_EQ(Run({"record", "Join"}).status, 0);
  const std::string recorded = runner.Path("recorded.xlsx");
  Result r = Run({"run", people, "CombineColumns", "--set", "lstColumns=Name,Score", "--press", "cmdAdd", "--press",
                  "cmdMoveUp", "--set", "txtSeparator=;", "--press", "cmdDone", "--record", "Join", "-o", recorded});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"record", "--stop", "Join"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Saved direct = SavedOf(recorded, "People", 5);
  ASSERT_EQ(direct.shown, (std::vector<std::string>{"CombinedColumns", "7;  ann   LEE ", "12.5;bob", "3;ÉLODIE durand"}));

  // Another separator stored as the preference: the macro must still use its own.
  ASSERT_EQ(Run({"run", people, "CombineColumns", "--set", "lstColumns=City", "--press", "cmdAdd", "--set",
                 "txtSeparator=+", "--press", "cmdDone", "-o", runner.Path("other.xlsx")}).status, 0);
  const std::string replayed = runner.Path("replayed.xlsx");
  // The replay runs on the untouched source file and writes a separate output.
  r = Run({"macro", people, "Join", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.err;
  const Saved again = SavedOf(replayed, "People", 5);
  EXPECT_EQ(again.shown, direct.shown);
  EXPECT_EQ(again.comment, direct.comment);
  EXPECT_EQ(again.comment, "Tallyframe Combine Columns\nSeparator: ;\nColumns: Score, Name");
  // Columns A to D of the replay equal the source, so the macro adds its column and changes
  // nothing else.
  for (std::int32_t col = 1; col <= 4; ++col) {
    EXPECT_EQ(SavedColumn(replayed, "People", col), SavedColumn(people, "People", col)) << col;
  }
}

TEST_F(TransformCommandsTest, FillCellsRefusesWhatItCannotFillAndFillsTheWholeSelection) {
  const std::string out = runner.Path("filled.xlsx");
  // Shared arguments for the incremental fill of E2:E4: start at 1, step 0.5.
  const std::vector<std::string> incremental = {"run", people, "FillCells", "--select", "E2:E4", "--set",
                                                "tabFill=Incremental", "--set", "txtIncStart=1", "--set",
                                                "txtIncrement=0.5"};
  std::vector<std::string> args = incremental;
  // A step below one with zero decimal places is refused, and no output file appears.
  args.insert(args.end(), {"--set", "txtIncDecs=0", "-o", out});
  Result r = Run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Your increment is less than one and requires that you specify more than zero decimal places"))
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(out));

  args = incremental;
  args.insert(args.end(), {"--set", "txtIncDecs=1", "-o", out});
  r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // The selection lies outside the used range: it is filled all the same.
  const Saved filled = SavedOf(out, "People", 5);
  // With one decimal place the three cells get 1.0, 1.5 and 2.0, and they share the format 0.0.
  EXPECT_EQ(filled.shown, (std::vector<std::string>{"", "1.0", "1.5", "2.0"}));
  EXPECT_EQ(filled.format, "0.0");

  r = Run({"run", people, "FillCells", "--select", "B2:B4", "--set", "tabFill=Fixed", "--set", "optFixed(2)=True",
           "--press", "cmdFill", "--in-place"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "You can only use the Replace option for date cells.")) << r.err;
  // Empty cells only: the one empty city is filled, the others stay.
  r = Run({"run", people, "FillCells", "--select", "B2:B4", "--set", "txtFixedText=Paris", "--in-place"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SavedColumn(people, "People", 2), (std::vector<std::string>{"City", "Lyon", "Paris", "Nice"}));
}

TEST_F(TransformCommandsTest, SplitColumnWritesItsColumnsAndRefusesABadName) {
  const std::string out = runner.Path("split.xlsx");
  // Two fills at once on Name: words up to a maximum of 2, and the left 3 characters. They write
  // columns E (Left), F (Word1) and G (Word2).
  Result r = Run({"run", people, "SplitColumn", "--set", "lstColumns=Name", "--set", "chkWords=1", "--set",
                  "txtWordMax=2", "--set", "chkLeft=1", "--set", "txtLeftN=3", "--press", "cmdDone", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const Saved left = SavedOf(out, "People", 5);
  // Left 3 counts the leading blanks, so the first name cell gives two blanks and one letter. A
  // three-letter name comes back whole.
  EXPECT_EQ(left.shown, (std::vector<std::string>{"Left", "  a", "bob", "ÉLO"}));
  EXPECT_EQ(left.comment, "Tallyframe Split Column\nLeft 3 characters of Name");
  const Saved word2 = SavedOf(out, "People", 7);
  EXPECT_EQ(word2.shown[0], "Word2");
  EXPECT_EQ(word2.comment, "Tallyframe Split Column\nWord 2 from Name");
  // Word splitting keeps the accented word intact and puts the second word in G.
  EXPECT_EQ(SavedOf(out, "People", 6).shown[3], "ÉLODIE");
  EXPECT_EQ(word2.shown[3], "durand");

  // A column name starting with a digit is refused before anything is written to column E of
  // people.
  r = Run({"run", people, "SplitColumn", "--set", "lstColumns=Name", "--set", "chkLeft=1", "--set", "txtLeft=1st",
           "--press", "cmdDone", "--in-place"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Column names should start with a letter and contain no spaces")) << r.err;
  EXPECT_EQ(SavedColumn(people, "People", 5), (std::vector<std::string>{"", "", "", ""}));

  r = Run({"run", people, "SplitColumn", "--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The help lists controls for options this test never sets, such as the middle and
  // word-delimiter settings.
  for (const char* control : {"chkLeft", "txtLeftN", "chkMid", "txtMidStart", "chkDow", "cmbWordDelim", "cmbWordDelimAlt"}) {
    EXPECT_TRUE(Has(r.out, control)) << control << "\n" << r.out;
  }
}

}  // namespace
}  // namespace tf

// Questions answered from the command line: --answer, --pick, --cancel-questions; a question
// with no answer and no terminal refused by name; wrong answers given the picker's message.

#include <string>
#include <vector>

#include "apps/tallyframe/AppFixture.h"

namespace tf {
namespace {

class AnswersTest : public test::AppTest {
 protected:
  // sales.xlsx with the sheet "Stats Sales" written by a first Stats run.
  std::string WithStatsSheet() {
    const std::string out = runner.Path("first.xlsx");
    const test::ProgramResult r = Run({"run", book, "Stats", "--set", "lstColumns=Amount", "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    return out;
  }
};

TEST_F(AnswersTest, AnOutputSheetPickIsAnsweredByPick) {
  const std::string out = WithStatsSheet();
  ASSERT_EQ(SavedSheets(out), (std::vector<std::string>{"Sales", "Stats Sales"}));
  struct Case {
    std::vector<std::string> picks;
    int status;
    std::vector<std::string> sheets;  // after the run (with --in-place on a copy)
    const char* says;                 // on standard error
    int blocks;                       // "ColumnName" rows in column A of "Stats Sales"
    bool refused;                     // a question was left without an answer
  };
  const Case cases[] = {
      // Appended below the first block.
      {{"--pick", "Stats Sales"}, 0, {"Sales", "Stats Sales"}, "  -> Stats Sales", 2, false},
      {{"--pick", "work.xlsx!Stats Sales"}, 0, {"Sales", "Stats Sales"}, "  -> work.xlsx!Stats Sales", 2, false},
      // '' takes the picker's default: a new sheet.
      {{"--pick", ""}, 0, {"Sales", "Stats Sales(1)", "Stats Sales"}, "  -> (default)", 1, false},  // after the source
      // A sheet that does not exist gets the picker's message; the next pick is taken.
      {{"--pick", "Nope", "--pick", "'Stats Sales'"}, 0, {"Sales", "Stats Sales"},
       "has no sheet \"Nope\" (sheets: Sales, Stats Sales)", 2, false},
      // No pick left: refused by name, nothing saved.
      {{"--pick", "Nope"}, 1, {"Sales", "Stats Sales"}, "no answer to \"The sheet to write to", 1, true},
      {{}, 1, {"Sales", "Stats Sales"}, "give --pick SHEET (--pick '' for a new sheet)", 1, true},
      // Cancelled: the command's cancel path, nothing saved, no refusal.
      {{"--cancel-questions"}, 1, {"Sales", "Stats Sales"}, "  -> Cancel", 1, false},
  };
  for (const Case& c : cases) {
    // Each case works on a fresh copy of the first run's workbook.
    const std::string copy = runner.Path("work.xlsx");
    test::ProgramRunner::Write(copy, test::ProgramRunner::Read(out));
    std::vector<std::string> args = {"run", copy, "Stats", "--sheet", "Sales", "--set", "lstColumns=Amount", "--set",
                                     "chkAppendOutputToSheet=1", "--in-place"};
    args.insert(args.end(), c.picks.begin(), c.picks.end());
    const test::ProgramResult r = Run(args);
    const std::string says = c.says;
    EXPECT_EQ(r.status, c.status) << says << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, says)) << says << "\n" << r.err;
    EXPECT_EQ(Has(r.err, "no answer to"), c.refused) << r.err;
    EXPECT_EQ(SavedSheets(copy), c.sheets) << says;
    int blocks = 0;
    for (const std::string& cell : SavedColumn(copy, "Stats Sales", 1)) blocks += cell == "ColumnName";
    EXPECT_EQ(blocks, c.blocks) << says;
  }
}

TEST_F(AnswersTest, AColourAnswerOfTheWrongKindGetsTheDialogsMessageAndTheNextAnswer) {
  ASSERT_EQ(Run({"run", book, "TagCells", "--select", "A2", "--in-place"}).status, 0);
  test::ProgramResult r = Run({"run", book, "FormatTaggedRows", "--press", "cmdForeground", "--answer", "red",
                               "--answer", "255", "--press", "cmdDone", "--in-place"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "\"red\" is not a colour number from 0 to 16777215")) << r.err;
  EXPECT_TRUE(Has(test::ProgramRunner::Read(runner.Preferences()), "FormatTaggedRowsForeground=255"));

  // No answer: refused by its prompt, the dialog's values are not stored.
  r = Run({"run", book, "FormatTaggedRows", "--press", "cmdBackground", "--press", "cmdDone"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "no answer to \"Colour number (0xBBGGRR as a decimal number)\": give --answer NUMBER")) << r.err;

  // An answer no question took is pointed out.
  r = Run({"run", book, "FindFirstTag", "--answer", "spare"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "1 --answer and 0 --pick not used")) << r.err;
}

TEST_F(AnswersTest, FlagsThatContradictEachOtherAreUsageErrors) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--cancel-questions", "--yes"}, {"--cancel-questions", "--answer", "1"},
        {"--pick", "Sales", "--cancel-questions"}}) {
    std::vector<std::string> args{"run", book, "DeleteTags"};
    args.insert(args.end(), extra.begin(), extra.end());
    const test::ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(Has(r.err, "--cancel-questions answers every question")) << r.err;
  }
}

TEST_F(AnswersTest, AScriptsInputBoxesTakeTheSameAnswers) {
  const std::string script = runner.Path("ask.vbs");
  test::ProgramRunner::Write(script,
                             "n = InputBox(\"How many?\", \"Count\", \"3\")\n"
                             "s = InputBox(\"Name?\")\n"
                             "MsgBox \"[\" & n & \"|\" & s & \"]\"\n");
  struct Case {
    std::vector<std::string> flags;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"--answer", "7", "--answer", "Ann"}, 0, "[7|Ann]"},
      {{"--answer", "", "--answer", "Ann"}, 0, "[3|Ann]"},  // an empty answer takes the default
      {{"--cancel-questions"}, 0, "[|]"},                     // a cancelled box gives ""
      {{"--answer", "7"}, 1, "'InputBox' asked \"Name?\" with no answer left: give --answer TEXT"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"script", script};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const test::ProgramResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.All();
    EXPECT_TRUE(Has(r.All(), c.says)) << r.All();
  }
}

}  // namespace
}  // namespace tf

// The command line as a new user meets it: help that never acts, usage per subcommand, what a
// run that saves nothing says, and Ctrl-C.

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/tallyframe/AppFixture.h"

namespace tf {
namespace {

using test::ProgramResult;

// Adds nothing to AppTest, so each test starts from the sales.xlsx that SetUp writes into the
// runner's scratch folder.
class CommandLineHelpTest : public test::AppTest {};

TEST_F(CommandLineHelpTest, HelpAndUsageAsPeopleExpect) {
  // One command line and what it must produce: out is matched as a prefix of standard output and
  // err as a substring of standard error.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // standard output begins with it ("" when it goes to standard error)
    const char* err;
  };
  // Status 0 cases print their usage on standard output. Status 2 cases are usage errors that
  // print on standard error, with nothing expected on standard output.
  const Case cases[] = {
      {{"--help"}, 0, "usage: tallyframe SUBCOMMAND [ARGS...]", ""},
      {{"-h"}, 0, "usage: tallyframe SUBCOMMAND [ARGS...]", ""},
      {{"help"}, 0, "usage: tallyframe SUBCOMMAND [ARGS...]", ""},
      {{"help", "run"}, 0, "usage: tallyframe run BOOK COMMANDLINE", ""},
      {{"run", "--help"}, 0, "usage: tallyframe run BOOK COMMANDLINE", ""},
      {{"prefs", "--help"}, 0, "usage: tallyframe prefs", ""},
      {{"info", "-h"}, 0, "usage: tallyframe info FILE", ""},
      {{"convert", "--help"}, 0, "usage: tallyframe convert IN OUT", ""},
      {{"menus", "--help"}, 0, "usage: tallyframe menus", ""},
      {{"commands", "--help"}, 0, "usage: tallyframe commands", ""},
      {{"quickstats", "--help"}, 0, "usage: tallyframe quickstats", ""},
      {{"script", "--help"}, 0, "usage: tallyframe script", ""},
      {{"help", "help"}, 0, "usage: tallyframe help", ""},
      {{}, 2, "", "usage: tallyframe SUBCOMMAND [ARGS...]"},
      {{"help", "nosuch"}, 2, "", "there is no subcommand \"nosuch\""},
      {{"nosuch"}, 2, "", "unknown subcommand \"nosuch\" (tallyframe --help lists them)"},
      {{"info"}, 2, "", "tallyframe info: give the file\nusage: tallyframe info FILE"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Run(c.args);
    // Labels failures by the first argument, or "(none)" for the bare invocation, whose args
    // vector is empty.
    const std::string shown = c.args.empty() ? std::string("(none)") : c.args[0];
    EXPECT_EQ(r.status, c.status) << shown << "\n" << r.All();
    // rfind with start 0 can only match at position 0, so this checks a prefix. An empty expected
    // out matches any output, so the error cases accept whatever standard output holds.
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << shown << "\n" << r.out;
    // An empty err always matches, because find of an empty string returns 0. Successful cases
    // therefore make no demand on standard error.
    EXPECT_TRUE(Has(r.err, c.err)) << shown << "\n" << r.err;
    // Every usage names all exit statuses, Ctrl-C's among them.
    if (c.status == 0) {
      // Only successful help output is checked for the status list. Error cases show their usage
      // on standard error and are not checked here.
      EXPECT_TRUE(Has(r.out, "130 cancelled (Ctrl-C)")) << shown;
    }
  }
}

TEST_F(CommandLineHelpTest, RunHelpDescribesAndNeverRuns) {
  // Tags rows 2 and 3 first, so DeleteTags would have rows to delete if the --help run below acted
  // despite --yes and --in-place.
  ASSERT_EQ(Run({"run", book, "TagCells", "--select", "A2:A3", "--in-place"}).status, 0);
  // Both snapshots are taken after the tagging run, so the comparisons at the end see only what
  // the help runs changed.
  const std::string before = test::ProgramRunner::Read(book);
  const std::string prefsBefore = test::ProgramRunner::Read(runner.Preferences());

  // --help wins over --yes and --in-place: the command is described, including the question it
  // would ask and the flags that answer it.
  ProgramResult r = Run({"run", book, "DeleteTags", "--help", "--yes", "--in-place"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "DeleteTags (Delete Tags): an action: it has no dialog")) << r.out;
  EXPECT_TRUE(Has(r.out, "questions it may ask:\n  \"This will delete all rows that are tagged. Would you like to "
                         "continue?\"\n      answer with --yes or --no\n")) << r.out;

  r = Run({"run", book, "Web", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "Opens Tallyframe's web site.")) << r.out;
  EXPECT_FALSE(Has(r.All(), "Open: "));  // the browser was not asked for

  r = Run({"run", book, "Preferences", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A dialog command's help names the form and lists its controls, each indented two spaces.
  EXPECT_TRUE(Has(r.out, "frmPreferences \"Options\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "  chkLogging ")) << r.out;

  r = Run({"run", book, "Stats", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A question that only appears under a setting names that setting and the --pick flag that
  // answers it.
  EXPECT_TRUE(Has(r.out, "\"Select Output Sheet\" (with --set chkAppendOutputToSheet=1)\n      answer with --pick")) << r.out;

  r = Run({"run", book, "ArrangeColumns", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "  txtOrder ")) << r.out;

  // Nothing was run, saved or recorded.
  EXPECT_EQ(test::ProgramRunner::Read(book), before);
  // Over five rows, column 4 still holds the header Tags and a + on rows 2 and 3, which DeleteTags
  // would have removed had it run.
  EXPECT_EQ(SavedColumn(book, "Sales", 4), (std::vector<std::string>{"Tags", "+", "+", "", ""}));
  EXPECT_EQ(test::ProgramRunner::Read(runner.Preferences()), prefsBefore);
}

TEST_F(CommandLineHelpTest, SetAndPressNeedADialog) {
  for (const char* flag : {"--set", "--press"}) {
    // TagCells has no dialog, so each flag is refused with usage status 2 before anything runs,
    // even with --in-place.
    const ProgramResult r = Run({"run", book, "TagCells", "--select", "A2", flag, "chkX=1", "--in-place"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(Has(r.err, "TagCells has no dialog, so --set and --press do not apply")) << r.err;
  }
  // Five empty cells, for the header and four data rows: column D never got a Tags header, so
  // TagCells did not run.
  EXPECT_EQ(SavedColumn(book, "Sales", 4), (std::vector<std::string>(5, "")));
}

TEST_F(CommandLineHelpTest, ARunThatChangesTheBookWithoutSavingSaysSo) {
  // With neither -o nor --in-place, the run succeeds but must warn that the changed book was not
  // saved, naming the full path that --in-place would write.
  ProgramResult r = Run({"run", book, "TagCells", "--select", "A2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "sales.xlsx changed but nothing was saved: add -o OUT.xlsx to save a copy, or --in-place "
                         "to save over " + book)) << r.err;
  r = Run({"run", book, "Cancel"});  // changes nothing: says nothing of saving
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Has(r.err, "nothing was saved")) << r.err;
  // Saving a copy with -o counts as saving, so there is no warning.
  r = Run({"run", book, "TagCells", "--select", "A2", "-o", runner.Path("tagged.xlsx")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Has(r.err, "nothing was saved")) << r.err;
}

TEST_F(CommandLineHelpTest, CtrlCCancelsWithItsOwnStatusAndSavesNothing) {
  // A file large enough that opening it takes a while.
  const std::string big = runner.Path("big.csv");
  {
    // Scoped so the stream is flushed and closed before the program reads the file.
    std::ofstream out(big);
    out << "Region,Vendor,Amount\n";
    // Rows alternate West and East and cycle the vendor and amount. For example, i = 1000 writes
    // West,V30,0, since 1000 % 97 is 30 and 1000 % 1000 is 0.
    for (int i = 0; i < 1500000; ++i) out << (i % 2 ? "East" : "West") << ",V" << i % 97 << ',' << i % 1000 << '\n';
  }
  const std::string before = test::ProgramRunner::Read(big);
  const test::ProgramRunner::Process p = runner.Start({"run", big, "TagCells", "--select", "A2", "--in-place"});
  // Once the program has started (its data folder is made at start-up), Ctrl-C.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls every 20 ms for at most 20 seconds. If the folder never appears, the signal is still
  // sent once the deadline passes.
  while (!std::filesystem::exists(runner.Path("data")) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A short extra wait so the signal arrives while the large file is being opened rather than
  // during start-up.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(p.pid, SIGINT);
  const ProgramResult r = runner.Wait(p);
  // 130 is the status that the usage lists for Ctrl-C.
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_TRUE(Has(r.err, "cancelled")) << r.err;  // the program's own words, not a kill by the signal
  // The file is byte-for-byte equal to the snapshot: despite --in-place, nothing was written back
  // after the cancel.
  EXPECT_TRUE(test::ProgramRunner::Read(big) == before);
}

}  // namespace
}  // namespace tf

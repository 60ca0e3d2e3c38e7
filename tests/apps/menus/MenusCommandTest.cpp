// tallyframe menus: the menus printed as a tree, and its exit statuses.

#include <gtest/gtest.h>

#include <string>

#include "apps/ProgramRunner.h"

namespace {

using tf::test::ProgramResult;

// Each test gets a fresh runner. Every Menus call rewrites the preferences and TALLYFRAME_HOME, so
// no call inherits settings from the one before.
class MenusCommand : public ::testing::Test {
 protected:
  // Runs "tallyframe menus" with the given settings written first, standard error with the
  // output.
  struct Outcome {
    int status = -1;
    std::string out;
  };
  // The preferences always start with a [Settings] header, followed by the given lines. An empty
  // home sets TALLYFRAME_HOME to an empty string.
  Outcome Menus(const std::string& args, const std::string& settings = "", const std::string& home = "") {
    tf::test::ProgramRunner::Write(runner.Preferences(), "[Settings]\n" + settings);
    runner.SetEnv("TALLYFRAME_HOME", home);
    std::vector<std::string> all{"menus"};
    std::string word;
    // The appended blank flushes the last word, and runs of blanks give no empty words: "--menu
    // Nope" gives {"menus", "--menu", "Nope"}.
    for (char c : args + " ") {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        all.push_back(word);
        word.clear();
      }
    }
    const ProgramResult r = runner.Run(all);
    // Both streams are joined, so the checks hold whichever stream the program writes a line to.
    return {r.status, r.out + r.err};
  }
  static bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

  tf::test::ProgramRunner runner;
  // dir_ refers to the runner's folder; runner is declared first, so it exists before this
  // reference is bound.
  const std::string& dir_ = runner.Folder();
};

TEST_F(MenusCommand, PrintsEveryMenuAsATree) {
  const Outcome r = Menus("");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "MainMenu: in \"Worksheet Menu Bar\" before \"&Window\"\n  &Tallyframe\n    &Analysis\n"));
  EXPECT_TRUE(Has(r.out, "\n      &Descriptive Statistics...                    Stats\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\n      ----\n      &Sort To New Sheet...                         Sort\n"));
  EXPECT_TRUE(Has(r.out, "\n      [ ] &Freeze Panes                             check,MainMenu,"));
  // With empty settings the Toolbar preference is off, so the toolbar is reported as not made,
  // with the reason.
  EXPECT_TRUE(Has(r.out, "\nShortCutToolbarMenu: toolbar \"Tallyframe\" not made (the preference Toolbar is off)\n"));
  EXPECT_TRUE(Has(r.out, "\nCellMenu: in \"Cell\" before \"Cu&t\"\n"));
  EXPECT_TRUE(Has(r.out, "\nColumnMenu: in \"Column\" before \"Cu&t\"\n"));
  EXPECT_FALSE(Has(r.out, "(hidden)"));
}

TEST_F(MenusCommand, FollowsThePreferences) {
  // The menu name is given in lower case, and Toolbar=1 makes the toolbar exist, so it is printed.
  const Outcome r = Menus("--menu shortcuttoolbarmenu --icons", "Toolbar=1\nDisableAccelerator=1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "ShortCutToolbarMenu: toolbar \"Tallyframe\"\n  Tallyframe\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\n  &Descriptive Statistics... #226"));
  EXPECT_FALSE(Has(r.out, "MainMenu"));

  // AnchorMenu moves the main menu to before &Help in place of the default &Window.
  const Outcome placed = Menus("--menu MainMenu", "AnchorMenu=Worksheet Menu Bar,&Help\n");
  EXPECT_TRUE(Has(placed.out, "MainMenu: in \"Worksheet Menu Bar\" before \"&Help\"\n")) << placed.out;
}

// 0 for help, 2 for an unknown menu or option, 3 when TALLYFRAME_HOME names a folder that does not
// exist and so cannot be read.
TEST_F(MenusCommand, ExitStatuses) {
  EXPECT_EQ(Menus("--help").status, 0);
  const Outcome unknown = Menus("--menu Nope");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(Has(unknown.out, "there is no menu \"Nope\" (the menus are MainMenu, ShortCutToolbarMenu, CellMenu, ColumnMenu)"));
  EXPECT_EQ(Menus("--colour").status, 2);
  const Outcome missing = Menus("", "", dir_ + "/no-program-folder");
  EXPECT_EQ(missing.status, 3);
  EXPECT_TRUE(Has(missing.out, "could not be read")) << missing.out;
}

TEST_F(MenusCommand, BarsListTheHostsOwnControlsToo) {
  const Outcome r = Menus("--bars");
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "Worksheet Menu Bar\n  &File\n    &New...\n"));
  EXPECT_TRUE(Has(r.out, "\nCell\n  &Tallyframe\n"));
}

}  // namespace

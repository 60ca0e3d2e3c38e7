// tallyframe menus: the menus printed as a tree, and its exit statuses.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestPaths.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

class MenusCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tf-menus-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the program with scratch preferences (the given settings written first); standard
  // error goes to the output too.
  Outcome Menus(const std::string& args, const std::string& settings = "", const std::string& home = "") {
    std::ofstream(dir_ + "/user.ini") << "[Settings]\n" << settings;
    std::string command = "TALLYFRAME_CONFIG=" + dir_ + "/user.ini TALLYFRAME_MACHINE_CONFIG=" + dir_ +
                          "/machine.ini TALLYFRAME_DATA=" + dir_ + "/data ";
    if (!home.empty()) command += "TALLYFRAME_HOME=" + home + " ";
    command += std::string(tf::test::ProgramPath()) + " menus " + args + " 2>&1";
    Outcome r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }
  static bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

  std::string dir_;
};

TEST_F(MenusCommand, PrintsEveryMenuAsATree) {
  const Outcome r = Menus("");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "MainMenu: in \"Worksheet Menu Bar\" before \"&Window\"\n  &Tallyframe\n    &Analysis\n"));
  EXPECT_TRUE(Has(r.out, "\n      &Descriptive Statistics...                    Stats\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\n      ----\n      &Sort To New Sheet...                         Sort\n"));
  EXPECT_TRUE(Has(r.out, "\n      [ ] &Freeze Panes                             check,MainMenu,"));
  EXPECT_TRUE(Has(r.out, "\nShortCutToolbarMenu: toolbar \"Tallyframe\" not made (the preference Toolbar is off)\n"));
  EXPECT_TRUE(Has(r.out, "\nCellMenu: in \"Cell\" before \"Cu&t\"\n"));
  EXPECT_TRUE(Has(r.out, "\nColumnMenu: in \"Column\" before \"Cu&t\"\n"));
  EXPECT_FALSE(Has(r.out, "(hidden)"));
}

TEST_F(MenusCommand, FollowsThePreferences) {
  const Outcome r = Menus("--menu shortcuttoolbarmenu --icons", "Toolbar=1\nDisableAccelerator=1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "ShortCutToolbarMenu: toolbar \"Tallyframe\"\n  Tallyframe\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\n  &Descriptive Statistics... #226"));
  EXPECT_FALSE(Has(r.out, "MainMenu"));

  const Outcome placed = Menus("--menu MainMenu", "AnchorMenu=Worksheet Menu Bar,&Help\n");
  EXPECT_TRUE(Has(placed.out, "MainMenu: in \"Worksheet Menu Bar\" before \"&Help\"\n")) << placed.out;
}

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

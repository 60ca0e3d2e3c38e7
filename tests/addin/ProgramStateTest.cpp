/*
 * Checks how ProgramState is filled. Prepare takes the program, data and temp folders from
 * environment variables, and the switches and date format from saved user settings. It builds the
 * log, template and help paths from those folders and from the language suffix that ApplyLanguage
 * sets. ResolveDataFolder and ChooseProgramFolder decide the two folders. EnvVar overrides an
 * environment variable only for its own scope.
 */
#include "addin/ProgramState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "addin/ProgramFolders.h"
#include "addin/TestSupport.h"
#include "addin/modPerUser.h"
#include "TestPaths.h"

namespace tf {
namespace {

using test::EnvVar;

// Settings saved here come back through Prepare: Logging "1" reads as true, WarnOnRevert "0" as
// false, and CommentLogging, never saved, as false.
TEST(ProgramState, PrepareFillsFoldersSwitchesAndPaths) {
  test::ScratchPreferences prefs;
  test::TempFolder dir;
  EnvVar home("TALLYFRAME_HOME", dir / "program");
  EnvVar data("TALLYFRAME_DATA", dir / "data/Tallyframe");
  EnvVar tmp("TMPDIR", dir / "tmp");
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "Logging", "1"));
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "WarnOnRevert", "0"));
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "DateFormat", "yyyy-mm-dd"));

  ProgramState state;
  state.Prepare();
  EXPECT_TRUE(state.bLogging);
  EXPECT_FALSE(state.bCommentLogging);
  EXPECT_FALSE(state.bWarnOnRevert);
  EXPECT_EQ(state.sProgramFolder, dir / "program");
  EXPECT_EQ(state.sDataFolder, dir / "data/Tallyframe");
  EXPECT_TRUE(std::filesystem::is_directory(state.sDataFolder));  // created when missing
  EXPECT_EQ(state.sLogFile, dir / "data/Tallyframe/TallyframeLog.txt");
  EXPECT_EQ(state.sTempFolder, dir / "tmp");
  EXPECT_EQ(state.sDateFormat, "yyyy-mm-dd");
  EXPECT_FALSE(state.bDevelopmentMode);
  EXPECT_FALSE(state.bAuditTestsPresent);
  EXPECT_TRUE(state.bNoDialogOpen);
  EXPECT_EQ(state.sLanguageSuffix, "");
  // With an empty language suffix the file names are the plain "tally" names. The workbook sits in
  // the program folder and the data file in the data folder.
  EXPECT_EQ(state.sTemplatesWorkbook, dir / "program/tallyTemplates.xlsx");
  EXPECT_EQ(state.sTemplatesDataFile, dir / "data/Tallyframe/tallyTemplates.dat");
  EXPECT_EQ(state.sMsgBoxTitle, "Tallyframe For Excel");
}

// The code is stored upper case as sLanguage and lower case as the suffix. The suffix goes right
// after "tally" in each file name, as in "tallyfrTemplates.xlsx".
TEST(ProgramState, LanguageGivesSuffixAndFileNames) {
  ProgramState state;
  state.sProgramFolder = "/opt/tf";
  state.sDataFolder = "/home/u/Documents/Tallyframe";
  state.ApplyLanguage("fr", "Tallyframe pour Excel");
  EXPECT_EQ(state.sLanguage, "FR");
  EXPECT_EQ(state.sLanguageSuffix, "fr");
  EXPECT_EQ(state.sTemplatesWorkbook, "/opt/tf/tallyfrTemplates.xlsx");
  EXPECT_EQ(state.sTemplatesDataFile, "/home/u/Documents/Tallyframe/tallyfrTemplates.dat");
  EXPECT_EQ(state.sHelpFile, "/opt/tf/tallyfrHelp");
  EXPECT_EQ(state.sMsgBoxTitle, "Tallyframe pour Excel");
  // A code that would reach outside the program folder is not a language.
  for (const char* bad : {"../../etc/x", "fr/..", "", "a b", "ABCDEFGHIJKLMNOPQ"}) {
    // Each rejected code resets the suffix and the file names to the plain ones; the first
    // rejected code comes right after "fr" was applied.
    state.ApplyLanguage(bad, "t");
    EXPECT_EQ(state.sLanguageSuffix, "") << bad;
    EXPECT_EQ(state.sTemplatesWorkbook, "/opt/tf/tallyTemplates.xlsx") << bad;
  }
}

// The order shown here: XDG_DOCUMENTS_DIR while it is set; then the XDG_DOCUMENTS_DIR line of
// user-dirs.dirs under XDG_CONFIG_HOME, with $HOME expanded; otherwise HOME/Documents.
// TALLYFRAME_DATA is empty, so it does not decide.
TEST(ProgramFolders, DataFolderFollowsTheDocumentsFolder) {
  test::TempFolder dir;
  EnvVar noData("TALLYFRAME_DATA", "");
  EnvVar home("HOME", dir.Path());
  EnvVar config("XDG_CONFIG_HOME", dir / "config");
  {
    EnvVar docs("XDG_DOCUMENTS_DIR", dir / "Docs");
    EXPECT_EQ(ResolveDataFolder(), dir / "Docs/Tallyframe");
  }
  EnvVar noDocs("XDG_DOCUMENTS_DIR", "");
  // No user-dirs.dirs file exists yet, so the fallback to HOME/Documents applies.
  EXPECT_EQ(ResolveDataFolder(), dir / "Documents/Tallyframe");
  std::filesystem::create_directories(dir / "config");
  test::WriteFile(dir / "config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(ResolveDataFolder(), dir / "Dokumente/Tallyframe");
}

TEST(ProgramFolders, AnInstalledProgramNeverTakesABuildTreesDataFolder) {
  test::TempFolder dir;
  for (const char* folder : {"build/data", "build/apps/tallyframe", "opt/bin", "usr/share/tallyframe",
                             "usr/bin", "home/program", "buildtree2/data"}) {
    std::filesystem::create_directories(dir / folder);
  }
  ProgramFolderSources base;
  base.buildTree = dir / "build";
  base.buildProgramFolder = dir / "build/data";
  base.installProgramFolder = dir / "prefix/share/tallyframe";
  struct Case {
    const char* what;
    std::string home, executable, expected;
  };
  // The "buildtree2" case shows that the build tree is matched as a folder, not as text at the
  // start of the executable's path.
  const Case cases[] = {
      {"run from its build tree", "", dir / "build/apps/tallyframe/tallyframe", dir / "build/data"},
      {"installed beside its share folder", "", dir / "usr/bin/tallyframe", dir / "usr/share/tallyframe"},
      {"installed elsewhere while the build tree exists", "", dir / "opt/bin/tallyframe",
       dir / "prefix/share/tallyframe"},
      {"a tree whose name only starts like the build tree", "", dir / "buildtree2/tallyframe",
       dir / "prefix/share/tallyframe"},
      {"executable unknown", "", "", dir / "prefix/share/tallyframe"},
      {"TALLYFRAME_HOME first", dir / "home/program", dir / "build/apps/tallyframe/tallyframe",
       dir / "home/program"},
  };
  for (const Case& c : cases) {
    // Each case sets only home and executable on a copy of base, so the cases cannot affect each
    // other.
    ProgramFolderSources sources = base;
    sources.home = c.home;
    sources.executable = c.executable;
    EXPECT_EQ(ChooseProgramFolder(sources), c.expected) << c.what;
  }
  // A build tree without its data folder is no program folder.
  std::filesystem::remove_all(dir / "build/data");
  ProgramFolderSources sources = base;
  sources.executable = dir / "build/apps/tallyframe/tallyframe";
  EXPECT_EQ(ChooseProgramFolder(sources), dir / "prefix/share/tallyframe");
}

// Run from the build tree with TALLYFRAME_HOME empty, the program folder resolves to the build's
// data folder, and that folder must hold tally.dat.
TEST(ProgramFolders, ProgramFolderOfABuildTreeHoldsTheResourceFile) {
  EnvVar noHome("TALLYFRAME_HOME", "");
  const std::string folder = ResolveProgramFolder();
  EXPECT_EQ(folder, std::string(tf::test::BinaryDir()) + "/data");
  EXPECT_TRUE(std::filesystem::exists(folder + "/tally.dat"));
}

}  // namespace
}  // namespace tf

/*
 * Tests modPerUser's settings: the getters' defaults with empty stores, the checking of values
 * given for preference keys, the lenient reading of stored text, the machine store as a fallback
 * beneath the user store, the StatusFrequency and ToolbarPosition mappings, and how the store file
 * paths are found from the environment. The PerUser fixture's ScratchPreferences points both store
 * files into a fresh scratch folder, so each of those tests starts with nothing stored. Values are
 * written with SaveUserSetting or SaveMachineSetting and read back through the typed getters.
 */
#include "addin/modPerUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "addin/PreferenceKeys.h"
#include "addin/PreferencesStore.h"
#include "addin/ProgramFolders.h"
#include "addin/TestSupport.h"
#include "base/DateSerial.h"
#include "base/Text.h"

namespace tf {
namespace {

namespace mp = modPerUser;

class PerUser : public ::testing::Test {
 protected:
  test::ScratchPreferences prefs;
};

TEST_F(PerUser, EveryGetterHasItsDefaultWhenNothingIsStored) {
  struct Case {
    const char* key;
    std::function<std::string()> get;
    std::string expected;
  };
  // These adapters turn bool, int and string getters into functions that return strings, so one
  // table can compare them all; flags read as "on" or "off".
  auto flag = [](bool (*f)()) { return [f] { return std::string(f() ? "on" : "off"); }; };
  auto whole = [](int (*f)()) { return [f] { return std::to_string(f()); }; };
  auto text = [](std::string (*f)()) { return [f] { return f(); }; };
  // TagColumnFontSize and LastAutoUpdate return doubles, so both sides go through std::to_string
  // to format alike. The default folder path comes from HomeFolder() at run time.
  const std::vector<Case> cases = {
      {"Logging", flag(mp::Logging), "off"},
      {"CommentLogging", flag(mp::CommentLogging), "off"},
      {"TagEntireRow", flag(mp::TagEntireRow), "off"},
      {"WarnOnRevert", flag(mp::WarnOnRevert), "on"},
      {"DoubleClickSorts", flag(mp::DoubleClickSorts), "on"},
      {"DoubleClickTags", flag(mp::DoubleClickTags), "off"},
      {"DisableAccelerator", flag(mp::DisableAccelerator), "off"},
      {"ExtendedMenus", flag(mp::ExtendedMenus), "on"},
      {"Toolbar", flag(mp::Toolbar), "off"},
      {"ToolbarAlignment", whole(mp::ToolbarAlignment), "0"},
      {"AnchorMenu", text(mp::AnchorMenu), "Worksheet Menu Bar,&Window"},
      {"AnchorMenuIndex", whole(mp::AnchorMenuIndex), "7"},
      {"BindMenu", flag(mp::BindMenu), "off"},
      {"IndexExtra", flag(mp::IndexExtra), "on"},
      {"Language", text(mp::Language), "EN"},
      {"AlwaysOnTop", flag(mp::AlwaysOnTop), "off"},
      {"DateFormat", text(mp::DateFormat), ""},
      {"TemplatesLoaded", whole(mp::TemplatesLoaded), "0"},
      {"StatusFrequency", whole(mp::StatusFrequencySetting), "50"},
      {"TaggedInteriorColorIndex", whole(mp::TaggedInteriorColorIndex), "37"},
      {"UnTaggedInteriorColorIndex", whole(mp::UnTaggedInteriorColorIndex), "2"},
      {"TaggedFontColorIndex", whole(mp::TaggedFontColorIndex), "1"},
      {"UnTaggedFontColorIndex", whole(mp::UnTaggedFontColorIndex), "1"},
      {"TaggedFontWeight", whole(mp::TaggedFontWeight), "1"},
      {"UnTaggedFontWeight", whole(mp::UnTaggedFontWeight), "0"},
      {"TagColumnName", text(mp::TagColumnName), "Tags"},
      {"TagColumnIndicator", text(mp::TagColumnIndicator), "+"},
      {"TagColumnFontFace", text(mp::TagColumnFontFace), "Arial"},
      {"TagColumnFontSize", [] { return std::to_string(mp::TagColumnFontSize()); }, std::to_string(10.0)},
      {"TagColumnFontBold", flag(mp::TagColumnFontBold), "on"},
      {"TagColumnFontItalic", flag(mp::TagColumnFontItalic), "off"},
      {"TagColumnFontUnderline", flag(mp::TagColumnFontUnderline), "off"},
      {"AutoUpdate", flag(mp::AutoUpdate), "off"},
      {"UpdateAddress", text(mp::UpdateAddress), ""},
      {"LastAutoUpdate", [] { return std::to_string(mp::LastAutoUpdate()); }, std::to_string(0.0)},
      {"Installed", text(mp::Installed), ""},
      {"SelectionNavigator", flag(mp::SelectionNavigator), "off"},
      {"WorkbookNavigator", flag(mp::WorkbookNavigator), "off"},
      {"Shortcuts", flag(mp::Shortcuts), "off"},
      {"WorkbookHistory", flag(mp::WorkbookHistory), "off"},
      {"ShortcutsAlwaysOnTop", flag(mp::ShortcutsAlwaysOnTop), "on"},
      {"ShortcutsAutoShrink", flag(mp::ShortcutsAutoShrink), "off"},
      {"LastFolderListPath", text(mp::LastFolderListPath), HomeFolder()},
      {"LastFolderListMask", text(mp::LastFolderListMask), "*.*"},
      {"LastFolderListFoldersOnly", flag(mp::LastFolderListFoldersOnly), "off"},
      {"LastFolderListIncludeSubFolders", flag(mp::LastFolderListIncludeSubFolders), "off"},
      {"LastFolderListAppendOutputToSheet", flag(mp::LastFolderListAppendOutputToSheet), "off"},
      {"LastFolderListTabular", flag(mp::LastFolderListTabular), "off"},
      {"affid", text(mp::Affid), ""},
      {"ScriptMemoryLimit", text(mp::ScriptMemoryLimit), "1024"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.get(), c.expected) << c.key;
  EXPECT_EQ(mp::WorkbookHistoryMax(), 256);

  // The keys the command line's "prefs" offers carry the getters' defaults: storing the listed
  // default changes no getter's answer, and every such key has its getter here.
  for (const PreferenceKey& k : PreferenceKeys()) {
    // Only "Settings" keys are matched to getters; a key such as "WorkbookHistory.max" is checked
    // on its own below.
    if (std::string_view(k.section) != "Settings") continue;
    // The match ignores case; the ASSERT stops the test when a listed key has no getter in the
    // table.
    const auto c = std::find_if(cases.begin(), cases.end(), [&](const Case& x) { return EqualsNoCase(x.key, k.key); });
    ASSERT_NE(c, cases.end()) << k.key;
    // Stores pile up over the loop, so every getter here must still give its default with all the
    // listed defaults stored at once.
    ASSERT_TRUE(mp::SaveUserSetting("Settings", k.key, k.defaultValue));
    EXPECT_EQ(c->get(), c->expected) << k.key;
  }
  ASSERT_TRUE(mp::SaveUserSetting("WorkbookHistory", "max", FindPreferenceKey("WorkbookHistory.max")->defaultValue));
  EXPECT_EQ(mp::WorkbookHistoryMax(), 256);
}

TEST_F(PerUser, PreferenceValuesAreCheckedAsTheirTypeWants) {
  struct Case {
    const char* key;
    const char* given;
    const char* stored;  // nullptr: refused
  };
  // Logging takes words or 0/1 and stores "1" or "0", but refuses "2", while Shortcuts stores the
  // word "True". Weights above 1000, a StatusFrequency of 0 or one out of range, and a blank tag
  // column name are refused; an empty DateFormat is kept.
  const Case cases[] = {
      {"Logging", "True", "1"},     {"Logging", "off", "0"},         {"Logging", "2", nullptr},
      {"TaggedFontWeight", "700", "700"}, {"TaggedFontWeight", "1001", nullptr}, {"TagColumnFontSize", "10.5", "10.5"},
      {"StatusFrequency", "0", nullptr}, {"StatusFrequency", "1e999", nullptr}, {"TagColumnName", "  ", nullptr},
      {"DateFormat", "", ""},       {"Shortcuts", "true", "True"},   {"WorkbookHistory.max", "-1", nullptr},
  };
  for (const Case& c : cases) {
    const PreferenceKey* key = FindPreferenceKey(c.key);
    ASSERT_NE(key, nullptr) << c.key;
    std::string problem;
    const std::optional<std::string> v = CheckPreferenceValue(*key, c.given, problem);
    if (c.stored) {
      // value_or puts the refusal reason into the failure output instead of an empty optional.
      EXPECT_EQ(v.value_or("(refused: " + problem + ")"), c.stored) << c.key << " " << c.given;
    } else {
      EXPECT_FALSE(v.has_value()) << c.key << " " << c.given;
      EXPECT_FALSE(problem.empty());
    }
  }
  // Lookups ignore case and give the same entry; an unknown name gives nullptr.
  EXPECT_EQ(FindPreferenceKey("stratify.autoincrement"), FindPreferenceKey("Stratify.AutoIncrement"));
  EXPECT_EQ(FindPreferenceKey("Nope"), nullptr);
}

TEST_F(PerUser, StoredValuesConvertLenientlyToTheirTypes) {
  struct Case {
    const char* key;
    const char* stored;
    std::function<std::string()> get;
    std::string expected;
  };
  auto flag = [](bool (*f)()) { return [f] { return std::string(f() ? "on" : "off"); }; };
  auto whole = [](int (*f)()) { return [f] { return std::to_string(f()); }; };
  // Traced: Logging is on for 1 and -1, and "no" reads as 0. TagEntireRow counts any nonzero
  // value, but IndexExtra and AlwaysOnTop need exactly 1. "2.5" rounds half to even, to 2, and a
  // number too large for an int is clamped to 2147483647.
  const std::vector<Case> cases = {
      {"Logging", "1", flag(mp::Logging), "on"},
      {"Logging", "-1", flag(mp::Logging), "on"},
      {"Logging", "0", flag(mp::Logging), "off"},
      {"WarnOnRevert", "no", flag(mp::WarnOnRevert), "off"},  // not a number reads as 0
      {"TagEntireRow", "2", flag(mp::TagEntireRow), "on"},
      {"IndexExtra", "2", flag(mp::IndexExtra), "off"},        // on only for exactly 1
      {"AlwaysOnTop", "2", flag(mp::AlwaysOnTop), "off"},
      {"AlwaysOnTop", "1", flag(mp::AlwaysOnTop), "on"},
      {"TaggedInteriorColorIndex", "6", whole(mp::TaggedInteriorColorIndex), "6"},
      {"TaggedInteriorColorIndex", "yellow", whole(mp::TaggedInteriorColorIndex), "0"},
      {"TaggedFontWeight", "2.5", whole(mp::TaggedFontWeight), "2"},  // half to even
      {"TaggedFontWeight", "99999999999", whole(mp::TaggedFontWeight), std::to_string(2147483647)},
      {"Shortcuts", "True", flag(mp::Shortcuts), "on"},
      {"Shortcuts", "true", flag(mp::Shortcuts), "off"},  // compared with "True" exactly
      {"Shortcuts", "1", flag(mp::Shortcuts), "off"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same user key, so a later case for a key replaces the one before
    // it.
    ASSERT_TRUE(mp::SaveUserSetting("Settings", c.key, c.stored));
    EXPECT_EQ(c.get(), c.expected) << c.key << "=" << c.stored;
  }
  ASSERT_TRUE(mp::SaveUserSetting("Settings", "LastAutoUpdate", "not a date"));
  // Text that is not a date reads as today's serial.
  EXPECT_EQ(mp::LastAutoUpdate(), TodaySerial());
  ASSERT_TRUE(mp::SaveToolWindowOpen("WorkbookHistory", true));
  // The window name is the key under "Settings", and the value is the exact "True" that Shortcuts
  // compares with.
  EXPECT_EQ(mp::GetUserSetting("Settings", "WorkbookHistory", ""), "True");
}

TEST_F(PerUser, MachineDefaultAppliesOnlyWhereTheUserHasNoValue) {
  ASSERT_TRUE(mp::SaveMachineSetting("Settings", "Language", "FR"));
  // With no user value, the machine value is used.
  EXPECT_EQ(mp::Language(), "FR");
  // An empty user value is a value, not a missing key.
  ASSERT_TRUE(mp::SaveUserSetting("Settings", "affid", ""));
  ASSERT_TRUE(mp::SaveMachineSetting("Settings", "affid", "machine-affiliate"));
  EXPECT_EQ(mp::Affid(), "");
  ASSERT_TRUE(mp::SaveUserSetting("Settings", "Language", "EN"));
  EXPECT_EQ(mp::Language(), "EN");
  // Only keys that allow a machine default look at it.
  ASSERT_TRUE(mp::SaveMachineSetting("Settings", "TagColumnName", "Machine"));
  // TagColumnName ignores the machine store and keeps the default "Tags".
  EXPECT_EQ(mp::TagColumnName(), "Tags");
  // Taking the user's own choice away brings the machine default back.
  ASSERT_TRUE(mp::DeleteUserSetting("Settings", "Language"));
  // Deleting removes the key, unlike storing "" as in the affid case, so the machine value shows
  // again.
  EXPECT_EQ(mp::Language(), "FR");
}

TEST_F(PerUser, MachineWideFailureIsReportedNotFatal) {
  // The machine-wide file lives where we cannot write: a file stands where its folder should be.
  test::WriteFile(prefs.Folder() / "machine", "not a folder");
  // The file named "machine" blocks the folder the machine store needs. The save returns false
  // instead of throwing, and Language stays at its default "EN".
  EXPECT_FALSE(mp::SaveMachineSetting("Settings", "Language", "FR"));
  EXPECT_EQ(mp::Language(), "EN");
}

TEST_F(PerUser, StatusFrequencyFollowsTheRowCountAndRemembersTheStoredValue) {
  // With nothing stored, the row count picks the interval: up to 50 rows gives 1, up to 500 gives
  // 10, up to 2500 gives 50, and more gives 100.
  const std::vector<std::pair<long long, int>> borders = {{1, 1},    {50, 1},    {51, 10},  {500, 10},
                                                          {501, 50}, {2500, 50}, {2501, 100}, {1000000, 100}};
  for (const auto& [rows, expected] : borders) EXPECT_EQ(mp::StatusFrequency(rows), expected) << rows;

  ASSERT_TRUE(mp::SaveUserSetting("Settings", "StatusFrequency", "25"));
  EXPECT_EQ(mp::StatusFrequency(0), 25);
  ASSERT_TRUE(mp::SaveUserSetting("Settings", "StatusFrequency", "75"));
  // Once 25 has been read, storing 75 changes nothing, and a negative row count also gets 25.
  EXPECT_EQ(mp::StatusFrequency(), 25);  // read once, kept for the run
  EXPECT_EQ(mp::StatusFrequency(-3), 25);
}

TEST_F(PerUser, StatusFrequencyNeverGivesAnIntervalBelowOne) {
  ASSERT_TRUE(mp::SaveUserSetting("Settings", "StatusFrequency", "0"));
  // A stored 0 is not used as an interval; the call gives 50, the StatusFrequency default in the
  // table above.
  EXPECT_EQ(mp::StatusFrequency(0), 50);
}

TEST_F(PerUser, ToolbarAlignmentMapsToTheHostBarPosition) {
  // Stored 0 to 4 map to 1, 3, 0, 2 and 4; any other value, such as 9, maps like 0.
  const std::vector<std::pair<const char*, int>> cases = {{"0", 1}, {"1", 3}, {"2", 0}, {"3", 2}, {"4", 4}, {"9", 1}};
  for (const auto& [stored, position] : cases) {
    ASSERT_TRUE(mp::SaveUserSetting("Settings", "ToolbarAlignment", stored));
    EXPECT_EQ(mp::ToolbarPosition(), position) << stored;
  }
}

TEST(PerUserFiles, StoreFilesFollowTheEnvironment) {
  {
    // A set variable is used as the store path, exactly as written.
    test::EnvVar user("TALLYFRAME_CONFIG", "/x/user.ini");
    test::EnvVar machine("TALLYFRAME_MACHINE_CONFIG", "/x/machine.ini");
    EXPECT_EQ(mp::DefaultUserStoreFile(), "/x/user.ini");
    EXPECT_EQ(mp::DefaultMachineStoreFile(), "/x/machine.ini");
  }
  // Empty values count as unset, so the XDG variables decide: the user file goes under
  // XDG_CONFIG_HOME/tallyframe.
  test::EnvVar noUser("TALLYFRAME_CONFIG", "");
  test::EnvVar noMachine("TALLYFRAME_MACHINE_CONFIG", "");
  test::EnvVar config("XDG_CONFIG_HOME", "/cfg");
  test::EnvVar dirs("XDG_CONFIG_DIRS", "relative:/nowhere-a:/nowhere-b");
  EXPECT_EQ(mp::DefaultUserStoreFile(), "/cfg/tallyframe/preferences.ini");
  // The relative entry is skipped; when no listed folder has the file, the first absolute entry is
  // used.
  EXPECT_EQ(mp::DefaultMachineStoreFile(), "/nowhere-a/tallyframe/preferences.ini");
  test::TempFolder dir;
  std::filesystem::create_directories(dir / "b/tallyframe");
  test::WriteFile(dir / "b/tallyframe/preferences.ini", "[Settings]\n");
  // A later entry that has the file wins over an earlier one that lacks it. EnvVar objects are
  // destroyed in reverse order, so this one first restores the value dirs set, and dirs then
  // restores the original.
  test::EnvVar found("XDG_CONFIG_DIRS", "/nowhere-a:" + (dir / "b"));
  EXPECT_EQ(mp::DefaultMachineStoreFile(), dir / "b/tallyframe/preferences.ini");
}

}  // namespace
}  // namespace tf

/*
 * Drives the Preferences dialog through the form driver. Opening it shows the stored per-user
 * settings, or defaults for keys never saved. cmdDone validates the fields, writes each key
 * through modPerUser and updates the matching gState() fields at once. A bad number or a store
 * that cannot be written keeps the dialog open with one message and puts nothing in force.
 * Dispatching the command hands the loaded dialog back as the outcome's form, and the two log
 * buttons open the log file and empty it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CommandFixture.h"
#include "addin/FormDriver.h"
#include "addin/modPerUser.h"
#include "commands/frmPreferences.h"

namespace tf {
namespace {

using test::CommandTest;

// Returns "(missing)" for an absent key, so a test can tell an unwritten key from an empty one.
std::string Stored(const char* key, const char* section = "Settings") {
  return modPerUser::GetUserSetting(section, key, "(missing)");
}

// Saved keys fill their controls. Unsaved ones show defaults, such as the double-click sorts check
// box on and fill colour index 37.
TEST_F(CommandTest, PreferencesShowTheStoredValuesAndDefaults) {
  modPerUser::SaveUserSetting("Settings", "TagColumnIndicator", "x");
  modPerUser::SaveUserSetting("Settings", "DoubleClickTags", "1");
  modPerUser::SaveUserSetting("WorkbookHistory", "max", "40");
  std::shared_ptr<Form> f = ShowForm("Preferences");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Get("txtTagColumnIndicator").Text(), "x");
  EXPECT_TRUE(f->Get("chkDoubleClickTags").Checked());
  EXPECT_TRUE(f->Get("chkDoubleClickSorts").Checked());  // default on
  EXPECT_FALSE(f->Get("chkLogging").Checked());
  EXPECT_EQ(f->Get("txtHistoryMax").Text(), "40");
  EXPECT_EQ(f->Get("cmbAnchorMenu").Text(), "&Window");  // no stored anchor: before "&Window"
  EXPECT_EQ(f->Get("txtTaggedInteriorColorIndex").Text(), "37");
  EXPECT_EQ(f->Get("cmbLanguage").Text(), "English");
  std::vector<std::string> pages;
  for (Control* c : f->ControlArray("fraPage")) pages.push_back(c->Caption());
  // ControlArray gives the page frames in order.
  EXPECT_EQ(pages, (std::vector<std::string>{"General", "Menus", "Tags", "Troubleshooting"}));
}

// After cmdDone succeeds, the keys are stored, the switches are already in gState(), and the
// getters read the same values back.
TEST_F(CommandTest, DoneStoresEveryKeyAndAppliesTheSwitchesAtOnce) {
  gState().bLogging = false;
  gState().bTagEntireRow = false;
  gState().bWarnOnRevert = true;
  std::shared_ptr<Form> f = ShowForm("Preferences");
  ASSERT_NE(f, nullptr);
  // Each entry is "control=text", as a user would type or pick it.
  for (const char* set : {"chkLogging=1", "chkTagEntireRow=1", "chkWarnOnRevert=0", "txtTagColumnIndicator=*",
                          "cmbAnchorMenu=&Data", "cmbToolbarAlignment=Right", "txtHistoryMax=12",
                          "txtTaggedFontWeight=700", "txtDateFormat=dd-mmm-yyyy"}) {
    SetControlByText(*f, set);
  }
  f->Run("cmdDone");
  EXPECT_FALSE(f->IsLoaded());
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Stored("Logging"), "1");
  EXPECT_EQ(Stored("TagEntireRow"), "1");
  EXPECT_EQ(Stored("WarnOnRevert"), "0");
  EXPECT_EQ(Stored("TagColumnIndicator"), "*");
  // The anchor menu is stored as bar and caption, with its index 6 as a second key. "Right"
  // alignment is stored as 3.
  EXPECT_EQ(Stored("AnchorMenu"), "Worksheet Menu Bar,&Data");
  EXPECT_EQ(Stored("AnchorMenuIndex"), "6");
  EXPECT_EQ(Stored("ToolbarAlignment"), "3");
  EXPECT_EQ(Stored("TaggedFontWeight"), "700");
  EXPECT_EQ(Stored("max", "WorkbookHistory"), "12");
  EXPECT_TRUE(gState().bLogging);
  EXPECT_TRUE(gState().bTagEntireRow);
  EXPECT_FALSE(gState().bWarnOnRevert);
  EXPECT_EQ(gState().sDateFormat, "dd-mmm-yyyy");
  // In force for the next start too: the getters read the stored keys.
  EXPECT_TRUE(modPerUser::TagEntireRow());
  // Logging is turned off again so that later tests write no log.
  gState().bLogging = false;
}

// Validation runs before any key is written. One bad field leaves even the valid logging switch
// unstored and not applied.
TEST_F(CommandTest, ABadValueKeepsTheDialogOpenAndStoresNothing) {
  std::shared_ptr<Form> f = ShowForm("Preferences");
  ASSERT_NE(f, nullptr);
  SetControlByText(*f, "chkLogging=1");
  SetControlByText(*f, "txtTaggedInteriorColorIndex=purple");
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Invalid number specified for the tagged fill colour index (1 to 56): purple");
  EXPECT_EQ(Stored("Logging"), "(missing)");
  EXPECT_FALSE(gState().bLogging);
}

TEST_F(CommandTest, DispatchingPreferencesHandsItsDialogToTheFrontEnd) {
  const DispatchOutcome out = DispatchCommand("Preferences", "Options");
  ASSERT_TRUE(out.ok);
  ASSERT_NE(out.form, nullptr);
  EXPECT_EQ(out.form->Name(), "frmPreferences");
  out.form->Unload();
}

// When saving fails, the dialog stays open, reports the first path it could not read, and leaves
// logging off.
TEST_F(CommandTest, PreferencesThatCannotBeSavedAreNotInForceAndTheDialogSaysWhy) {
  // The settings file's place is taken by a folder: nothing can be written there.
  const std::string blocked = prefs.Folder() / "blocked";
  std::filesystem::create_directories(blocked);
  // The user store path is a folder, while the machine store is a plain file.
  modPerUser::UseStoreFiles(blocked, prefs.Folder() / "machine.ini");
  std::shared_ptr<Form> f = ShowForm("Preferences");
  ASSERT_NE(f, nullptr);
  SetControlByText(*f, "chkLogging=1");
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  ASSERT_EQ(Messages().size(), 1u);
  // rfind with position 0 checks only the prefix of the message.
  EXPECT_EQ(Messages()[0].rfind("The preferences could not be saved: cannot read " + blocked, 0), 0u) << Messages()[0];
  EXPECT_FALSE(gState().bLogging);
  f->Unload();
}

// cmdViewLog opens gState().sLogFile through the shell. cmdResetLog empties the file and resets
// the trace depth.
TEST_F(CommandTest, TheLogCanBeViewedAndReset) {
  test::ScratchLog log;
  std::shared_ptr<Form> f = ShowForm("Preferences");
  ASSERT_NE(f, nullptr);
  Log("Begin: something");
  f->Run("cmdViewLog");
  EXPECT_EQ(ui.Opened(), std::vector<std::string>{gState().sLogFile});
  f->Run("cmdResetLog");
  EXPECT_EQ(log.Text(), "");
  Log("after");
  EXPECT_EQ(log.Count("after"), 1);
  EXPECT_EQ(log.Text().find("  after"), std::string::npos);  // the depth starts again at 0
}

}  // namespace
}  // namespace tf

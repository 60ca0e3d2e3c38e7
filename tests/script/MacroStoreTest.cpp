// The macro store and the macro dialog: the name rule, sections of script files, user and
// built-in macros, and the dialog's run, new, record, stop, edit, rename and delete.

#include <gtest/gtest.h>

#include <filesystem>

#include "MacroFixture.h"
#include "addin/Form.h"
#include "addin/modPerUser.h"
#include "commands/Dispatcher.h"
#include "script/RecordingSession.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

// Accepted names may hold spaces, brackets, "=", "+", "_" and letters outside ASCII; refused ones
// are the empty name, names with ".", "/", "\", "?", "*" or a tab, ".." on its own, and the two
// raw byte strings at the end of the list.
TEST(MacroNames, TheNameRuleKeepsNamesToPlainCharacters) {
  for (const char* ok : {"Month End", "Q1 (draft) = v2+final_1", "Révision", "Prüfung 2024", "月次"}) {
    EXPECT_TRUE(IsValidMacroName(ok)) << ok;
  }
  for (const char* bad : {"", "Month.End", "a/b", "a\\b", "what?", "all*", "..", "tab\there", "\xC2\x85", "\xFF"}) {
    EXPECT_FALSE(IsValidMacroName(bad)) << bad;
  }
}

TEST(ScriptFiles, ASectionIsTheTextBetweenItsTagLines) {
  // The text mixes CRLF line ends with one bare LF at the end, so each expectation below also
  // shows how line ends come out.
  const std::string raw = "' head\r\n' <Setup>\r\nDim a\r\na = 1\r\n' </Setup>\r\nMsgBox a\n";
  // The section starts after the whole "' <Setup>" line and stops right at "</Setup>", so the "' "
  // that opens the closing tag's line stays at the end of the result.
  EXPECT_EQ(ScriptFileText(raw, "Setup"), "Dim a\r\na = 1\r\n' ");
  // An empty section name returns the whole file, with the lone LF after "MsgBox a" turned into
  // CRLF.
  EXPECT_EQ(ScriptFileText(raw, ""), "' head\r\n' <Setup>\r\nDim a\r\na = 1\r\n' </Setup>\r\nMsgBox a\r\n");
  // A tag that never appears gives an empty string, not the whole file.
  EXPECT_EQ(ScriptFileText(raw, "Missing"), "");
  // The tag is still found when its line has no leading quote mark.
  EXPECT_EQ(ScriptFileText("<Open>\nx\n", "Open"), "x\r\n");  // never closed: to the end
  // UTF-16 with a mark and the old single-byte code page come out as UTF-8.
  EXPECT_EQ(ScriptFileText(std::string("\xFF\xFE" "a\0\xE9\0\n\0", 8), ""), "a\xC3\xA9\r\n");
  // With no byte-order mark the bytes are read as the single-byte code page, and each one is
  // re-encoded as UTF-8 on its own; the CRLF passes through unchanged.
  EXPECT_EQ(ScriptFileText("\x80 \xE9\r\n", ""), "\xE2\x82\xAC \xC3\xA9\r\n");
}

using Store = MacroTest;

// User macros live in the data folder and built-in ones in the program folder; the "*" is added
// only by this test, to mark entries whose builtIn flag is set.
TEST_F(Store, UserMacrosComeFirstAndHideBuiltInOnesOfTheSameName) {
  WriteUserMacro("beta", "");
  WriteUserMacro("Alpha", "");
  WriteBuiltInMacro("Alpha", "");
  WriteBuiltInMacro("Gamma", "");
  // A file without the macro extension in the data folder is not listed.
  WriteFile(gState().sDataFolder + "/notes.txt", "");
  std::vector<std::string> listed;
  for (const MacroEntry& m : ListMacros()) listed.push_back(m.name + (m.builtIn ? "*" : ""));
  // "Alpha" appears once and unstarred because the user file hides the built-in one of the same
  // name.
  EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "beta", "Gamma*"}));
  // MacroPath looks in the user folder first, so the hidden built-in "Alpha" is never returned.
  EXPECT_EQ(MacroPath("Alpha"), gState().sDataFolder + "/Alpha.tallyframe");
  EXPECT_EQ(MacroPath("Gamma"), gState().sProgramFolder + "/Gamma.tallyframe");
  EXPECT_TRUE(IsBuiltIn("Gamma"));
  EXPECT_FALSE(IsBuiltIn("Alpha"));
  // A name found in neither folder gives an empty path.
  EXPECT_EQ(MacroPath("Nope"), "");
  // A name that is a path never reaches outside the two folders.
  WriteFile(prefs.Folder() / "outside.tallyframe", "");
  // The file really exists in the preferences folder, yet the relative name is refused and the
  // result is empty.
  EXPECT_EQ(MacroPath("../outside"), "");
}

// A recording is started once, waits on disk between runs, and each run must resume it by name
// before adding steps.
TEST_F(Store, ARecordingWaitingBetweenRunsMustBeStartedAndIntact) {
  std::string message;
  // Resuming a name that was never started fails, and the message names the macro.
  EXPECT_FALSE(ResumeRecordingSession("Never", message));
  EXPECT_EQ(message, "No macro is being recorded under the name Never");
  ASSERT_TRUE(StartRecordingSession("Kept", message)) << message;
  // The first start already claimed the name, so a second start under it is refused like any
  // existing macro.
  EXPECT_FALSE(StartRecordingSession("Kept", message));
  EXPECT_EQ(message, "That macro already exists");
  WriteFile(PendingRecordingPath("Kept"), "Dim x\r\n");  // not ours any more
  // The waiting file now holds plain script text, so the resume refuses it as damaged instead of
  // carrying on.
  EXPECT_FALSE(ResumeRecordingSession("Kept", message));
  EXPECT_NE(message.find("is damaged"), std::string::npos);
  // After the damaged resume, stop fails too and no recording is left active.
  EXPECT_FALSE(StopRecordingSession("Kept", message));
  EXPECT_FALSE(MacroRecording::Instance().IsRecording());
}

TEST_F(Store, AStepFinishedAfterTheRecordingWasStoppedIsRefusedAndTheStopStands) {
  std::string message;
  ASSERT_TRUE(StartRecordingSession("Late", message)) << message;
  ASSERT_TRUE(ResumeRecordingSession("Late", message)) << message;
  // Another run stops the recording while this one works.
  MacroRecording& r = MacroRecording::Instance();
  // Only the waiting file is removed; the recorder object still holds the resumed session and its
  // buffer.
  ASSERT_TRUE(fs::remove(PendingRecordingPath("Late")));
  r.Buffer().WriteLine("' the late step");
  // Suspending finds the waiting file gone while a step is buffered, so it refuses the step, does
  // not recreate the file and ends the recording.
  EXPECT_FALSE(SuspendRecordingSession(message));
  EXPECT_EQ(message, "The recording of Late was stopped while the command ran; its step was not added");
  EXPECT_FALSE(IsRecordingPending("Late"));
  EXPECT_FALSE(r.IsRecording());
  // A run that added no step leaves the waiting file alone.
  ASSERT_TRUE(StartRecordingSession("Idle", message)) << message;
  ASSERT_TRUE(ResumeRecordingSession("Idle", message)) << message;
  ASSERT_TRUE(fs::remove(PendingRecordingPath("Idle")));
  // With nothing buffered, suspend succeeds even though the waiting file is gone, and it does not
  // recreate the file.
  EXPECT_TRUE(SuspendRecordingSession(message)) << message;
  EXPECT_FALSE(IsRecordingPending("Idle"));
}

// Each dialog test starts with the sales data filled in, so a sheet is active when the Macros form
// opens.
class MacroDialog : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    FillSales();
  }
  // Marks the test as failed when the form does not open, but still returns the empty pointer to
  // the caller.
  std::shared_ptr<Form> Open() {
    std::shared_ptr<Form> f = ShowForm("Macros");
    EXPECT_TRUE(f);
    return f;
  }
  // Choosing a macro sets the list's text, which is what the dialog reads as its selection.
  static void Choose(Form& f, const std::string& name) { f.Get("lstMacros").SetText(name); }
  static bool UserFile(const std::string& name) { return fs::exists(UserMacroPath(name)); }
};

// Built-in macros are refused for edit, rename and delete with a message each, but can still be
// run.
TEST_F(MacroDialog, BuiltInMacrosRunButCannotBeEditedRenamedOrDeleted) {
  WriteBuiltInMacro("Starter", "MsgBox \"starter ran\"\r\n");
  auto f = Open();
  for (const auto& [button, message] : std::vector<std::pair<const char*, const char*>>{
           {"cmdEdit_Click", "You may not edit a buit-in macro."},
           {"cmdRename_Click", "You may not rename a buit-in macro."},
           {"cmdDelete_Click", "You may not delete a buit-in macro."}}) {
    // The record is cleared and the macro chosen again for each button, so Messages() holds only
    // that button's single refusal.
    ui.ClearRecord();
    Choose(*f, "Starter");
    f->Run(button);
    EXPECT_EQ(Messages(), std::vector<std::string>{message}) << button;
  }
  // No editor was opened and the built-in file is still in the program folder.
  EXPECT_TRUE(ui.Edited().empty());
  EXPECT_TRUE(fs::exists(gState().sProgramFolder + "/Starter.tallyframe"));
  ui.ClearRecord();
  f->Run("cmdRun_Click");
  EXPECT_EQ(Messages(), std::vector<std::string>{"starter ran"});
  // Running closes the dialog because CloseOnRun has not been set to "0" in this test.
  EXPECT_FALSE(f->IsLoaded());  // close-on-run is on by default
}

// Nothing is chosen in the list, so each of the four actions stops at the same message.
TEST_F(MacroDialog, EveryActionOnAMacroNeedsOneChosen) {
  auto f = Open();
  for (const char* button : {"cmdRun_Click", "cmdEdit_Click", "cmdRename_Click", "cmdDelete_Click"}) {
    ui.ClearRecord();
    f->Run(button);
    EXPECT_EQ(Messages(), std::vector<std::string>{"You have not selected a macro."}) << button;
  }
}

TEST_F(MacroDialog, NewChecksTheNameThenCreatesTheFileAndOpensTheEditor) {
  WriteUserMacro("Taken", "");
  auto f = Open();
  // A null input is a cancelled prompt; a null message means the test expects no message at all.
  const struct {
    std::optional<std::string> typed;
    const char* message;
  } refused[] = {{std::nullopt, nullptr},
                 {std::string(), nullptr},
                 {std::string("Month.End"), "The name may not contain special characters like . / ? *"},
                 {std::string("Taken"), "That macro already exists"}};
  for (const auto& r : refused) {
    ui.ClearRecord();
    ui.QueueInput(r.typed);
    f->Run("cmdNew_Click");
    EXPECT_EQ(Messages(), r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
  }
  // None of the refused names opened the editor.
  EXPECT_TRUE(ui.Edited().empty());
  ui.ClearRecord();
  ui.QueueInput(std::string("Month End"));
  f->Run("cmdNew_Click");
  // The valid name was asked for exactly once, the user file was created, the editor opened on
  // that path and the list now shows the new macro.
  EXPECT_EQ(ui.Prompts(), std::vector<std::string>{"Enter a name for the new macro"});
  EXPECT_TRUE(UserFile("Month End"));
  EXPECT_EQ(ui.Edited(), std::vector<std::string>{UserMacroPath("Month End")});
  EXPECT_EQ(f->Get("lstMacros").Text(), "Month End");
}

// Rename refuses an unchanged or existing name; rename and delete both act on the file in the data
// folder.
TEST_F(MacroDialog, RenameAndDeleteAskFirst) {
  WriteUserMacro("Old", "' mine\r\n");
  WriteUserMacro("Other", "");
  auto f = Open();
  Choose(*f, "Old");
  ui.QueueInput(std::string("Old"));
  f->Run("cmdRename_Click");
  // The record is not cleared between these steps, so only the latest message is checked.
  EXPECT_EQ(Messages().back(), "You have not changed the name");
  ui.QueueInput(std::string("Other"));
  f->Run("cmdRename_Click");
  EXPECT_EQ(Messages().back(), "That macro already exists");
  ui.QueueInput(std::string("New Name"));
  f->Run("cmdRename_Click");
  EXPECT_FALSE(UserFile("Old"));
  // The renamed file keeps the old file's content byte for byte.
  EXPECT_EQ(ReadFile(UserMacroPath("New Name")), "' mine\r\n");
  EXPECT_EQ(f->Get("lstMacros").Text(), "New Name");

  ui.ClearRecord();
  // Answering No to the confirmation leaves the file in place, and the question is the only
  // message shown.
  ui.QueueAnswer(MsgBoxResult::No);
  f->Run("cmdDelete_Click");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Are you sure?"});
  EXPECT_TRUE(UserFile("New Name"));
  Choose(*f, "New Name");
  // With Yes the file is deleted, and the list drops to the one remaining macro, "Other".
  ui.QueueAnswer(MsgBoxResult::Yes);
  f->Run("cmdDelete_Click");
  EXPECT_FALSE(UserFile("New Name"));
  EXPECT_EQ(f->Get("lstMacros").ListCount(), 1);
}

// While recording, every action except Stop is disabled; stopping writes the recorded steps and
// turns the actions back on.
TEST_F(MacroDialog, RecordLeavesOnlyStopUntilTheMacroIsWritten) {
  auto f = Open();
  EXPECT_FALSE(f->Get("cmdStopRecording").Enabled());
  ui.QueueInput(std::string("Rec"));
  f->Run("cmdRecord_Click");
  // Record asks for a name, creates an empty user file, starts recording and closes the dialog.
  EXPECT_FALSE(f->IsLoaded());
  EXPECT_TRUE(MacroRecording::Instance().IsRecording());
  EXPECT_EQ(ReadFile(UserMacroPath("Rec")), "");  // created empty
  auto again = Open();
  // A dialog opened while recording has all six action buttons disabled.
  for (const char* b : {"cmdRun", "cmdNew", "cmdRecord", "cmdEdit", "cmdRename", "cmdDelete"}) {
    EXPECT_FALSE(again->Get(b).Enabled()) << b;
  }
  EXPECT_TRUE(again->Get("cmdStopRecording").Enabled());
  again->Run("cmdStopRecording_Click");
  EXPECT_FALSE(MacroRecording::Instance().IsRecording());
  // The written macro holds the status-form unload line as a comment, alongside whatever steps
  // were recorded.
  EXPECT_NE(ReadFile(UserMacroPath("Rec")).find("'Tallyframe.FormUnload FrmStatus\r\n"), std::string::npos);
  // The buttons change on the open dialog itself; it does not have to be reopened.
  EXPECT_TRUE(again->Get("cmdRun").Enabled());
  EXPECT_FALSE(again->Get("cmdStopRecording").Enabled());
}

TEST_F(MacroDialog, CloseOnRunIsRememberedAndAFailedCreationSaysWhy) {
  // The setting is saved before the form opens, so the checkbox starts from the stored "0".
  modPerUser::SaveUserSetting("Macros", "CloseOnRun", "0");
  auto f = Open();
  EXPECT_FALSE(f->Get("chkCloseOnRun").Checked());
  f->Get("chkCloseOnRun").SetValue(Variant(1));
  // Checking the box writes "1" to the user setting at once, without closing the form.
  EXPECT_EQ(modPerUser::GetUserSetting("Macros", "CloseOnRun", ""), "1");
  // The data folder is a file: the macro cannot be created there.
  fs::remove_all(gState().sDataFolder);
  WriteFile(gState().sDataFolder, "");
  ui.QueueInput(std::string("Nowhere"));
  f->Run("cmdRecord_Click");
  // Exactly one message is shown; it gives the full user path of the file that could not be
  // created.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Unable to create " + UserMacroPath("Nowhere") +
                               ". Please make sure the name specified is correct and you have the appropriate "
                               "security permissions");
  // The failed creation leaves no recording running.
  EXPECT_FALSE(MacroRecording::Instance().IsRecording());
}

}  // namespace
}  // namespace tf::test

// The Ui in force, the message-box text rule and the scripted Ui's defaults.

#include <gtest/gtest.h>

#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/Ui.h"

namespace tf {
namespace {

TEST(Ui, BackslashNIsALineBreak) {
  // Each two-character backslash-n becomes a newline. In "C:\new\x" the "\n" of "\new" is turned
  // into a line break, and "\x" stays as it is.
  EXPECT_EQ(MsgBoxText("one\\ntwo\\n"), "one\ntwo\n");
  EXPECT_EQ(MsgBoxText("C:\\new\\x"), "C:\new\\x");
  EXPECT_EQ(MsgBoxText("ends with \\"), "ends with \\");
}

TEST(Ui, WithoutAUiNothingIsConfirmed) {
  // Needs no Ui installed; CurrentUi then falls back to a silent one.
  ASSERT_EQ(gState().ui, nullptr);
  Ui& silent = CurrentUi();
  // The silent Ui answers No to YesNo, Cancel to OKCancel, and OK to a plain note.
  EXPECT_EQ(silent.MsgBox("Delete?", MsgBoxButtons::YesNo), MsgBoxResult::No);
  EXPECT_EQ(silent.MsgBox("Go on?", MsgBoxButtons::OKCancel), MsgBoxResult::Cancel);
  EXPECT_EQ(silent.MsgBox("Note"), MsgBoxResult::OK);
  EXPECT_FALSE(silent.InputBox("Name?").has_value());
  EXPECT_TRUE(silent.PickSheet("Select Output Sheet", "Sorted Sales").cancelled);
  EXPECT_FALSE(silent.StatusCancelRequested());
}

TEST(Ui, ScriptedUiPlaysQueuedAnswersAndRecordsWhatWasShown) {
  ScriptedUi ui;
  {
    ScriptedUi::Scope scope(ui);
    EXPECT_EQ(&CurrentUi(), &ui);
    ui.QueueAnswer(MsgBoxResult::No);
    EXPECT_EQ(CurrentUi().MsgBox("First\\nline", MsgBoxButtons::YesNo, "Confirm"), MsgBoxResult::No);
    // With no queued answer the first button of the set is returned, so Yes for YesNo.
    EXPECT_EQ(CurrentUi().MsgBox("Again", MsgBoxButtons::YesNo), MsgBoxResult::Yes);  // queue empty: first button
    ui.QueueInput(std::nullopt);
    EXPECT_FALSE(CurrentUi().InputBox("Value?", "", "5").has_value());
    // With no queued input, the default "5" passed in comes back.
    EXPECT_EQ(CurrentUi().InputBox("Value?", "", "5"), std::optional<std::string>("5"));
    ui.QueueSheet(SheetChoice::Existing("Book1", "Sheet1"));
    const SheetChoice pick = CurrentUi().PickSheet("Select Output Sheet", "x");
    EXPECT_FALSE(pick.cancelled);
    EXPECT_EQ(pick.sheet, "Sheet1");
    // The first poll after this returns false and the second returns true.
    ui.CancelAfterPolls(2);
    CurrentUi().StatusShow("Working", "row 1", 10);
    EXPECT_FALSE(CurrentUi().StatusCancelRequested());
    EXPECT_TRUE(CurrentUi().StatusCancelRequested());
    CurrentUi().StatusClose();
  }
  EXPECT_EQ(gState().ui, nullptr);
  // Recorded texts are the ones after MsgBoxText conversion; titles are kept separately in
  // Messages().
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"First\nline", "Again"}));
  EXPECT_EQ(ui.Messages()[0].title, "Confirm");
  // Input prompts and the pick-sheet prompt are recorded together in call order.
  EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{"Value?", "Value?", "Select Output Sheet"}));
  ASSERT_EQ(ui.StatusHistory().size(), 1u);
  EXPECT_EQ(ui.StatusHistory()[0].percent, 10);
  EXPECT_FALSE(ui.StatusOpen());
}

}  // namespace
}  // namespace tf

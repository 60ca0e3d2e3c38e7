#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "addin/CommandLineUi.h"
#include "addin/ProgramState.h"

namespace tf {
namespace {

CommandLineUi::Options Opts(CommandLineUi::Answer answer, bool interactive, bool terminal = false) {
  CommandLineUi::Options o;
  o.answer = answer;
  o.interactive = interactive;
  o.terminal = terminal;
  o.catchInterrupt = false;
  return o;
}

TEST(CommandLineUi, MessagesGoToStandardErrorUnderTheirTitles) {
  std::istringstream in;
  std::ostringstream err;
  CommandLineUi ui(in, err, Opts(CommandLineUi::Answer::Ask, false));
  EXPECT_EQ(ui.MsgBox("No tags found"), MsgBoxResult::OK);
  EXPECT_EQ(ui.MsgBox("Line one\\nLine two", MsgBoxButtons::OK, "Confirm"), MsgBoxResult::OK);
  EXPECT_EQ(err.str(), gState().sMsgBoxTitle + ": No tags found\nConfirm: Line one\nLine two\n");
  EXPECT_FALSE(ui.Refused());
}

TEST(CommandLineUi, QuestionsTakeTheGivenAnswerOrAreRefusedSafely) {
  struct Case {
    CommandLineUi::Answer answer;
    bool interactive;
    std::string typed;
    MsgBoxButtons buttons;
    MsgBoxResult expected;
    bool refused;
  };
  using A = CommandLineUi::Answer;
  const Case cases[] = {
      {A::Yes, false, "", MsgBoxButtons::YesNo, MsgBoxResult::Yes, false},
      {A::No, false, "", MsgBoxButtons::YesNoCancel, MsgBoxResult::No, false},
      {A::Yes, false, "", MsgBoxButtons::OKCancel, MsgBoxResult::OK, false},
      {A::No, false, "", MsgBoxButtons::OKCancel, MsgBoxResult::Cancel, false},
      // No answer and no terminal: the cautious answer, and the refusal is recorded.
      {A::Ask, false, "", MsgBoxButtons::YesNo, MsgBoxResult::No, true},
      {A::Ask, false, "", MsgBoxButtons::YesNoCancel, MsgBoxResult::Cancel, true},
      // At a terminal: typed answers, a bad answer asked again, the end of input refused.
      {A::Ask, true, "yes\n", MsgBoxButtons::YesNo, MsgBoxResult::Yes, false},
      {A::Ask, true, "maybe\nN\n", MsgBoxButtons::YesNo, MsgBoxResult::No, false},
      {A::Ask, true, "c\n", MsgBoxButtons::YesNoCancel, MsgBoxResult::Cancel, false},
      {A::Ask, true, "", MsgBoxButtons::YesNo, MsgBoxResult::No, true},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.typed);
    std::ostringstream err;
    CommandLineUi ui(in, err, Opts(c.answer, c.interactive));
    EXPECT_EQ(ui.MsgBox("Delete?", c.buttons, "Confirm"), c.expected) << c.typed;
    EXPECT_EQ(ui.Refused(), c.refused) << c.typed;
    if (c.refused) {
      EXPECT_NE(err.str().find("not answered"), std::string::npos);
    }
  }
}

TEST(CommandLineUi, InputBoxesAndPickersNeedATerminal) {
  {
    std::istringstream in;
    std::ostringstream err;
    CommandLineUi ui(in, err, Opts(CommandLineUi::Answer::Yes, false));
    EXPECT_EQ(ui.InputBox("Enter a name for the new macro", "New Macro"), std::nullopt);
    EXPECT_EQ(ui.PickFile("Select Quick Books File To Import", "Quick Books Files (*.qbw)|*.qbw"), std::nullopt);
    EXPECT_TRUE(ui.Refused());
  }
  std::istringstream in("\nSales\n\n12345\n");
  std::ostringstream err;
  CommandLineUi ui(in, err, Opts(CommandLineUi::Answer::Ask, true));
  EXPECT_EQ(ui.InputBox("Name?", "", "Default"), "Default");  // Enter takes the default
  EXPECT_EQ(ui.InputBox("Name?"), "Sales");
  EXPECT_EQ(ui.PickColor("Foreground", 255), 255);
  EXPECT_EQ(ui.PickColor("Background", 0), 12345);
  EXPECT_FALSE(ui.Refused());
}

TEST(CommandLineUi, ProgressLineShowsBothMessagesAndTheBar) {
  EXPECT_EQ(CommandLineUi::ProgressLine("Tagging...", "", 45, 79), "Tagging... [#########...........]  45%");
  EXPECT_EQ(CommandLineUi::ProgressLine("Sorting", "Please wait...", -1, 79), "Sorting - Please wait...");
  EXPECT_EQ(CommandLineUi::ProgressLine("A long message", "", 100, 42), "A long message [####################] 100%");
  EXPECT_EQ(CommandLineUi::ProgressLine("A long message", "", 100, 41), "A long messag [####################] 100%");
}

TEST(CommandLineUi, StatusWithoutATerminalPrintsEachNewMessageOnce) {
  std::istringstream in;
  std::ostringstream err;
  CommandLineUi ui(in, err, Opts(CommandLineUi::Answer::Ask, false, false));
  ui.StatusShow("Tagging...", "", 10);
  ui.StatusShow("Tagging...", "", 20);
  ui.StatusShow("Formatting Output Sheet...", "1 Columns Formatted.");
  ui.StatusClose();
  EXPECT_EQ(err.str(), "Tagging...\nFormatting Output Sheet... - 1 Columns Formatted.\n");
  EXPECT_FALSE(ui.StatusCancelRequested());
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

TEST(CommandLineUi, CtrlCRequestsACancelUntilTheStatusFormCloses) {
  std::istringstream in;
  std::ostringstream err;
  CommandLineUi::Options o;
  o.catchInterrupt = true;
  CommandLineUi ui(in, err, o);
  ui.StatusShow("Tagging...");
  EXPECT_FALSE(ui.StatusCancelRequested());
  std::raise(SIGINT);
  EXPECT_TRUE(ui.StatusCancelRequested());
  EXPECT_TRUE(ui.StatusCancelRequested());  // it stays set while the form is open
  ui.StatusClose();
  EXPECT_FALSE(ui.StatusCancelRequested());
  // The next long operation can be cancelled again.
  ui.StatusShow("Sorting...");
  std::raise(SIGINT);
  EXPECT_TRUE(ui.StatusCancelRequested());
  ui.StatusClose();
}

}  // namespace
}  // namespace tf

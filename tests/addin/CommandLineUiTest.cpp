#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "addin/CommandLineUi.h"
#include "addin/ProgramState.h"

namespace tf {
namespace {

// Test options with Ctrl-C catching turned off; only the final test turns it on, because it raises
// SIGINT itself.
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
  // The escaped \n in the message is printed as a real line break, and the given title replaces
  // the default one from gState().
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
  // Each case gets new streams and a new ui, so typed text and the refusal flag cannot carry over
  // between cases.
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
      // The refusal names the question and the flags that answer it.
      EXPECT_NE(err.str().find("no answer to \"Delete?\": give --yes or --no"), std::string::npos) << err.str();
    }
  }
}

TEST(CommandLineUi, TypedAnswersComeFromTheQueueThenTheTerminalElseTheRunIsRefused) {
  {
    // Nothing given, no terminal: refused, naming the prompt and the flag.
    std::istringstream in;
    std::ostringstream err;
    CommandLineUi ui(in, err, Opts(CommandLineUi::Answer::Yes, false));
    // Yes and No answer only message boxes; a text prompt with nothing queued and no terminal is
    // refused.
    EXPECT_EQ(ui.InputBox("Enter a name for the new macro", "New Macro"), std::nullopt);
    EXPECT_EQ(ui.PickFile("Select Quick Books File To Import", "Quick Books Files (*.qbw)|*.qbw"), std::nullopt);
    EXPECT_TRUE(ui.Refused());
    EXPECT_NE(err.str().find("no answer to \"Enter a name for the new macro\": give --answer TEXT"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("give --answer PATH"), std::string::npos);
  }
  {
    // --answer texts in the order asked; an empty one is Enter (the default); a colour that is
    // not one gets the picker's message and the next answer is taken.
    CommandLineUi::Options o = Opts(CommandLineUi::Answer::Ask, false);
    // Five answers for four prompts: PickColor rejects "red", which uses it up, and then takes
    // "255".
    for (const char* a : {"Sales", "", "red", "255", "/tmp/company.qbw"}) o.answers.AddAnswer(a);
    std::istringstream in;
    std::ostringstream err;
    CommandLineUi ui(in, err, o);
    EXPECT_EQ(ui.InputBox("Name?"), "Sales");
    EXPECT_EQ(ui.InputBox("Interval?", "", "50"), "50");
    EXPECT_EQ(ui.PickColor("Foreground", 0), 255);
    EXPECT_NE(err.str().find("\"red\" is not a colour number from 0 to 16777215"), std::string::npos) << err.str();
    EXPECT_EQ(ui.PickFile("Select"), "/tmp/company.qbw");
    // The queue is empty now, and this refusal is what Refused() reports.
    EXPECT_EQ(ui.InputBox("One more?"), std::nullopt);  // none left
    EXPECT_TRUE(ui.Refused());
  }
  {
    // --cancel-questions: every question cancelled, none refused.
    CommandLineUi::Options o = Opts(CommandLineUi::Answer::Ask, false);
    // Cancel-all gives each message box its cautious button: No for YesNo and Cancel for
    // YesNoCancel.
    o.answers.SetCancelAll(true);
    std::istringstream in;
    std::ostringstream err;
    CommandLineUi ui(in, err, o);
    EXPECT_EQ(ui.InputBox("Name?"), std::nullopt);
    EXPECT_EQ(ui.PickRange("Range?"), std::nullopt);
    EXPECT_TRUE(ui.PickSheet("Select Output Sheet", "Stats Sales").cancelled);
    EXPECT_EQ(ui.MsgBox("Delete?", MsgBoxButtons::YesNo), MsgBoxResult::No);
    EXPECT_EQ(ui.MsgBox("Go on?", MsgBoxButtons::YesNoCancel), MsgBoxResult::Cancel);
    EXPECT_FALSE(ui.Refused());
  }
  // Lines are read in order: an empty line takes InputBox's default, the next gives Sales, an
  // empty line keeps PickColor's current 255, and 12345 is taken as given.
  std::istringstream in("\nSales\n\n12345\n");
  std::ostringstream err;
  CommandLineUi ui(in, err, Opts(CommandLineUi::Answer::Ask, true));
  EXPECT_EQ(ui.InputBox("Name?", "", "Default"), "Default");  // Enter takes the default
  EXPECT_EQ(ui.InputBox("Name?"), "Sales");
  EXPECT_EQ(ui.PickColor("Foreground", 255), 255);
  EXPECT_EQ(ui.PickColor("Background", 0), 12345);
  EXPECT_FALSE(ui.Refused());
}

TEST(CommandLineUi, PickTargetsSplitAtTheirLastBangOutsideQuotes) {
  struct Case {
    const char* text;
    bool cells;
    PickTarget expected;
  };
  // A doubled apostrophe inside quotes is one apostrophe, and the bang inside the quoted
  // Bob''s!Sheet does not split. With cells true, a bare address has no sheet.
  const Case cases[] = {
      {"Sales", false, {"", "Sales", ""}},
      {"Book1.xlsx!Sales", false, {"Book1.xlsx", "Sales", ""}},
      {"'My Sheet'", false, {"", "My Sheet", ""}},
      {"'Bob''s!Sheet'", false, {"", "Bob's!Sheet", ""}},
      {"A1:B9", true, {"", "", "A1:B9"}},
      {"'My Sheet'!A1:B9", true, {"", "My Sheet", "A1:B9"}},
      {"[Book1.xlsx]Sales!C:C", true, {"Book1.xlsx", "Sales", "C:C"}},
  };
  for (const Case& c : cases) {
    const PickTarget t = ParsePickTarget(c.text, c.cells);
    EXPECT_EQ(t.book, c.expected.book) << c.text;
    EXPECT_EQ(t.sheet, c.expected.sheet) << c.text;
    EXPECT_EQ(t.address, c.expected.address) << c.text;
  }
}

TEST(CommandLineUi, ProgressLineShowsBothMessagesAndTheBar) {
  // At width 79 the bar is 20 wide, and 45 percent fills 9 of it; a percent of -1 drops the bar
  // and joins the messages with " - ".
  EXPECT_EQ(CommandLineUi::ProgressLine("Tagging...", "", 45, 79), "Tagging... [#########...........]  45%");
  EXPECT_EQ(CommandLineUi::ProgressLine("Sorting", "Please wait...", -1, 79), "Sorting - Please wait...");
  EXPECT_EQ(CommandLineUi::ProgressLine("A long message", "", 100, 42), "A long message [####################] 100%");
  // The full line is exactly 42 characters, so width 41 cuts one character from the message and
  // keeps the bar whole.
  EXPECT_EQ(CommandLineUi::ProgressLine("A long message", "", 100, 41), "A long messag [####################] 100%");
}

TEST(CommandLineUi, StatusWithoutATerminalPrintsEachNewMessageOnce) {
  std::istringstream in;
  std::ostringstream err;
  CommandLineUi ui(in, err, Opts(CommandLineUi::Answer::Ask, false, false));
  ui.StatusShow("Tagging...", "", 10);
  // Only the percent changes here, so nothing new is printed; without a terminal the percent never
  // appears.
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
  // Interrupted() keeps the interrupt after StatusClose has cleared the cancel request.
  EXPECT_TRUE(ui.Interrupted());  // the run ends as cancelled, whatever was closed since
}

}  // namespace
}  // namespace tf

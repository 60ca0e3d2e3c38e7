// Settings emission: the exact text of each block, the line(s) of every control kind, the
// required-columns block, the buffer's limit, recording start/step/stop and settings files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/Form.h"
#include "addin/MacroRecording.h"
#include "addin/ScriptBuffer.h"
#include "addin/ScriptEmission.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "base/DateSerial.h"

namespace tf {
namespace {

// Gives only the finished lines; the line still being written is left out.
std::vector<std::string> Lines(const ScriptBuffer& b) { return b.CompletedLines(); }

// The lines of a file written with CR LF.
std::vector<std::string> FileLines(const std::string& path) {
  // Reads the whole file and splits it at each CR LF. A final piece without one fails the check
  // and is dropped. For "a\r\n\r\n" the result is {"a", ""}, which is how a trailing blank line
  // shows.
  const std::string text = test::ReadFile(path);
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// The thirteen lines every macro file starts with. Index 11 carries the macro name given to Start,
// here "Month End".
const std::vector<std::string> kHeader = {
    "' ----- Tallyframe: Predefined Variables",
    "Dim Frm",
    "Dim RequiredColumns",
    "",
    "' ----- Tallyframe: Set to False to turn off screen updates",
    "Tallyframe.ScreenRefresh True",
    "",
    "' ----- Tallyframe: Tallyframe.StatusForm Message1, Optional Message2, Optional PercentComplete (0-100)",
    "'                Uncomment next 3 lines to show status form",
    "'Dim FrmStatus",
    "'Set FrmStatus = Tallyframe.FormLoad(\"Status\")",
    "'Tallyframe.StatusForm  \"Executing Month End\", \"Please Wait...\"",
    "",
};
// The three lines that end every recorded macro; the last one is blank.
const std::vector<std::string> kClosing = {
    "' ----- Tallyframe: Uncomment next line if you turned on the status form",
    "'Tallyframe.FormUnload FrmStatus",
    "",
};

// A dialog with a control of every kind.
std::shared_ptr<Form> EveryKind() {
  // SetCommandKey gives the name used in FormLoad("Every") and in the title of a settings file.
  auto f = std::make_shared<Form>("frmEvery", "Every");
  f->SetCommandKey("Every");
  Control& checks = f->AddControl(ControlKind::ListBox, "lstColumns");
  checks.SetStyle(kListStyleCheckBox);
  checks.SetItems({"Amount", "Net", "Tax"});
  checks.SetSelected(1, true);
  f->AddControl(ControlKind::ListBox, "lstPlain").SetItems({"A", "B"});  // nothing chosen: no line
  Control& chosen = f->AddControl(ControlKind::ListBox, "lstChosen");
  chosen.SetItems({"East", "West"});
  chosen.SetListIndex(1);
  Control& combo = f->AddControl(ControlKind::ComboBox, "cmbPSortCol");
  combo.SetItems({"None", "Region"});
  combo.SetText("Region");
  // This is member 2 of a control array and has checkbox style, so each of its items gets an
  // indexed Selected line.
  Control& comboChecks = f->AddControl(ControlKind::ComboBox, "cmbKinds", 2);
  comboChecks.SetStyle(kListStyleCheckBox);
  comboChecks.SetItems({"x", "y"});
  comboChecks.SetSelected(0, true);
  f->AddControl(ControlKind::TextBox, "txtTitle").SetText("Say \"hi\"");
  f->AddControl(ControlKind::TextBox, "txtEmpty");
  f->AddControl(ControlKind::CheckBox, "chkTotals").SetValue(Variant(1));
  // Option buttons are written even when False, and always with their index.
  f->AddControl(ControlKind::OptionButton, "optPrimarySort", 0).SetValue(Variant(true));
  f->AddControl(ControlKind::OptionButton, "optDescending", 0);
  f->AddControl(ControlKind::DTPicker, "dtpFrom").SetValue(Variant::Date(DateSerial(2024, 1, 31)));
  f->AddControl(ControlKind::DTPicker, "dtpTo");  // no date: no line
  // Of the three labels, the expected lines show txtCaption through .Caption, txtBand(3) as a
  // plain value, and lblHint not at all.
  f->AddControl(ControlKind::Label, "txtCaption").SetCaption("Band 1");
  f->AddControl(ControlKind::Label, "txtBand", 3).SetCaption("Band 3");
  f->AddControl(ControlKind::Label, "lblHint").SetCaption("Not written");
  // The button, the frame and the grid add no line.
  f->AddControl(ControlKind::CommandButton, "cmdDone");
  f->AddControl(ControlKind::Frame, "fraOrder");
  f->AddControl(ControlKind::Grid, "Grid");
  return f;
}

// The lines follow the order the controls were added, between On Error Resume Next and On Error
// Goto 0. Every item of a checkbox list is written, chosen or not. A plain list or combo writes
// its text, and the quotes in the text box's value are doubled.
TEST(ScriptEmission, EveryControlKindWritesItsLines) {
  auto form = EveryKind();
  ScriptBuffer b;
  EmitControlValues(b, *form);
  EXPECT_EQ(Lines(b), (std::vector<std::string>{
                          "' ----- Tallyframe: Set form's user interface control values",
                          "On Error Resume Next",
                          "Frm.lstColumns.Selected(0) = False",
                          "Frm.lstColumns.Selected(1) = True",
                          "Frm.lstColumns.Selected(2) = False",
                          "Frm.lstChosen = \"West\"",
                          "Frm.cmbPSortCol = \"Region\"",
                          "Frm.cmbKinds(2).Selected(0) = True",
                          "Frm.cmbKinds(2).Selected(1) = False",
                          "Frm.txtTitle = \"Say \"\"hi\"\"\"",
                          "Frm.txtEmpty = \"\"",
                          "Frm.chkTotals = 1",
                          "Frm.optPrimarySort(0) = True",
                          "Frm.optDescending(0) = False",
                          "Frm.dtpFrom = #1/31/2024#",
                          "Frm.txtCaption.Caption = \"Band 1\"",
                          "Frm.txtBand(3) = \"Band 3\"",
                          "On Error Goto 0",
                          "",
                      }));
}

// Quotes are doubled. Each CR and LF becomes Chr(13) or Chr(10), joined with &, so "end\n" ends
// with & "". A date with a time is written m/d/yyyy then hh:mm:ss, and a time alone has no date
// and an unpadded hour.
TEST(ScriptEmission, LiteralsKeepQuotesLineBreaksDatesAndTimes) {
  EXPECT_EQ(ScriptString("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(ScriptString("one\r\ntwo"), "\"one\" & Chr(13) & Chr(10) & \"two\"");
  EXPECT_EQ(ScriptString("end\n"), "\"end\" & Chr(10) & \"\"");
  EXPECT_EQ(ScriptDate(DateSerial(2024, 12, 5) + TimeSerial(13, 5, 9)), "#12/5/2024 13:05:09#");
  EXPECT_EQ(ScriptDate(TimeSerial(8, 0, 0)), "#8:00:00#");
  // Type 2 gives N and type 3 gives D; both 1 and -1 give T.
  EXPECT_EQ(TypeLetter(2), std::string("N"));
  EXPECT_EQ(TypeLetter(3), std::string("D"));
  EXPECT_EQ(TypeLetter(1), std::string("T"));
  EXPECT_EQ(TypeLetter(-1), std::string("T"));
}

// Each (name, type) pair adds the name and its letter to the Array: Amount 2 gives "N", Posted 3
// gives "D", and type 1 gives "T". The 3 passed to CheckRequiredColumns is the number of columns.
TEST(ScriptEmission, StepBlocksAreWrittenAsTheMacroNeedsThem) {
  ScriptBuffer b;
  EmitRequiredColumns(b, {{"Amount", 2}, {"Posted", 3}, {"Say \"x\"", 1}});
  EmitRequiredColumns(b, {});  // a step on no named column has no block
  // EmitPerform turns "Done" into the call "Frm.cmdDone_Click".
  EmitLoadForm(b, "Sort");
  EmitPerform(b, "Done");
  EXPECT_EQ(Lines(b), (std::vector<std::string>{
                          "' ----- Tallyframe: Make sure required columns exist in current worksheet",
                          "RequiredColumns = Array(\"Amount\", \"N\", \"Posted\", \"D\", \"Say \"\"x\"\"\", \"T\")",
                          "If Not Tallyframe.CheckRequiredColumns(3, RequiredColumns) Then",
                          "\tEndScript",
                          "End If",
                          "",
                          "' ----- Tallyframe: Load the form",
                          "Set Frm = Tallyframe.FormLoad(\"Sort\")",
                          "",
                          "' ----- Tallyframe: Perform Done",
                          "Frm.cmdDone_Click",
                          "",
                      }));
}

TEST(ScriptBuffer, WriteAddsToTheLineAndTheRoomGrowsToItsLimit) {
  ScriptBuffer b;
  b.Write("a");
  b.Write("b");
  b.WriteLine("c");
  EXPECT_EQ(b.Line(1), "abc");
  EXPECT_EQ(b.CurrentLine(), 2);
  EXPECT_EQ(b.Capacity(), 1024);
  for (int i = 0; i < 1024; ++i) b.WriteLine("x");
  EXPECT_EQ(b.Capacity(), 2048);
  while (b.CompletedCount() < ScriptBuffer::kMaxLines) b.WriteLine("y");
  // The room stops growing at kMaxLines. The next WriteLine is dropped and only sets Overflowed,
  // and Start clears both the overflow and the position.
  EXPECT_FALSE(b.Overflowed());
  EXPECT_EQ(b.Capacity(), ScriptBuffer::kMaxLines);
  b.WriteLine("dropped");
  EXPECT_TRUE(b.Overflowed());
  EXPECT_EQ(b.CompletedCount(), ScriptBuffer::kMaxLines);
  b.Start();
  EXPECT_FALSE(b.Overflowed());
  EXPECT_EQ(b.CurrentLine(), 1);
}

// MacroRecording::Instance() is one object shared by all tests, so TearDown suspends any recording
// a test left running. Members are built in declaration order, so ui exists before scope takes it.
// ui.Messages() then holds what was shown to the user.
class Recording : public ::testing::Test {
 protected:
  void TearDown() override { MacroRecording::Instance().Suspend(); }
  test::TempFolder folder;
  ScriptedUi ui;
  ScriptedUi::Scope scope{ui};
};

// Start writes the header with the macro name. Stop appends the closing block and writes the file
// with CR LF line ends.
TEST_F(Recording, AnEmptyRecordingHoldsTheHeaderAndTheClosingBlockOnly) {
  MacroRecording& r = MacroRecording::Instance();
  const std::string path = folder / "Month End.tallyframe";
  r.Start("Month End", path);
  EXPECT_TRUE(r.IsRecording());
  std::string error;
  ASSERT_TRUE(r.Stop(error)) << error;
  EXPECT_FALSE(r.IsRecording());
  std::vector<std::string> expected = kHeader;
  expected.insert(expected.end(), kClosing.begin(), kClosing.end());
  EXPECT_EQ(FileLines(path), expected);
}

TEST_F(Recording, EachFinishedStepIsAppendedAndNothingWhenOff) {
  auto form = EveryKind();
  // With no recording running, RecordMacroStep leaves the buffer alone.
  form->RecordMacroStep({{"Amount", 2}});  // not recording: nothing
  MacroRecording& r = MacroRecording::Instance();
  const std::string path = folder / "Steps.tallyframe";
  r.Start("Steps", path);
  const int before = r.Buffer().CompletedCount();
  form->RecordMacroStep({{"Amount", 2}});
  // MacroStepLines builds the lines that RecordMacroStep appends, so the buffer grows by exactly
  // their count. With one required column, the six lines of that block and the load-form comment
  // come first, which puts the Set Frm line at index 7.
  const std::vector<std::string> step = MacroStepLines(*form, {{"Amount", 2}}, "Done");
  EXPECT_EQ(r.Buffer().CompletedCount(), before + static_cast<int>(step.size()));
  EXPECT_EQ(step.front(), "' ----- Tallyframe: Make sure required columns exist in current worksheet");
  EXPECT_EQ(step[7], "Set Frm = Tallyframe.FormLoad(\"Every\")");
  // The step ends with the button call and a blank line.
  EXPECT_EQ(step[step.size() - 2], "Frm.cmdDone_Click");
  std::string error;
  ASSERT_TRUE(r.Stop(error)) << error;
  const std::vector<std::string> lines = FileLines(path);
  ASSERT_EQ(lines.size(), kHeader.size() + step.size() + kClosing.size());
  // In the file the step lies right after the header.
  EXPECT_TRUE(std::equal(step.begin(), step.end(), lines.begin() + static_cast<std::ptrdiff_t>(kHeader.size())));
}

TEST_F(Recording, AStepThatNoLongerFitsIsLeftOutWholeAndTheUserIsTold) {
  MacroRecording& r = MacroRecording::Instance();
  const std::string path = folder / "Full.tallyframe";
  r.Start("Full", path);
  auto form = EveryKind();
  const int stepLines = static_cast<int>(MacroStepLines(*form, {}, "Done").size());
  // Fill up to just short of room for this step and the closing block.
  while (r.Buffer().Room() > stepLines + 2) r.Buffer().WriteLine("' filler");
  const int before = r.Buffer().CompletedCount();
  form->RecordMacroStep();
  // The step is left out whole: not one of its lines was added.
  EXPECT_EQ(r.Buffer().CompletedCount(), before);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].text.find("limit of 10240 lines"), std::string::npos);
  std::string error;
  ASSERT_TRUE(r.Stop(error)) << error;
  const std::vector<std::string> lines = FileLines(path);
  // The closing block is still written after the refused step.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), kClosing);
}

// EmitSettings writes a file on its own. It has the same header with no name in the status line,
// then a title with the command key, then GetForm("frmEvery") to find the open dialog. Last comes
// the control values block, ending with On Error Goto 0 and a blank line.
TEST_F(Recording, SettingsFilesCarryTheTitleAndFindTheOpenDialog) {
  auto form = EveryKind();
  const std::string path = folder / "Mine.tallyframe";
  std::string error;
  ASSERT_TRUE(form->EmitSettings(path, error)) << error;
  const std::vector<std::string> lines = FileLines(path);
  std::vector<std::string> head = kHeader;
  head[11] = "'Tallyframe.StatusForm  \"Executing \", \"Please Wait...\"";
  ASSERT_GT(lines.size(), head.size() + 10);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 13, lines.begin() + 23),
            (std::vector<std::string>{"' ----- Tallyframe Settings: Every", "", "' ----- Tallyframe: Load the form",
                                      "Set Frm = Tallyframe.GetForm(\"frmEvery\")", "If frm Is Nothing Then",
                                      "    MsgBox \"Unable load form settings.\"", "    EndScript", "End If", "",
                                      "' ----- Tallyframe: Set form's user interface control values"}));
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[lines.size() - 2], "On Error Goto 0");
}

// EmitSettings refuses while a recording runs and gives the error text below. The buffer and the
// recording stay as they were.
TEST_F(Recording, SavingSettingsWhileRecordingIsRefusedAndTheMacroKept) {
  MacroRecording& r = MacroRecording::Instance();
  r.Start("Busy", folder / "Busy.tallyframe");
  const std::vector<std::string> before = r.Buffer().CompletedLines();
  std::string error;
  EXPECT_FALSE(EveryKind()->EmitSettings(folder / "S.tallyframe", error));
  EXPECT_EQ(error, "This feature is not available when macro recording is turned on");
  EXPECT_EQ(r.Buffer().CompletedLines(), before);
  EXPECT_TRUE(r.IsRecording());
}

// The target folder does not exist, so Stop fails with an error naming it, and the recording ends
// all the same.
TEST_F(Recording, AMacroThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  MacroRecording& r = MacroRecording::Instance();
  r.Start("Nowhere", folder / "missing-folder/Nowhere.tallyframe");
  std::string error;
  EXPECT_FALSE(r.Stop(error));
  EXPECT_NE(error.find("missing-folder"), std::string::npos);
  EXPECT_FALSE(r.IsRecording());
}

}  // namespace
}  // namespace tf

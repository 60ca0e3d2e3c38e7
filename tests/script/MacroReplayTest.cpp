// Recorded macros played back: a sequence of commands recorded on one workbook gives the same
// result sheets on another workbook with the same columns as running the commands there; on a
// workbook without a required column the macro asks and ends cleanly; saved settings come back
// into an open dialog.

#include <gtest/gtest.h>

#include <filesystem>

#include "MacroFixture.h"
#include "addin/Form.h"
#include "addin/FormDriver.h"
#include "addin/FormFactory.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "commands/Dispatcher.h"
#include "script/DialogSettings.h"

namespace tf::test {
namespace {

// One command through its dialog, as a user would run it: controls set, Done pressed.
struct Step {
  // Dispatcher key of the command whose dialog is opened.
  const char* command;
  // Each entry is "control=value": "name(i)=" sets one member of a control array, and commas
  // separate several list selections.
  std::vector<std::string> settings;
};

const std::vector<Step> kSteps = {
    {"Sort", {"cmbPSortCol=Region", "optDescending(0)=True", "cmbSSortCol=Amount"}},
    {"Stats", {"lstColumns=Amount", "chkColumnwise=0"}},
    {"TagRowsByColumnValue", {"cmbColumns=Amount", "cmbOperator=>", "cmbValues=100"}},
    // Several columns chosen in a multi-select list, new columns on the source sheet.
    {"SplitColumn", {"lstColumns=Vendor,Posted", "chkLeft=1", "txtLeftN=2", "chkMonth=1"}},
};

class Replay : public MacroTest {
 protected:
  // A workbook with one sheet "Sales" of the given rows, made active.
  host::WorkbookPtr Book(const std::vector<std::vector<Variant>>& rows) {
    // Each call adds a new workbook. Activating both the book and the sheet makes the dispatcher
    // act on this Sales.
    host::WorkbookPtr b = app->AddWorkbook();
    host::WorksheetPtr s = b->ActiveSheet();
    s->SetName("Sales");
    Fill(s, rows);
    b->Activate();
    s->Activate();
    return b;
  }
  // The columns and texts are the same each time; shift moves every Amount, so a replay on Rows(7)
  // works on different numbers than the recording on Rows(0).
  static std::vector<std::vector<Variant>> Rows(double shift) {
    return {{"Region", "Vendor", "Amount", "Posted"},
            {"East", "Acme", 150.0 + shift, Variant::Date(DateSerial(2024, 1, 5))},
            {"West", "Bolt", 100.0 + shift, Variant::Date(DateSerial(2024, 1, 9))},
            {"East", "Core", -20.0 + shift, Variant::Date(DateSerial(2024, 2, 1))},
            {"North", "Acme", 300.0 + shift, Variant::Date(DateSerial(2024, 2, 3))},
            {"West", "Acme", 90.0 + shift, Variant::Date(DateSerial(2024, 3, 1))}};
  }
  // The book and Sales are activated before each step because an earlier step, such as Sort, can
  // leave its output sheet active. Done must unload the form, and otherwise the last message shown
  // says why.
  void RunStep(const Step& step, host::WorkbookPtr book) {
    book->Activate();
    book->Worksheet("Sales")->Activate();
    DispatchOutcome out = DispatchCommand(step.command, step.command);
    ASSERT_TRUE(out.form) << step.command;
    for (const std::string& s : step.settings) SetControlByText(*out.form, s);
    out.form->Run("cmdDone_Click");
    ASSERT_FALSE(out.form->IsLoaded()) << step.command << ": " << (Messages().empty() ? "" : Messages().back());
  }
  // Every sheet of the workbook: name and cells as shown.
  static std::vector<std::string> Contents(const host::WorkbookPtr& b) {
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= b->WorksheetCount(); ++i) {
      host::WorksheetPtr s = b->WorksheetAt(i);
      out.push_back("[" + s->Name() + "]");
      const host::Area used = s->UsedArea();
      // Rows and columns run from 1 to the far corner of the used area, so empty leading cells
      // still appear as empty fields, as in "|a|".
      for (std::int32_t r = 1; r <= used.row2; ++r) {
        std::string line;
        for (std::int32_t c = 1; c <= used.col2; ++c) line += s->GetText(r, c) + "|";
        out.push_back(line);
      }
    }
    return out;
  }
  // The queued name answers the Macros dialog when recording starts. The steps run on a fresh
  // Rows(0) book, and reopening Macros stops the recording before the file path is returned.
  std::string Record(const std::string& name, const std::vector<Step>& steps = kSteps) {
    ui.QueueInput(name);
    std::shared_ptr<Form> macros = ShowForm("Macros");
    macros->Run("cmdRecord_Click");
    host::WorkbookPtr first = Book(Rows(0));
    for (const Step& s : steps) RunStep(s, first);
    macros = ShowForm("Macros");
    macros->Run("cmdStopRecording_Click");
    macros->Unload();
    return UserMacroPath(name);
  }
};

// The recorded script loads each dialog by name, declares the columns it needs as pairs of name
// and type letter (N, T, D), and reactivates Sales between steps.
TEST_F(Replay, ARecordedMacroGivesTheSameSheetsAsTheCommandsOnAnotherWorkbook) {
  const std::string path = Record("Monthly");
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("Set Frm = Tallyframe.FormLoad(\"Sort\")\r\n"), std::string::npos);
  EXPECT_NE(text.find("Set Frm = Tallyframe.FormLoad(\"Stats\")\r\n"), std::string::npos);
  EXPECT_NE(text.find("RequiredColumns = Array(\"Amount\", \"N\")\r\n"), std::string::npos);
  // Sort leaves its output sheet active; the user went back to Sales for the next steps.
  EXPECT_NE(text.find("On Error Resume Next\r\nTallyframe.Workbook.Worksheets(\"Sales\").Activate\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("RequiredColumns = Array(\"Region\", \"T\", \"Amount\", \"N\", \"Vendor\", \"T\", \"Posted\", \"D\")"),
            std::string::npos);

  host::WorkbookPtr direct = Book(Rows(7));
  for (const Step& s : kSteps) RunStep(s, direct);
  host::WorkbookPtr replayed = Book(Rows(7));
  // Clears earlier messages so that only those of the replay are checked.
  ui.ClearRecord();
  EXPECT_EQ(RunMacroFile("Monthly", path), ScriptOutcome::Completed);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_TRUE(TheScript().DialogsLeftOpen().empty());
  const std::vector<std::string> expected = Contents(direct);
  // More than two sheets shows that the steps produced output sheets to compare.
  EXPECT_GT(direct->WorksheetCount(), 2);
  EXPECT_EQ(Contents(replayed), expected);
}

// The group commands replay as recorded: summaries, duplicates, top items and aging.
TEST_F(Replay, TheAnalysisCommandsGiveTheSameSheetsWhenReplayed) {
  const std::vector<Step> steps = {
      {"Summarize", {"cmbPSortCol=Region", "lstTotals=Amount", "chkTotals=1"}},
      {"Duplicates", {"cmbPSortCol=Vendor", "Option1(2)=True"}},
      {"Top10", {"cmbTSortCol=Amount", "cmbPSortCol=Region", "txtTop10=1"}},
      {"Aging", {"lstDates=Posted", "lstTotals=Amount", "dtAgeDate=3/31/2024", "chkChart=0"}},
  };
  // Record runs these four steps instead of kSteps.
  const std::string path = Record("Groups", steps);
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("Set Frm = Tallyframe.FormLoad(\"Summarize\")\r\n"), std::string::npos);
  EXPECT_NE(text.find("RequiredColumns = Array(\"Posted\", \"D\", \"Amount\", \"N\")\r\n"), std::string::npos);

  host::WorkbookPtr direct = Book(Rows(7));
  for (const Step& s : steps) RunStep(s, direct);
  host::WorkbookPtr replayed = Book(Rows(7));
  ui.ClearRecord();
  EXPECT_EQ(RunMacroFile("Groups", path), ScriptOutcome::Completed);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(direct->WorksheetCount(), 5);
  EXPECT_EQ(Contents(replayed), Contents(direct));
}

// The book lacks Amount and Posted, and the macro names them with their types. The No answer ends
// the macro with ScriptOutcome::Ended, the book is left unchanged, no form stays loaded and the
// refusal is recorded.
TEST_F(Replay, AWorkbookWithoutARequiredColumnIsAskedAboutAndLeftAlone) {
  const std::string path = Record("Monthly");
  host::WorkbookPtr lacking = Book({{"Region", "Vendor", "Total"}, {"East", "Acme", 5.0}, {"West", "Bolt", 6.0}});
  const std::vector<std::string> before = Contents(lacking);
  ui.ClearRecord();
  ui.QueueAnswer(MsgBoxResult::No);
  EXPECT_EQ(RunMacroFile("Monthly", path), ScriptOutcome::Ended);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0],
            "This macro reqires the following fields:\nAmount (Number)\nPosted (Date)\n\n"
            "Would you like to select a different worksheet?");
  EXPECT_EQ(Contents(lacking), before);
  EXPECT_TRUE(Form::LoadedForms().empty());
  EXPECT_TRUE(TheScript().RequiredColumnsRefused());
}

// What a saved settings file holds of a dialog: each control's state as its line would show it.
std::vector<std::string> SettingsState(const Form& f) {
  // Builds one "Name=state" line per control. A check-box list gives a 0/1 string per item, for
  // example "100" for three items with only the first selected. Other lists and text boxes give
  // their text, check and option boxes 1 or 0, and date pickers their value as text.
  std::vector<std::string> out;
  for (const auto& c : f.Controls()) {
    std::string v = c->DisplayName() + "=";
    switch (c->Kind()) {
      case ControlKind::ComboBox:
      case ControlKind::ListBox:
        if (c->Style() == kListStyleCheckBox) {
          for (int i = 0; i < c->ListCount(); ++i) v += c->Selected(i) ? '1' : '0';
        } else {
          v += c->Text();
        }
        break;
      case ControlKind::TextBox: v += c->Text(); break;
      case ControlKind::CheckBox:
      case ControlKind::OptionButton: v += c->Checked() ? "1" : "0"; break;
      case ControlKind::DTPicker: v += ToText(c->Value()).value_or(""); break;
      case ControlKind::Label:
        // A label counts only when its name starts with "txt". The continue skips to the next
        // control without adding a line, as it does for kinds not listed.
        if (c->Name().rfind("txt", 0) != 0) continue;
        v += c->Caption();
        break;
      default: continue;
    }
    out.push_back(v);
  }
  return out;
}

// Every control moved away from its state: boxes toggled, texts changed (with a quote), checked
// lists inverted, lists to another item.
void Disturb(Form& f) {
  // Moves every kind that SettingsState reads. Check lists are inverted, and other lists with two
  // or more items change index: 0 goes to 1 and any other, including -1, goes to 0. Texts gain a
  // double quote, and labels named "txt" gain a suffix.
  for (const auto& c : f.Controls()) {
    switch (c->Kind()) {
      case ControlKind::ComboBox:
      case ControlKind::ListBox:
        if (c->Style() == kListStyleCheckBox) {
          for (int i = 0; i < c->ListCount(); ++i) c->SetSelected(i, !c->Selected(i));
        } else if (c->ListCount() > 1) {
          c->SetListIndex(c->ListIndex() == 0 ? 1 : 0);
        }
        break;
      case ControlKind::TextBox: c->SetText(c->Text() + "2 \"q\""); break;
      case ControlKind::CheckBox: c->SetValue(Variant(c->Checked() ? 0.0 : 1.0)); break;
      case ControlKind::OptionButton:
        // Only an unchecked button is set, since setting a checked one would change nothing.
        if (!c->Checked()) c->SetValue(Variant(true));
        break;
      case ControlKind::DTPicker: c->SetValue(Variant::Date(DateSerial(2001, 2, 3))); break;
      case ControlKind::Label:
        if (c->Name().rfind("txt", 0) == 0) c->SetCaption(c->Caption() + " changed");
        break;
      default: break;
    }
  }
}

// Every dialog with a Settings... button, today's and those added later, gets each of its
// controls back from a file it saved.
TEST_F(Replay, EveryDialogWithSettingsGetsItsControlsBackFromAFileItSaved) {
  std::vector<std::vector<Variant>> rows = Rows(0);
  // rows[2] is the second data row, sheet row 3; every other cell of the new column stays empty.
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r].push_back(r == 0 ? Variant("Tags") : r == 2 ? Variant("+") : Variant());
  Book(rows);  // with a tagged row, for the dialogs that work on tags
  std::size_t covered = 0;
  // Dialogs without cmdSettings are unloaded before moving on, so none stays open into the next
  // dispatch.
  for (const std::string& key : RegisteredFormKeys()) {
    DispatchOutcome out = DispatchCommand(key, key);
    if (!out.form || !out.form->Find("cmdSettings")) {
      Form::UnloadAll();
      continue;
    }
    Form& f = *out.form;
    // A list left empty writes no line, so every list starts on an item.
    for (const auto& c : f.Controls()) {
      const bool list = c->Kind() == ControlKind::ComboBox || c->Kind() == ControlKind::ListBox;
      // Only single-choice lists that have items but no selection are moved to their first item.
      if (list && c->Style() != kListStyleCheckBox && c->ListIndex() < 0 && c->ListCount() > 0) c->SetListIndex(0);
    }
    const std::vector<std::string> saved = SettingsState(f);
    ASSERT_TRUE(SaveDialogSettings(f, "Round trip")) << key << ": " << (Messages().empty() ? "" : Messages().back());
    Disturb(f);
    // If Disturb changed nothing, the restore check below would pass without proving anything.
    EXPECT_NE(SettingsState(f), saved) << key << ": nothing to bring back";
    // Settings are saved as Settings/<command key>/<description>.tallyframe under the data folder.
    ASSERT_TRUE(LoadDialogSettings(f, gState().sDataFolder + "/Settings/" + f.CommandKey() + "/Round trip.tallyframe"))
        << key;
    EXPECT_EQ(SettingsState(f), saved) << key;
    Form::UnloadAll();
    ++covered;
  }
  // Fewer than four means the loop skipped dialogs known to have a settings button.
  EXPECT_GE(covered, 4u);  // Sort, Stats and the two tag dialogs at least
}

TEST_F(Replay, SavedSettingsComeBackIntoTheOpenDialog) {
  FillSales();
  DispatchOutcome out = DispatchCommand("Sort", "Sort");
  ASSERT_TRUE(out.form);
  Form& sort = *out.form;
  // This first set of values is saved as "By vendor"; the second set below is then overwritten by
  // loading it.
  for (const char* s : {"cmbPSortCol=Vendor", "optDescending(0)=True", "lstColumns=Vendor,Amount", "chkNewSheet=0"}) {
    SetControlByText(sort, s);
  }
  ASSERT_TRUE(SaveDialogSettings(sort, "By vendor"));
  const std::string file = gState().sDataFolder + "/Settings/Sort/By vendor.tallyframe";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(ReadFile(file).find("' ----- Tallyframe Settings: Sort\r\n"), std::string::npos);
  // SavedSettings lists the descriptions saved for a command.
  EXPECT_EQ(SavedSettings("Sort"), std::vector<std::string>{"By vendor"});

  for (const char* s : {"cmbPSortCol=Region", "optPrimarySort(0)=True", "lstColumns=Region", "chkNewSheet=1"}) {
    SetControlByText(sort, s);
  }
  ASSERT_TRUE(LoadDialogSettings(sort, file));
  // Loading restores each control and leaves the dialog open.
  EXPECT_EQ(sort.Get("cmbPSortCol").Text(), "Vendor");
  EXPECT_TRUE(sort.Get("optDescending", 0).Checked());
  EXPECT_EQ(sort.Get("lstColumns").SelectedItems(), (std::vector<std::string>{"Vendor", "Amount"}));
  EXPECT_FALSE(sort.Get("chkNewSheet").Checked());
  EXPECT_TRUE(sort.IsLoaded());

  // The settings dialog's refusals, each with its message.
  const struct {
    std::string description;
    const char* message;
  } refused[] = {{"", "You must enter a description."},
                 {"a.b", "The description may not contain special characters like . / ? * \\"}};
  for (const auto& r : refused) {
    ui.ClearRecord();
    EXPECT_FALSE(SaveDialogSettings(sort, r.description));
    EXPECT_EQ(Messages(), std::vector<std::string>{r.message});
  }
  ui.ClearRecord();
  // Saving over an existing name asks first, and answering No refuses the save.
  ui.QueueAnswer(MsgBoxResult::No);
  EXPECT_FALSE(SaveDialogSettings(sort, "By vendor"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"That settings file already exists. Would you like to overwrite it?"});
  // While a recording runs, saving settings is refused outright.
  MacroRecording::Instance().Start("Busy", gState().sDataFolder + "/Busy.tallyframe");
  ui.ClearRecord();
  EXPECT_FALSE(SaveDialogSettings(sort, "Another"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"This feature is not available when macro recording is turned on"});
}

TEST_F(Replay, TheSettingsDialogSavesLoadsAndNeedsItsCommandDialog) {
  FillSales();
  // Opened on its own, the Settings dialog has no command dialog to serve and does not load.
  std::shared_ptr<Form> lone = ShowForm("Settings");
  EXPECT_FALSE(lone);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Internal Error: Settings and Type not set."});

  DispatchOutcome out = DispatchCommand("Stats", "Stats");
  ASSERT_TRUE(out.form);
  SetControlByText(*out.form, "txtOutliers=2.5");
  // cmdSettings_Click opens frmSettings for this dialog, captioned with its command, and Save
  // stores the current txtOutliers and unloads it.
  out.form->Run("cmdSettings_Click");
  std::shared_ptr<Form> settings = Form::FindLoaded("frmSettings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->Caption(), "Settings: Stats");
  settings->Get("txtDescription").SetText("Wide");
  settings->Run("cmdSave_Click");
  EXPECT_FALSE(settings->IsLoaded());
  SetControlByText(*out.form, "txtOutliers=9");
  out.form->Run("cmdSettings_Click");
  settings = Form::FindLoaded("frmSettings");
  ASSERT_TRUE(settings);
  // Choosing "Wide" and pressing Load puts the saved 2.5 back over the later 9.
  SetControlByText(*settings, "lstSettings=Wide");
  settings->Run("cmdLoad_Click");
  EXPECT_EQ(out.form->Get("txtOutliers").Text(), "2.5");
}

}  // namespace
}  // namespace tf::test

/*
 * Builds the Merge dialog: Initialize reads Sheet1 from the active sheet and lists the other
 * worksheets of the same workbook, and selecting one in cmbSheet2 loads schema2_ and the Sheet2
 * lists. Key combos work in pairs by index, the k-th Sheet1 key matching the k-th Sheet2 key. On
 * Done, Produce checks the inputs, hands both sheets' values, keys and chosen columns to clsMerge
 * for an exact (MergeEX) or fuzzy (FuzzyMatch) pairing, then writes the result to a new sheet or
 * below existing data and adds a description. loading_ is set while code fills controls, so their
 * event handlers do nothing during the fill.
 */
#include "query/frmMerge.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "addin/FormFactory.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "analysis/frmSelectGroupColumns.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "query/clsMerge.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/OutputSheet.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// The two arrays are paired by index; key k of Sheet1 is kKeys1[k] and its Sheet2 partner is
// kKeys2[k], and loops run over kKeys entries of each.
constexpr const char* kKeys1[] = {"cmbPSortCol", "cmbSSortCol", "cmbTSortCol"};
constexpr const char* kKeys2[] = {"cmbPSortCol2", "cmbSSortCol2", "cmbTSortCol2"};

struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// The caption of chkOptions(i); the same index i is the option number passed to
// clsMerge::SetOption.
std::string OptionCaption(int i) {
  switch (i) {
    case 0: return Msg(3273, "Rows in Sheet1 that match a row in Sheet2");
    case 1: return Msg(3274, "Rows in Sheet1 that don't match a row in Sheet2");
    case 2: return Msg(3275, "Rows in Sheet2 that match a row in Sheet1");
    default: return Msg(3276, "Rows in Sheet2 that don't match a row in Sheet1");
  }
}

// Item 0 is "None" with ItemData 0, followed by each data column with its 1-based number, and the
// combo starts on "None"; KeyOf reads 0 for "None".
void FillKeyCombo(Control& combo, const clsWorksheetSchema& schema) {
  combo.Clear();
  combo.AddItem("None");
  combo.SetItemData(0, 0);
  for (std::int32_t c = 1; c <= schema.nDataCols(); ++c) {
    combo.AddItem(schema.ColumnName(c));
    combo.SetItemData(combo.ListCount() - 1, c);
  }
  combo.SetListIndex(0);
}

// Same as the key combos but without "None", so item i holds column i + 1.
void FillColumnList(Control& list, const clsWorksheetSchema& schema) {
  list.Clear();
  for (std::int32_t c = 1; c <= schema.nDataCols(); ++c) {
    list.AddItem(schema.ColumnName(c));
    list.SetItemData(list.ListCount() - 1, c);
  }
}

// The column numbers of the ticked items, in list order.
std::vector<std::int32_t> Chosen(const Control& list) {
  std::vector<std::int32_t> out;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.Selected(i)) out.push_back(static_cast<std::int32_t>(list.ItemData(i)));
  }
  return out;
}

// Both "None" (index 0) and no selection (index -1) give 0, the value Produce treats as no key.
std::int32_t KeyOf(const Control& combo) {
  return combo.ListIndex() > 0 ? static_cast<std::int32_t>(combo.ItemData(combo.ListIndex())) : 0;
}

// Comma-separated column names, used in the output description.
std::string NameList(const std::vector<std::int32_t>& cols, const clsWorksheetSchema& schema) {
  std::string out;
  for (std::int32_t c : cols) {
    if (!out.empty()) out += ",";
    out += schema.ColumnName(c);
  }
  return out;
}

}  // namespace

frmMerge::frmMerge() : Form("frmMerge", "Merge Sheets") {
  AddControl(ControlKind::Label, "lblSheet1").SetCaption("Sheet1: ");
  AddControl(ControlKind::Label, "lblSheet2").SetCaption("Sheet2: ");
  AddControl(ControlKind::ComboBox, "cmbSheet2").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::CommandButton, "cmdSheet2").SetCaption("Select A Sheet To Merge With");
  for (const char* name : kKeys1) AddControl(ControlKind::ComboBox, name).SetStyle(kComboStyleDropDownList);
  for (const char* name : kKeys2) AddControl(ControlKind::ComboBox, name).SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::CommandButton, "cmdSheet2Keys").SetCaption("Sheet2 Key Columns...");
  AddControl(ControlKind::Label, "lblPColumns").SetCaption("Merge These Columns");
  AddControl(ControlKind::ListBox, "lstPColumns").SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::Label, "lblSColumns").SetCaption("With These From Sheet2");
  AddControl(ControlKind::ListBox, "lstSColumns").SetStyle(kListStyleCheckBox);
  for (int i = 0; i < 4; ++i) AddControl(ControlKind::CheckBox, "chkOptions", i).SetCaption(OptionCaption(i));
  AddControl(ControlKind::CheckBox, "chkFuzzy").SetCaption("Use Levenshtein Distance Fuzzy Matching.");
  AddControl(ControlKind::Label, "lblSensyLower").SetCaption("Minimum Difference:");
  AddControl(ControlKind::ComboBox, "cmbSensyLower").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblSensyUpper").SetCaption("Maximum Difference:");
  AddControl(ControlKind::ComboBox, "cmbSensyUpper").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblMaxMatches").SetCaption("Maximum Matches:");
  AddControl(ControlKind::TextBox, "txtMaxMatches");
  AddControl(ControlKind::CheckBox, "chkAppendOutputToSheet").SetCaption("Append Output To Existing Worksheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  // cmbSensyLower holds 0 to 10, so its index equals its value; cmbSensyUpper holds 1 to 10, so
  // its value is index + 1, which Produce relies on.
  for (int i = 0; i <= 10; ++i) Get("cmbSensyLower").AddItem(std::to_string(i));
  for (int i = 1; i <= 10; ++i) Get("cmbSensyUpper").AddItem(std::to_string(i));
  // Choosing a sheet reloads Sheet2 unless Initialize is still filling the combo.
  Get("cmbSheet2").onClick = [this](Control&) {
    if (!loading_) LoadSheet2();
  };
  // A Sheet1 key proposes the Sheet2 column of the same name.
  for (int k = 0; k < kKeys; ++k) {
    // Choosing "None" for a Sheet1 key moves its Sheet2 partner back to "None"; a name Sheet2
    // lacks leaves the partner unchanged, and nothing happens before a Sheet2 is loaded.
    Get(kKeys1[k]).onClick = [this, k](Control& combo) {
      if (loading_ || !schema2_) return;
      Control& other = Get(kKeys2[k]);
      const int i = combo.ListIndex() > 0 ? other.FindItem(combo.Text()) : 0;
      if (i >= 0) other.SetListIndex(i);
    };
  }
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdSheet2_Click", [this] { cmdSheet2_Click(); });
  AddAction("cmdSheet2Keys_Click", [this] { cmdSheet2Keys_Click(); });
}

frmMerge::~frmMerge() = default;

// loading_ is set while the Sheet1 controls and the sheet list are filled, then cleared before the
// first sheet is selected so that this selection runs LoadSheet2. A failed load leaves schema2_
// empty and the dialog is refused.
bool frmMerge::Initialize() {
  try {
    schema1_ = std::make_unique<clsWorksheetSchema>();
    if (!schema1_->Init()) return false;
    loading_ = true;
    Get("lblSheet1").SetCaption(Msg(3277, "Sheet1: ") + schema1_->SheetName());
    for (const char* name : kKeys1) FillKeyCombo(Get(name), *schema1_);
    FillColumnList(Get("lstPColumns"), *schema1_);
    Control& sheets = Get("cmbSheet2");
    sheets.Clear();
    host::WorkbookPtr book = HostApp().FindWorkbook(schema1_->WorkbookName());
    for (std::int32_t i = 1; book && i <= book->WorksheetCount(); ++i) {
      const std::string name = book->WorksheetAt(i)->Name();
      if (name != schema1_->SheetName()) sheets.AddItem(name);
    }
    loading_ = false;
    if (sheets.ListCount() == 0) {
      ShowMessage(Msg(3278, "There is no other worksheet in this workbook to merge with."));
      return false;
    }
    sheets.SetListIndex(0);  // loads Sheet2
    if (!schema2_) return false;
    const auto setting = [](const char* key, const char* fallback) {
      return modPerUser::GetUserSetting("Settings", key, fallback);
    };
    // A saved setting is used only if it is a whole number from 0 to count - 1, otherwise the
    // fallback: with count 10, "7" gives index 7 (maximum difference 8), while "12" or "x" gives
    // 5.
    const auto position = [](const std::string& text, int fallback, int count) {
      const std::optional<double> v = ParseNumber(text);
      return v && *v >= 0 && *v < count && *v == std::floor(*v) ? static_cast<int>(*v) : fallback;
    };
    Get("cmbSensyLower").SetListIndex(position(setting("FuzzyLower", "1"), 1, 11));
    Get("cmbSensyUpper").SetListIndex(position(setting("FuzzyUpper", "5"), 5, 10));
    // The saved maximum is restored as text; it is checked only at Done, and only when fuzzy
    // matching is ticked.
    Get("txtMaxMatches").SetText(setting("FuzzyMaxMatched", "5"));
    return true;
  } catch (const std::exception& e) {
    loading_ = false;
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

// The new schema replaces schema2_ only once its Init succeeds, so a sheet that is not a table
// keeps the previous Sheet2 lists and keys.
void frmMerge::LoadSheet2() {
  const std::string name = Get("cmbSheet2").Text();
  auto schema = std::make_unique<clsWorksheetSchema>();
  if (name.empty() || !schema->Init(schema1_->WorkbookName(), name, false, true)) {
    ShowMessage(Msg(3279, "The worksheet cannot be merged (it is not a table): ") + name);
    return;
  }
  schema2_ = std::move(schema);
  loading_ = true;
  Get("lblSheet2").SetCaption(Msg(3280, "Sheet2: ") + name);
  for (const char* key : kKeys2) FillKeyCombo(Get(key), *schema2_);
  FillColumnList(Get("lstSColumns"), *schema2_);
  loading_ = false;
  // Refilling reset every Sheet2 key to "None", so each Sheet1 key that is set proposes the Sheet2
  // column of the same name again.
  for (int k = 0; k < kKeys; ++k) {
    const Control& one = Get(kKeys1[k]);
    if (one.ListIndex() > 0) {
      const int i = Get(kKeys2[k]).FindItem(one.Text());
      if (i >= 0) Get(kKeys2[k]).SetListIndex(i);
    }
  }
}

void frmMerge::cmdSheet2_Click() {
  const SheetChoice choice = CurrentUi().PickSheet(Msg(2212, "Select A Sheet To Merge With "), std::string());
  // A cancelled or empty pick does nothing; picking Sheet1 itself is refused.
  if (choice.cancelled || choice.sheet.empty()) return;
  if (choice.sheet == schema1_->SheetName()) {
    ShowMessage(Msg(2213, "You must select a different worksheet."));
    return;
  }
  // cmbSheet2 lists every other sheet of Sheet1's workbook, so a sheet missing from it must belong
  // to another workbook; selecting a found sheet loads it through the combo handler.
  const int i = Get("cmbSheet2").FindItem(choice.sheet);
  if (i < 0) {
    ShowMessage(Msg(3281, "The worksheet must be in the same workbook: ") + choice.sheet);
    return;
  }
  Get("cmbSheet2").SetListIndex(i);
}

void frmMerge::cmdDone_Click() {
  try {
    Log("Begin: frmMerge.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmMerge.cmdDone_Click ", done ? "True" : "False"});
    if (!done) return;
    std::vector<RequiredColumn> needed;
    // Required columns are the ticked Sheet1 columns followed by the Sheet1 keys that are set; no
    // Sheet2 column is recorded.
    for (std::int32_t c : Chosen(Get("lstPColumns"))) AddRequiredColumn(needed, c, *schema1_);
    for (const char* key : kKeys1) {
      if (const std::int32_t c = KeyOf(Get(key)); c > 0) AddRequiredColumn(needed, c, *schema1_);
    }
    RecordMacroStep(needed);
    Unload();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmMerge.cmdDone_Click ", e.what()});
    ShowMessage(Msg(3282, "The sheets could not be merged: ") + e.what());
  }
}

bool frmMerge::Produce() {
  // Both sheets must still be open, since either may have been closed while the dialog was open.
  if (!schema1_ || !schema2_ || !schema1_->IsSheetOpen() || !schema2_->IsSheetOpen()) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  clsMerge merge;
  bool anyOption = false;
  // The four output options are passed to the merge as ticked, and at least one must be set.
  for (int i = 0; i < 4; ++i) {
    merge.SetOption(i, Get("chkOptions", i).Checked());
    anyOption = anyOption || merge.Option(i);
  }
  if (!anyOption) {
    ShowMessage(Msg(3283, "You must select at least one of the output option checkboxes"));
    return false;
  }
  const std::vector<std::int32_t> cols1 = Chosen(Get("lstPColumns"));
  const std::vector<std::int32_t> cols2 = Chosen(Get("lstSColumns"));
  if (cols1.empty()) {
    ShowMessage(Msg(3284, "You must select at least one column from the first sheet"));
    return false;
  }
  if (cols2.empty()) {
    ShowMessage(Msg(3285, "You must select at least one column from the second sheet"));
    return false;
  }
  std::vector<std::int32_t> keys1, keys2;
  // Keys are read in order and stop at the first "None": with keys A, None, C only A is used and C
  // is ignored. Each Sheet1 key takes its paired Sheet2 key, which may be 0.
  for (int k = 0; k < kKeys; ++k) {
    const std::int32_t c = KeyOf(Get(kKeys1[k]));
    if (c == 0) break;  // "None" ends the list
    keys1.push_back(c);
    keys2.push_back(KeyOf(Get(kKeys2[k])));
  }
  // Refused when every chosen Sheet2 column is also a Sheet2 key, since at least one non-key
  // column must come from Sheet2; with no keys at all this test passes and the key check below
  // refuses instead.
  if (std::all_of(cols2.begin(), cols2.end(),
                  [&](std::int32_t c) { return std::find(keys2.begin(), keys2.end(), c) != keys2.end(); })) {
    ShowMessage(Msg(3286, "You must select at least one non-group column from the second sheet"));
    return false;
  }
  const bool fuzzy = Get("chkFuzzy").Checked();
  // The minimum equals its index and the maximum is its index + 1: lower item 6 with upper item 4
  // gives minimum 6 and maximum 5, which is refused, and no lower selection gives -1.
  const int minimum = Get("cmbSensyLower").ListIndex();
  const int maximum = Get("cmbSensyUpper").ListIndex() + 1;
  const std::string maxText = Trim(Get("txtMaxMatches").Text());
  const std::optional<double> maxMatches = ParseNumber(maxText);
  if (fuzzy) {
    if (minimum < 0 || minimum > maximum) {
      ShowMessage(Msg(3287, "Minimum difference for a fuzzy match must be between 0 and the maximum specified difference"));
      return false;
    }
    // The maximum number of matches must be a whole number from 0 to 1e9; text that does not parse
    // as a number is repeated in quotes in the message.
    if (!maxMatches || *maxMatches < 0 || *maxMatches != std::floor(*maxMatches) || *maxMatches > 1e9) {
      ShowMessage(Msg(3288, "Maximum number of matches must be set to a value greater than or equal to 0.") +
                  (maxMatches ? std::string() : " (\"" + maxText + "\")"));
      return false;
    }
  }
  if (keys1.empty()) {
    ShowMessage(Msg(3289, "You must select at least one column to match on."));
    return false;
  }
  // Each Sheet1 key needs a Sheet2 partner, so any Sheet2 key still on "None" (0) is refused.
  if (std::find(keys2.begin(), keys2.end(), 0) != keys2.end()) {
    ShowMessage(Msg(3290, "Sheet ") + schema2_->SheetName() +
                Msg(3291, " does not contain all of the group columns you specified for ") + schema1_->SheetName() +
                "\\n" + Msg(3292, "Please select the group fields to use from the secondary worksheet"));
    return false;
  }
  // The output holds the chosen columns of both sheets plus one extra column for a fuzzy match,
  // e.g. 3 + 2 + 1 = 6, and must fit within kMaxCols.
  const std::int32_t width = static_cast<std::int32_t>(cols1.size() + cols2.size()) + (fuzzy ? 1 : 0);
  if (width > kMaxCols) {
    ShowMessage(Msg(3293, "You can have a maximum of ") + std::to_string(kMaxCols) +
                Msg(3294, " columns in a worksheet. ") + Msg(3295, "Your combined column total is ") +
                std::to_string(width));
    return false;
  }
  // Saved only after every check passes; the upper bound is stored as its index (maximum - 1),
  // which is the form Initialize reads back.
  if (fuzzy) {
    modPerUser::SaveUserSetting("Settings", "FuzzyLower", std::to_string(minimum));
    modPerUser::SaveUserSetting("Settings", "FuzzyUpper", std::to_string(maximum - 1));
    modPerUser::SaveUserSetting("Settings", "FuzzyMaxMatched", maxText);
  }

  merge.Sheet1 = {schema1_->SheetName(), schema1_->ValuesEx(1, 1, -1, schema1_->nDataCols()), keys1, cols1};
  merge.Sheet2 = {schema2_->SheetName(), schema2_->ValuesEx(1, 1, -1, schema2_->nDataCols()), keys2, cols2};
  StatusGuard status;
  Ui& ui = CurrentUi();
  // Forwards clsMerge's progress to the status display and returns false once a cancel has been
  // requested.
  const clsMerge::Progress progress = [&](const std::string& one, const std::string& two, int percent) {
    ui.StatusShow(one, two, percent);
    return !ui.StatusCancelRequested();
  };
  Block result;
  if (fuzzy) {
    // maxMatches holds a whole number from 0 to 1e9 here because the fuzzy inputs were checked
    // above.
    merge.FuzzyMatch(minimum, maximum, static_cast<int>(*maxMatches), true, result, progress);
  } else {
    result = merge.MergeEX(true);
  }

  // append is passed to SelectSheet and then decides where the block goes; appending keeps the
  // box's own state, which alone decides whether a failed sheet selection shows a message.
  bool append = Get("chkAppendOutputToSheet").Checked();
  const bool appending = append;
  if (schema1_->SelectSheet(fuzzy ? Msg(3296, "FuzzyMatched") : Msg(3297, "Merged"), append).empty()) {
    if (!appending) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  const host::WorksheetPtr out = CurrentOutputWorksheet();
  if (!out) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  // Appended output starts two rows below the last used row, leaving one blank row: used rows
  // ending at 40 put the block at row 42.
  const std::int32_t firstRow = append ? out->UsedArea().row2 + 2 : 1;
  std::int32_t rows = result.Rows();
  bool cut = false;
  // Output that would run past kMaxRows is cut so that its last row lands exactly on kMaxRows;
  // only the leading rows are copied into part and written.
  if (firstRow + rows - 1 > kMaxRows) {
    rows = kMaxRows - firstRow + 1;
    cut = true;
  }
  if (rows > 0) {
    const host::Area area{firstRow, 1, firstRow + rows - 1, result.Cols()};
    if (cut) {
      Block part(rows, result.Cols());
      for (std::int32_t r = 1; r <= rows; ++r)
        for (std::int32_t c = 1; c <= result.Cols(); ++c) part(r, c) = result(r, c);
      out->SetValues(area, part);
    } else {
      out->SetValues(area, result);
    }
  }
  // The first result row counts as the header, so an output of 11 rows reports 10, and an empty
  // one reports 0.
  const std::int32_t written = std::max(rows - 1, 0);
  std::string description;
  const std::string keyList = NameList(keys1, *schema1_) + " / " + NameList(keys2, *schema2_);
  if (fuzzy) {
    description = "Tallyframe" + Msg(3298, " Fuzzy Match") + "\n" + Msg(3299, "Match Columns:") + " " + keyList +
                  "\n" + Msg(3300, "Minimum Difference:") + " " + std::to_string(minimum) + "\n" +
                  Msg(3301, "Maximum Difference:") + " " + std::to_string(maximum) + "\n" +
                  Msg(3302, "Maximum Matches:") + " " + maxText + "\n" + Msg(1796, "# Rows: ") +
                  std::to_string(written);
  } else {
    description = "Tallyframe" + Msg(3303, " Merge Sheets") + "\n" + Msg(3304, "GroupBy ") + keyList + "\n" +
                  Msg(1796, "# Rows: ") + std::to_string(written);
  }
  if (merge.Cancelled()) {
    description += "\n";
    description += Msg(3305, "Cancelled: the rows paired before the cancel are kept");
  }
  if (!append) {
    // A new output sheet is formatted through a fresh schema read over it, which also receives the
    // description.
    clsWorksheetSchema formatted;
    if (formatted.Init(out->Parent()->Name(), out->Name(), false, true)) formatted.FormatSheet(1, 1, true, description);
  } else {
    // Below other data only the new block's header is made bold; the description follows A1's.
    out->SetStyle(host::Area{firstRow, 1, firstRow, std::max(width, 1)}, host::StyleProperty::FontBold, Variant(true));
    AddCellComment(out->Cell(1, 1), description, true);
  }
  CurrentUi().StatusClose();
  if (cut) ShowMessage(Msg(3306, "The output was cut at the worksheet's last row."));
  if (merge.Cancelled()) ShowMessage(Msg(3305, "Cancelled: the rows paired before the cancel are kept"));
  return true;
}

// Returns without a message if the factory's form is not a frmSelectGroupColumns, and unloads the
// chooser when its Initialize fails. shared_from_this requires this form to be owned by a
// std::shared_ptr.
void frmMerge::cmdSheet2Keys_Click() {
  // Sheet2's keys are chosen with the group-column chooser, working on this dialog's Sheet2 lists.
  if (!schema2_) {
    ShowMessage(Msg(3279, "The worksheet cannot be merged (it is not a table): ") + Get("cmbSheet2").Text());
    return;
  }
  auto chooser = std::dynamic_pointer_cast<frmSelectGroupColumns>(CreateNewForm("SelectGroupColumns"));
  if (!chooser) return;
  chooser->SetTarget(shared_from_this(), schema2_.get(), "2");
  chooser->SetOpener(shared_from_this());
  chooser->Load();
  if (!chooser->Initialize()) {
    chooser->Unload();
    return;
  }
  chooser->Show();
}

}  // namespace tf

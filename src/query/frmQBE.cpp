/*
 * Runs the Query By Example dialog, whose criteria live in one clsQBE record per sheet column in
 * the shared table clsQBE::Records(), indexed by column - 1. The criteria panel is built from
 * QBEFieldList, one control per field grouped in frames. ShowColumn copies the shown column's
 * record into the controls and StoreControl copies an edited control back, while loading_ keeps
 * changes made by code from being stored. Produce copies the records of the ticked columns, lets
 * QueryByExample check and run them into row flags, and writes those through SelectedRowsOutput.
 * EmitControlLines and EmitQBEData write the dialog's state as script lines, and RememberDates
 * passes the dates used to DatePickerMRU.
 */
#include "query/frmQBE.h"

#include <cmath>
#include <exception>
#include <vector>

#include "addin/ScriptBuffer.h"
#include "addin/ScriptEmission.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "query/DatePickerMRU.h"
#include "query/QBEFields.h"
#include "query/QueryByExample.h"
#include "query/SelectedRowsOutput.h"
#include "query/clsQBE.h"
#include "resources/Messages.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Closes the status display whenever Produce leaves, including by an exception.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// The panel control of a record field: "chkItemsEQ" for bItemsEQ, "txtItemsEQ", "dtDatesBetween1".
std::string PanelControlName(const QBEField& f) {
  // Flag names lose their first character before "chk" is added, e.g. "bItemsEQ" becomes
  // "chkItemsEQ"; date fields get "dt" and every other field "txt" in front of the whole name.
  const std::string name = f.name;
  switch (f.kind) {
    case QBEFieldKind::Flag: return "chk" + name.substr(1);
    case QBEFieldKind::Date: return "dt" + name;
    default: return "txt" + name;
  }
}

// bUsed and band have no panel control; Produce sets them from the column selection and the And
// check boxes.
bool IsPanelField(const QBEField& f) {
  const std::string_view n = f.name;
  return n != "bUsed" && n != "band";
}

// The frame a field's control sits in.
const char* FrameOf(std::string_view field) {
  // The first matching suffix wins, checked in the order common, text, numbers; any other field,
  // such as "bBlankDates" or "bItemsOlderThanDays", falls to the dates frame.
  for (std::string_view common : {"ItemsContaining", "ItemsEQ", "ItemsGE", "ItemsLE"}) {
    if (field.ends_with(common)) return "frameCommon";
  }
  for (std::string_view text : {"BlankItems", "MixedCase", "LowerCase", "UpperCase", "Punctuation"}) {
    if (field.ends_with(text)) return "frameText";
  }
  for (std::string_view number : {"Items0", "Items0Trailing", "PositiveItems", "NegativeItems"}) {
    if (field.ends_with(number)) return "frameNumbers";
  }
  return "frameDates";
}

// The check box captions, by field.
std::string TestCaption(std::string_view field) {
  static const std::pair<const char*, const char*> captions[] = {
      {"bItemsContaining", "Items Containing"}, {"bItemsEQ", "Items Equal To"},
      {"bItemsGE", "Items >= To"},              {"bItemsLE", "Items <= To"},
      {"bItems0", "Items = 0"},                 {"bItems0Trailing", "Trailing Zeros"},
      {"bPositiveItems", "Positive Items"},     {"bNegativeItems", "Negative Items"},
      {"bBlankItems", "Blank Items"},           {"bMixedCase", "Mixed Case"},
      {"bLowerCase", "Lower Case"},             {"bUpperCase", "Upper Case"},
      {"bPunctuation", "Contains Punctuation"}, {"bItemsOlderThan", "Older Than"},
      {"bItemsYoungerThan", "Younger Than"},    {"bYearEquals", "Year ="},
      {"bMonthEquals", "Month ="},              {"bDayEquals", "Day ="},
      {"bDOWEquals", "Day Of Week = (Sunday = 1)"}, {"bDatesBetween", "Between"},
      {"bItemsOlderThanDays", "Older Than Days From"}, {"bBlankDates", "Blank Dates"},
  };
  // A field without a listed caption is captioned with its own name.
  for (const auto& [name, caption] : captions) {
    if (field == name) return caption;
  }
  return std::string(field);
}

// Number and date columns map to their own frames; any other column type counts as text.
const char* FrameOfType(int type) {
  return type == kColNumber ? "frameNumbers" : type == kColDate ? "frameDates" : "frameText";
}

// The And check box that applies to a column of the given type, with the same mapping as
// FrameOfType.
const char* AndControlOf(int type) {
  return type == kColNumber ? "chkNumberAnd" : type == kColDate ? "chkDateAnd" : "chkTextAnd";
}

// A control's value as display text, used as the right-hand side of script lines.
std::string FlagValue(const Control& c) { return DisplayText(c.Value()); }

}  // namespace

frmQBE::frmQBE() : Form("frmQBE", "Query By Example") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Columns");
  AddControl(ControlKind::ListBox, "lstColumns").SetMultiSelect(true);
  AddControl(ControlKind::ComboBox, "cmbColumn").SetStyle(kComboStyleDropDownList);
  std::string frame;
  // A frame control is added each time the frame changes from the previous field's, so
  // QBEFieldList must keep each frame's fields together or the same frame would be added again.
  for (const QBEField& f : QBEFieldList()) {
    if (!IsPanelField(f)) continue;
    if (frame != FrameOf(f.name)) {
      frame = FrameOf(f.name);
      AddControl(ControlKind::Frame, frame)
          .SetCaption(frame == "frameCommon" ? "All Columns" : frame == "frameText" ? "Text" : frame == "frameNumbers" ? "Numbers" : "Dates");
    }
    const ControlKind kind = f.kind == QBEFieldKind::Flag   ? ControlKind::CheckBox
                             : f.kind == QBEFieldKind::Date ? ControlKind::DTPicker
                                                            : ControlKind::TextBox;
    Control& c = AddControl(kind, PanelControlName(f));
    // The tag stores the control's frame, which ShowColumn reads to enable only the controls that
    // fit the column's type.
    c.SetTag(frame);
    if (kind == ControlKind::CheckBox) c.SetCaption(TestCaption(f.name));
    // Both the click and the change event store the control, so either event, whichever a control
    // raises, updates the record.
    c.onClick = [this](Control& changed) { StoreControl(changed); };
    c.onChange = [this](Control& changed) { StoreControl(changed); };
    // Only the ItemsContaining and ItemsEQ text fields get a range button; the button names match
    // the actions registered below.
    if (std::string_view(f.name) == "ItemsContaining" || std::string_view(f.name) == "ItemsEQ") {
      AddControl(ControlKind::CommandButton, std::string(f.name) == "ItemsEQ" ? "cmdRangeEQ" : "cmdRangeContaining")
          .SetCaption("Select Range Of Values");
    }
  }
  AddControl(ControlKind::CheckBox, "chkTextAnd").SetCaption("All text tests must hold (And)");
  AddControl(ControlKind::CheckBox, "chkNumberAnd").SetCaption("All number tests must hold (And)");
  AddControl(ControlKind::CheckBox, "chkDateAnd").SetCaption("All date tests must hold (And)");
  AddControl(ControlKind::CheckBox, "chkFieldAnd").SetCaption("Every column must match (And)");
  AddControl(ControlKind::CheckBox, "chkNot").SetCaption("Not");
  AddControl(ControlKind::CheckBox, "chkHighlightRows").SetCaption("Tag Selected Rows");
  AddControl(ControlKind::CheckBox, "chkCopyRows").SetCaption("Copy Selected Rows To A New Worksheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("OK");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  // Every column must match by default.
  Get("chkFieldAnd").SetValue(Variant(kChecked));
  // lstColumns and cmbColumn hold the same items in the same order, so the list index selects the
  // same column in the combo. loading_ keeps the combo's handler from showing the column a second
  // time.
  Get("lstColumns").onClick = [this](Control& list) {
    if (loading_ || list.ListIndex() < 0) return;
    loading_ = true;
    Get("cmbColumn").SetListIndex(list.ListIndex());
    loading_ = false;
    ShowColumn(list.ListIndex());
  };
  // Picking a column in the combo shows its criteria without ticking it in the list.
  Get("cmbColumn").onClick = [this](Control& combo) {
    if (loading_ || combo.ListIndex() < 0) return;
    ShowColumn(combo.ListIndex());
  };
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdRangeContaining_Click", [this] { cmdRangeContaining_Click(); });
  AddAction("cmdRangeEQ_Click", [this] { cmdRangeEQ_Click(); });
}

frmQBE::~frmQBE() = default;

bool frmQBE::Initialize() {
  try {
    if (bTag) SetCaption(Msg(3330, "Tag By Example"));
    // The records are reset with today's date, without its time part, before the columns are read.
    clsQBE::Reset(std::floor(TodaySerial()));
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;
    Control& list = Get("lstColumns");
    Control& combo = Get("cmbColumn");
    loading_ = true;
    list.Clear();
    combo.Clear();
    // Columns beyond clsQBE::kMaxColumns are not listed, which is also the limit StoreControl
    // checks before indexing the records.
    for (std::int32_t c = 1; c <= schema_->nDataCols() && c <= clsQBE::kMaxColumns; ++c) {
      list.AddItem(schema_->ColumnName(c));
      list.SetItemData(list.ListCount() - 1, c);
      combo.AddItem(schema_->ColumnName(c));
      combo.SetItemData(combo.ListCount() - 1, c);
    }
    loading_ = false;
    Get(bTag ? "chkHighlightRows" : "chkCopyRows").SetValue(Variant(kChecked));
    const Variant today = Variant::Date(TodaySerial());
    // Each date test starts from the date last used in its picker; every picker offers the
    // dates used most recently.
    std::vector<std::string> recent;
    for (double d : DatePickerMRU::Recent()) recent.push_back(DatePickerMRU::IsoText(d));
    for (const QBEField& f : QBEFieldList()) {
      if (f.kind != QBEFieldKind::Date) continue;
      Get(PanelControlName(f)).SetItems(recent);
      // Each date field's last saved date is written into every record; fields with no saved date
      // keep their reset value.
      const auto* date = std::get_if<double clsQBE::*>(&f.member);
      const std::optional<double> last = DatePickerMRU::LastDate(f.name);
      if (date == nullptr || !last) continue;
      for (clsQBE& r : clsQBE::Records()) r.**date = *last;
    }
    for (const QBEField& f : QBEFieldList()) {
      if (f.kind != QBEFieldKind::Date) continue;
      loading_ = true;
      // Pickers are set to today under loading_, so the value is not stored; ShowColumn later
      // replaces it only where the record holds a date above 0.
      Get(PanelControlName(f)).SetValue(today);
      loading_ = false;
    }
    // The first column is shown, not yet ticked: ticking a test of it ticks it.
    loading_ = true;
    if (list.ListCount() > 0) combo.SetListIndex(0);
    loading_ = false;
    // With no columns, -1 shows a blank record with every control and frame disabled.
    ShowColumn(list.ListCount() > 0 ? 0 : -1);
    return true;
  } catch (const std::exception& e) {
    loading_ = false;
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

// The panel's column as an index into cmbColumn, or -1 when none is shown.
int frmQBE::ShownItem() const { return Get("cmbColumn").ListIndex(); }

void frmQBE::ShowColumn(int item) {
  const Control& combo = Get("cmbColumn");
  // An index outside the combo gives column 0, which shows the default-constructed blank record.
  const std::int32_t col = item >= 0 && item < combo.ListCount() ? static_cast<std::int32_t>(combo.ItemData(item)) : 0;
  const int type = col > 0 && schema_ ? schema_->iColTypes(col) : 0;
  const clsQBE blank;
  const clsQBE& r = col > 0 ? clsQBE::Records()[static_cast<std::size_t>(col - 1)] : blank;
  loading_ = true;
  for (const QBEField& f : QBEFieldList()) {
    if (!IsPanelField(f)) continue;
    Control& c = Get(PanelControlName(f));
    const std::string frame = c.Tag();
    // A control is enabled only for a real column, and then only if it sits in the common frame or
    // in the frame that matches the column's type.
    c.SetEnabled(col > 0 && (frame == "frameCommon" || frame == FrameOfType(type)));
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(r.*member)>;
          if constexpr (std::is_same_v<T, bool>) {
            c.SetValue(Variant(r.*member ? kChecked : kUnchecked));
          } else if constexpr (std::is_same_v<T, std::string>) {
            c.SetText(r.*member);
          } else if constexpr (std::is_same_v<T, double>) {
            // A date of 0 or less leaves the picker's current value in place instead of showing a
            // date.
            if (r.*member > 0) c.SetValue(Variant::Date(r.*member));
          } else {
            // A whole number field of 0 is shown empty.
            c.SetText(r.*member == 0 ? std::string() : std::to_string(r.*member));
          }
        },
        f.member);
  }
  for (const char* frame : {"frameCommon", "frameText", "frameNumbers", "frameDates"}) {
    Get(frame).SetEnabled(col > 0 && (std::string_view(frame) == "frameCommon" || frame == std::string(FrameOfType(type))));
  }
  loading_ = false;
}

void frmQBE::StoreControl(const Control& c) {
  // Changes made by code while loading_ is set are not written back to a record.
  if (loading_) return;
  const int item = ShownItem();
  if (item < 0) return;
  const std::int32_t col = static_cast<std::int32_t>(Get("cmbColumn").ItemData(item));
  if (col < 1 || col > clsQBE::kMaxColumns) return;
  clsQBE& r = clsQBE::Records()[static_cast<std::size_t>(col - 1)];
  for (const QBEField& f : QBEFieldList()) {
    // The field is found by comparing its panel control name with the changed control's name, and
    // the value is written to the record of the shown column.
    if (!IsPanelField(f) || PanelControlName(f) != c.Name()) continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(r.*member)>;
          if constexpr (std::is_same_v<T, bool>) {
            r.*member = c.Checked();
            Control& list = Get("lstColumns");
            // Ticking a test also ticks its column in lstColumns, under loading_ so the list
            // handler does not fire; unticking a test never unticks the column.
            if (c.Checked() && !list.Selected(item)) {
              loading_ = true;
              list.SetSelected(item, true);
              loading_ = false;
            }
          } else if constexpr (std::is_same_v<T, std::string>) {
            r.*member = c.Text();
          } else if constexpr (std::is_same_v<T, double>) {
            const std::optional<double> d = ToDateSerial(c.Value());
            // A picker value that does not read as a date is stored as 0, which ShowColumn treats
            // as no date.
            r.*member = d ? *d : 0.0;
          } else {
            // A whole number field that does not read as one is kept as 0 and refused at OK.
            const std::optional<double> v = ParseNumber(c.Text());
            r.*member = v && std::fabs(*v) < 1e9 && *v == std::floor(*v) ? static_cast<std::int32_t>(*v) : -1;
            // For example "12" is stored as 12, "2.5" or "abc" as -1, and a blank box as 0.
            if (Trim(c.Text()).empty()) r.*member = 0;
          }
        },
        f.member);
    return;
  }
}

// Joins the trimmed display texts of the picked range's non-blank cells with commas, row by row,
// keeping at most the first 150. The check box is ticked only when the list is non-empty, and a
// range that cannot be read is reported with the error's text.
void frmQBE::FillFromRange(const char* checkBox, const char* textBox) {
  try {
    const std::optional<std::string> address =
        CurrentUi().PickRange(Msg(3243, "Select Range Of Values"), Msg(3243, "Select Range Of Values"));
    if (!address || Trim(*address).empty()) return;
    host::Range range = schema_->AppRange(Trim(*address));
    const Block values = range.Values();
    std::string list;
    std::size_t n = 0;
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      for (std::int32_t c = 1; c <= values.Cols(); ++c) {
        const std::string text = Trim(DisplayText(values(r, c)));
        if (text.empty() || n == 150) continue;
        if (!list.empty()) list += ",";
        list += text;
        ++n;
      }
    }
    Get(textBox).SetText(list);
    Get(checkBox).SetValue(Variant(list.empty() ? kUnchecked : kChecked));
  } catch (const std::exception& e) {
    ShowMessage(Msg(3244, "Invalid Range: ") + e.what());
  }
}

void frmQBE::cmdRangeContaining_Click() { FillFromRange("chkItemsContaining", "txtItemsContaining"); }
void frmQBE::cmdRangeEQ_Click() { FillFromRange("chkItemsEQ", "txtItemsEQ"); }

void frmQBE::cmdDone_Click() {
  try {
    Log("Begin: frmQBE.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmQBE.cmdDone_Click ", done ? "True" : "False"});
    if (!done) return;
    // Dates are remembered only after a successful Produce, from the records as they stand.
    RememberDates();
    std::vector<RequiredColumn> needed;
    // The required columns are the ticked items of lstColumns.
    AddSelectedRequiredColumns(needed, Get("lstColumns"), *schema_);
    RecordMacroStep(needed);
    Unload();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmQBE.cmdDone_Click ", e.what()});
    ShowMessage(Msg(3245, "The query could not be completed: ") + e.what());
  }
}

bool frmQBE::Produce() {
  if (!schema_ || !schema_->IsSheetOpen()) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const Control& list = Get("lstColumns");
  std::vector<std::int32_t> columns;
  std::vector<std::string> names;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i)) continue;
    columns.push_back(static_cast<std::int32_t>(list.ItemData(i)));
    names.push_back(list.List(i));
  }
  if (columns.empty()) {
    ShowMessage(Msg(3246, "You have not selected any columns"));
    return false;
  }
  const bool tag = Get("chkHighlightRows").Checked();
  const bool copy = Get("chkCopyRows").Checked();
  if (!tag && !copy) {
    ShowMessage(Msg(3247, "You must select an option for selected rows"));
    return false;
  }
  bool any = false;
  // At least one ticked column must have a test; the list's column cap keeps c - 1 within the
  // records.
  for (std::int32_t c : columns) any = any || clsQBE::Records()[static_cast<std::size_t>(c - 1)].AnyTest();
  if (!any) {
    ShowMessage(Msg(3206, "You didn't select any options"));
    return false;
  }
  // The sheet may have changed while the dialog was open: each column must still be where the
  // list found it.
  const std::string bookName = schema_->WorkbookName();
  const std::string sheetName = schema_->SheetName();
  if (!schema_->Init(bookName, sheetName, false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  std::vector<clsQBE> used;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (schema_->ColumnName(columns[i]) != names[i]) {
      ShowMessage(Msg(3248, "The column is no longer in the worksheet where it was: ") + names[i]);
      return false;
    }
    // A copy of the stored record is used, so Column, bUsed and band are set only for this run;
    // band comes from the And box for the column's current type.
    clsQBE r = clsQBE::Records()[static_cast<std::size_t>(columns[i] - 1)];
    r.Column = columns[i];
    r.bUsed = true;
    r.band = Get(AndControlOf(schema_->iColTypes(columns[i]))).Checked();
    used.push_back(r);
  }
  QueryByExample query;
  // Prepare returns an empty text when the query is valid and otherwise the problem to show; the
  // options are the field And and Not boxes.
  const std::string problem =
      query.Prepare(*schema_, used, {Get("chkFieldAnd").Checked(), Get("chkNot").Checked()});
  if (!problem.empty()) {
    ShowMessage(problem);
    return false;
  }
  for (const clsQBE& r : used) r.SetColumn();

  StatusGuard status;
  Ui& ui = CurrentUi();
  const std::string title = Msg(3249, "Query In Progress");
  ui.StatusShow(title);
  // The callback shows done of total with its percentage, or 0 when total is 0, and returns false
  // once a cancel has been requested.
  const std::vector<bool> flags = query.Run(*schema_, [&](std::int32_t done, std::int32_t total) {
    ui.StatusShow(title, std::to_string(done) + Msg(2079, " of ") + std::to_string(total),
                  total > 0 ? static_cast<int>(static_cast<double>(done) * 100.0 / total) : 0);
    return !ui.StatusCancelRequested();
  });
  // With no rows a cancel returns false and keeps the dialog open, while a finished run returns
  // true, so the dialog closes with only the message.
  if (query.Selected() == 0) {
    ui.StatusClose();
    ShowMessage(query.Cancelled() ? Msg(3250, "Cancelled: no rows had matched before the cancel.")
                                  : Msg(3251, "No rows matched your criteria"));
    return !query.Cancelled();
  }
  std::string description = "Tallyframe" + Msg(3252, " Query By Example") + "\n" + Msg(1789, "From ") + sheetName +
                            "\n" + Msg(3253, "Criteria ") + query.Description() + "\n" + Msg(1796, "# Rows: ") +
                            std::to_string(query.Selected());
  if (query.Cancelled()) {
    description += "\n";
    // The cancel is reported at RowsDone() + 1.
    description += Msg(3254, "Cancelled after row ") + std::to_string(query.RowsDone() + 1);
  }
  SelectedRowsOutput output;
  if (!output.Write(*schema_, flags, tag, copy, Msg(3255, "Query From"), description)) return false;
  ui.StatusClose();
  if (query.Cancelled()) {
    ShowMessage(Msg(3256, "Cancelled: only the rows examined before the cancel were selected."));
  }
  return true;
}

void frmQBE::EmitControlLines(ScriptBuffer& buffer) const {
  for (const char* name : {"chkCopyRows", "chkHighlightRows", "chkTextAnd", "chkDateAnd", "chkNumberAnd",
                           "chkFieldAnd", "chkNot"}) {
    // Each check box becomes a line such as "Frm.chkNot = " followed by its display value.
    buffer.WriteLine(std::string("Frm.") + name + " = " + FlagValue(Get(name)));
  }
  const Control& list = Get("lstColumns");
  buffer.WriteLine("Frm.lstColumns.ListIndex = " + std::to_string(list.ListIndex()));
  // Every item, so that settings loaded into an open dialog untick the columns they leave out.
  for (int i = 0; i < list.ListCount(); ++i) {
    buffer.WriteLine("Frm.lstColumns.Selected(" + std::to_string(i) + ") = " + (list.Selected(i) ? "True" : "False"));
  }
  // The record lines follow the control lines.
  EmitQBEData(buffer);
}

void frmQBE::EmitQBEData(ScriptBuffer& buffer) const {
  const Control& list = Get("lstColumns");
  const std::string q = "Tallyframe.QBE.";
  // The records start blank, so settings loaded into an open dialog bring back exactly the
  // records they hold; only the ticked columns and those with criteria are written.
  buffer.WriteLine(q + "Reset");
  // Today's date without its time part, matching what Initialize passes to Reset, so a blank
  // record compares equal.
  const double today = std::floor(TodaySerial());
  for (int i = 0; i < list.ListCount(); ++i) {
    const std::int32_t col = static_cast<std::int32_t>(list.ItemData(i));
    if (col < 1 || col > clsQBE::kMaxColumns) continue;
    clsQBE r = clsQBE::Records()[static_cast<std::size_t>(col - 1)];
    // Unticked columns whose record still equals the blank one are skipped; every written record
    // gets bUsed from the list and band from the current And box.
    if (!list.Selected(i) && r == clsQBE::Blank(col, today)) continue;
    r.bUsed = list.Selected(i);
    r.band = Get(AndControlOf(schema_ ? schema_->iColTypes(col) : kColText)).Checked();
    buffer.WriteLine(q + "Column = " + std::to_string(col));
    // Every field is written, including bUsed and band, formatted by type: flags as True or False,
    // texts and dates through the script helpers, whole numbers as digits; each record ends with
    // SetColumn.
    for (const QBEField& f : QBEFieldList()) {
      std::string value;
      std::visit(
          [&](auto member) {
            using T = std::remove_cvref_t<decltype(r.*member)>;
            if constexpr (std::is_same_v<T, bool>) {
              value = r.*member ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::string>) {
              value = ScriptString(r.*member);
            } else if constexpr (std::is_same_v<T, double>) {
              value = ScriptDate(r.*member);
            } else {
              value = std::to_string(r.*member);
            }
          },
          f.member);
      buffer.WriteLine(q + f.name + " = " + value);
    }
    buffer.WriteLine(q + "SetColumn");
  }
  // The criteria panel shows the records as now set.
  const Control& shown = Get("cmbColumn");
  if (shown.ListIndex() >= 0) {
    // The combo is cleared first, then selected again by the shown column's text.
    buffer.WriteLine("Frm.cmbColumn.ListIndex = -1");
    buffer.WriteLine("Frm.cmbColumn = " + ScriptString(shown.Text()));
  }
}

void frmQBE::RememberDates() const {
  // The dates of the date tests that took part: ticked tests of the selected columns.
  const std::pair<bool clsQBE::*, std::vector<const char*>> tests[] = {
      {&clsQBE::bItemsOlderThan, {"ItemsOlderThan"}},
      {&clsQBE::bItemsYoungerThan, {"ItemsYoungerThan"}},
      {&clsQBE::bDatesBetween, {"DatesBetween1", "DatesBetween2"}},
      {&clsQBE::bItemsOlderThanDays, {"ItemsOlderThanDaysDate"}},
  };
  const Control& list = Get("lstColumns");
  std::vector<double> used;
  for (int i = 0; i < list.ListCount(); ++i) {
    const auto col = static_cast<std::int32_t>(list.ItemData(i));
    if (!list.Selected(i) || col < 1 || col > clsQBE::kMaxColumns) continue;
    const clsQBE& r = clsQBE::Records()[static_cast<std::size_t>(col - 1)];
    // Each ticked date test adds the date fields it reads, so Between contributes both of its
    // dates; only dates above 0 are kept.
    for (const auto& [flag, fields] : tests) {
      if (!(r.*flag)) continue;
      for (const char* name : fields) {
        for (const QBEField& f : QBEFieldList()) {
          const auto* date = std::get_if<double clsQBE::*>(&f.member);
          if (date == nullptr || std::string_view(f.name) != name || !(r.**date > 0)) continue;
          used.push_back(r.**date);
          // Each date is also saved as its field's last date, which Initialize writes back into
          // the records the next time the dialog opens.
          DatePickerMRU::SaveLastDate(f.name, r.**date);
        }
      }
    }
  }
  // The recent-date list changes only when at least one date took part.
  if (!used.empty()) DatePickerMRU::Remember(used);
}

}  // namespace tf

#include "analysis/frmSelectGroupColumns.h"

#include <algorithm>

#include "addin/Control.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {
std::string NoneText() { return Msg(1771, "None"); }
}  // namespace

const char* frmSelectGroupColumns::ComboName(int level) {
  static const char* const names[] = {"cmbPSortCol", "cmbSSortCol", "cmbTSortCol",
                                      "cmb4SortCol", "cmb5SortCol", "cmb6SortCol"};
  return level >= 1 && level <= 6 ? names[level - 1] : "";
}

void frmSelectGroupColumns::AddGroupControls(Form& form, int levels) {
  for (int level = 1; level <= levels; ++level) {
    form.AddControl(ControlKind::ComboBox, ComboName(level)).SetStyle(kComboStyleDropDownList);
  }
}

void frmSelectGroupColumns::FillGroupControls(Form& form, const clsWorksheetSchema& schema, const std::string& primary,
                                              int levels) {
  std::vector<std::string> items{NoneText()};
  for (std::int32_t c = 1; c <= schema.nDataCols(); ++c) items.push_back(schema.ColumnName(c));
  for (int level = 1; level <= levels; ++level) {
    Control& cmb = form.Get(ComboName(level));
    cmb.SetItems(items);
    // Each item carries its column: two headers may read alike ("Amount", "amount").
    for (int i = 1; i < cmb.ListCount(); ++i) cmb.SetItemData(i, i);
    cmb.SetListIndex(0);
  }
  if (!primary.empty()) {
    Control& first = form.Get(ComboName(1));
    const int i = first.FindItem(primary);
    if (i > 0) first.SetListIndex(i);
  }
}

std::optional<std::string> frmSelectGroupColumns::ReadGroupColumns(const Form& form, const clsWorksheetSchema& schema,
                                                                    clsSortColumns& keys, int levels,
                                                                    bool noneEndsList) {
  keys.Clear();
  levels = std::clamp(levels, 1, 6);
  std::int32_t chosen[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  for (int level = 1; level <= levels; ++level) {
    const Control& cmb = form.Get(ComboName(level));
    const int i = cmb.ListIndex();
    if (i <= 0 || EqualsNoCase(cmb.Text(), NoneText())) {
      if (noneEndsList) break;
      continue;
    }
    const auto col = static_cast<std::int32_t>(cmb.ItemData(i));
    // The sheet may have changed since the list was filled: the item must still name its column.
    if (col < 1 || schema.ColumnName(col) != cmb.List(i)) {
      return Msg(1600, "The column ") + cmb.List(i) + Msg(1601, " is not in the worksheet ") + schema.SheetName() + ".";
    }
    chosen[level - 1] = col;
    ++count;
  }
  if (count == 0) return Msg(2576, "You must select at least one group column.");
  if (chosen[0] == 0) return Msg(2364, "You have not selected a primary group column.");
  for (int i = 1; i < count; ++i) {
    if (chosen[i] == 0) return Msg(2577, "You must select a contiguous set of group columns.");
  }
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < i; ++j) {
      if (chosen[i] == chosen[j]) return Msg(2366, "You must choose a different column for each group level.");
    }
  }
  for (int i = 0; i < count; ++i) {
    keys.Add(chosen[i], clsSortColumns::kAscending, Variant(), schema.ColumnName(chosen[i]));
  }
  return std::nullopt;
}

frmSelectGroupColumns::frmSelectGroupColumns() : Form("frmSelectGroupColumns", "Select Group Columns") {
  AddControl(ControlKind::Label, "lblPrimary").SetCaption("Primary group column");
  AddControl(ControlKind::Label, "lblSecondary").SetCaption("Secondary group column");
  AddControl(ControlKind::Label, "lblTertiary").SetCaption("Tertiary group column");
  AddGroupControls(*this);
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  // It edits another dialog's choices; that dialog stays the command.
  SetCommandDialog(false);
}

void frmSelectGroupColumns::SetTarget(const std::shared_ptr<Form>& target, const clsWorksheetSchema* schema) {
  target_ = target;
  schema_ = schema;
}

bool frmSelectGroupColumns::Initialize() {
  const std::shared_ptr<Form> target = target_.lock();
  if (!target || schema_ == nullptr) {
    ShowMessage(Msg(1602, "The group columns can only be chosen from a command's dialog."));
    return false;
  }
  for (int level = 1; level <= kLevels; ++level) {
    const Control& from = target->Get(ComboName(level));
    Control& to = Get(ComboName(level));
    to.Clear();
    for (int i = 0; i < from.ListCount(); ++i) {
      to.AddItem(from.List(i));
      to.SetItemData(i, from.ItemData(i));
    }
    to.SetListIndex(from.ListIndex());
  }
  return true;
}

void frmSelectGroupColumns::cmdDone_Click() {
  const std::shared_ptr<Form> target = target_.lock();
  if (!target || !target->IsLoaded() || schema_ == nullptr || !schema_->IsSheetOpen()) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return;
  }
  clsSortColumns keys;
  if (const std::optional<std::string> problem = ReadGroupColumns(*this, *schema_, keys)) {
    ShowMessage(*problem);
    return;
  }
  for (int level = 1; level <= kLevels; ++level) {
    target->Get(ComboName(level)).SetListIndex(Get(ComboName(level)).ListIndex());
  }
  Unload();
}

}  // namespace tf

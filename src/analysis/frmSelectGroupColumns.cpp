/*
 * The static members pass straight through to GroupColumnControls, so command dialogs and this
 * chooser share one way to add, fill and read the lists. As a dialog, the chooser holds its target
 * weakly. Initialize copies the target's items, item data and choices level by level.
 * cmdDone_Click checks the chooser's own choices first, then writes only the list indexes back to
 * the target.
 */
#include "analysis/frmSelectGroupColumns.h"

#include "addin/Control.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/GroupColumnControls.h"
#include "table/TableHost.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

const char* frmSelectGroupColumns::ComboName(int level) { return GroupColumnControls::ComboName(level); }

void frmSelectGroupColumns::AddGroupControls(Form& form, int levels) { GroupColumnControls::AddGroupControls(form, levels); }

void frmSelectGroupColumns::FillGroupControls(Form& form, const clsWorksheetSchema& schema, const std::string& primary,
                                              int levels) {
  GroupColumnControls::FillGroupControls(form, schema, primary, levels);
}

std::optional<std::string> frmSelectGroupColumns::ReadGroupColumns(const Form& form, const clsWorksheetSchema& schema,
                                                                    clsSortColumns& keys, int levels,
                                                                    bool noneEndsList) {
  return GroupColumnControls::ReadGroupColumns(form, schema, keys, levels, noneEndsList);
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

void frmSelectGroupColumns::SetTarget(const std::shared_ptr<Form>& target, const clsWorksheetSchema* schema,
                                      std::string listSuffix) {
  // target_ is weak, so a target that has closed makes lock() return empty; both Initialize and
  // cmdDone_Click check for that.
  target_ = target;
  schema_ = schema;
  suffix_ = std::move(listSuffix);
}

bool frmSelectGroupColumns::Initialize() {
  const std::shared_ptr<Form> target = target_.lock();
  if (!target || schema_ == nullptr) {
    ShowMessage(Msg(1602, "The group columns can only be chosen from a command's dialog."));
    return false;
  }
  for (int level = 1; level <= kLevels; ++level) {
    Control& to = Get(ComboName(level));
    to.Clear();
    const Control* found = target->Find(ComboName(level) + suffix_);
    // A level the target lacks shows only "None" here.
    if (found == nullptr) {
      to.AddItem(Msg(1771, "None"));
      to.SetListIndex(0);
      continue;
    }
    const Control& from = *found;
    for (int i = 0; i < from.ListCount(); ++i) {
      to.AddItem(from.List(i));
      // Each item keeps its item data, which ReadGroupColumns uses to tell which column the item
      // stands for.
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
  // This uses the default three levels without noneEndsList, so a gap or a repeated column is
  // refused and the target is left untouched.
  if (const std::optional<std::string> problem = ReadGroupColumns(*this, *schema_, keys)) {
    ShowMessage(*problem);
    return;
  }
  for (int level = 1; level <= kLevels; ++level) {
    // Copying an index is enough because these lists were copied item by item, in order, from the
    // target's. Levels the target lacks are skipped.
    if (Control* list = target->Find(ComboName(level) + suffix_)) list->SetListIndex(Get(ComboName(level)).ListIndex());
  }
  Unload();
}

}  // namespace tf

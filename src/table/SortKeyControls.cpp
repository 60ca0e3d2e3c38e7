/*
 * Builds the six sort levels of a dialog and reads them back as sort keys. Add creates each combo
 * box with an Ascending/Descending option pair indexed by level minus 1. Fill loads "None" and the
 * given names, setting each item's data to its position. Read validates the choices and pairs each
 * chosen column with its level's option. Fill must run before Read, and Read leaves keys empty
 * whenever it returns a message.
 */
#include "table/SortKeyControls.h"

#include "addin/Control.h"
#include "addin/Form.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {
std::string NoneText() { return Msg(1771, "None"); }
}  // namespace

const char* SortKeyControls::ComboName(int level) {
  static const char* const names[kLevels] = {"cmbPSortCol", "cmbSSortCol", "cmbTSortCol",
                                             "cmb4SortCol", "cmb5SortCol", "cmb6SortCol"};
  // A level outside 1..kLevels gives an empty name.
  return level >= 1 && level <= kLevels ? names[level - 1] : "";
}

void SortKeyControls::Add(Form& form) {
  for (int level = 1; level <= kLevels; ++level) {
    form.AddControl(ControlKind::ComboBox, ComboName(level)).SetStyle(kComboStyleDropDownList);
    // Each level's pair gets its own group name, so choosing Descending on one level does not
    // clear the other levels.
    const std::string group = "fraSortOrder" + std::to_string(level);
    Control& up = form.AddControl(ControlKind::OptionButton, "optPrimarySort", level - 1);
    up.SetGroup(group);
    up.SetCaption("Ascending");
    Control& down = form.AddControl(ControlKind::OptionButton, "optDescending", level - 1);
    down.SetGroup(group);
    down.SetCaption("Descending");
    // Ascending is set once both buttons exist, so every level starts ascending.
    up.SetValue(Variant(true));
  }
}

void SortKeyControls::Fill(Form& form, const std::vector<std::string>& names) {
  std::vector<std::string> items{NoneText()};
  // Item i is names[i-1], and Read takes that position as the schema's column number, so names
  // must run in column order from column 1.
  items.insert(items.end(), names.begin(), names.end());
  for (int level = 1; level <= kLevels; ++level) {
    Control& cmb = form.Get(ComboName(level));
    cmb.SetItems(items);
    // Each item carries its column: two headers may read alike ("Amount", "amount").
    for (int i = 1; i < cmb.ListCount(); ++i) cmb.SetItemData(i, i);
    cmb.SetListIndex(0);
  }
}

std::optional<std::string> SortKeyControls::Read(const Form& form, const clsWorksheetSchema& schema,
                                                 clsSortColumns& keys) {
  keys.Clear();
  std::vector<std::int32_t> chosen(kLevels, 0);
  int count = 0;
  for (int level = 1; level <= kLevels; ++level) {
    const Control& cmb = form.Get(ComboName(level));
    const int i = cmb.ListIndex();
    // An unset level is skipped and never ends the list, so later levels are still read.
    if (i <= 0 || EqualsNoCase(cmb.Text(), NoneText())) continue;
    const auto col = static_cast<std::int32_t>(cmb.ItemData(i));
    // The sheet may have changed since the list was filled: the item must still name its column.
    if (col < 1 || schema.ColumnName(col) != cmb.List(i)) {
      return "The column " + cmb.List(i) + " is not in the worksheet " + schema.SheetName() + ".";
    }
    chosen[static_cast<std::size_t>(level - 1)] = col;
    ++count;
  }
  // The checks run in this order: nothing chosen, level 1 empty, a gap, a duplicate. For example,
  // None, A, B gives chosen {0, A, B}, so the primary-column message is returned.
  if (count == 0) return Msg(2576, "You must select at least one group column.");
  if (chosen[0] == 0) return Msg(2364, "You have not selected a primary group column.");
  // A zero among the first count entries means a chosen level lies past an unset one, as with A,
  // None, B.
  for (int i = 1; i < count; ++i) {
    if (chosen[static_cast<std::size_t>(i)] == 0) return Msg(2577, "You must select a contiguous set of group columns.");
  }
  // Pairwise comparison of at most six entries; the same column on two levels is refused.
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < i; ++j) {
      if (chosen[static_cast<std::size_t>(i)] == chosen[static_cast<std::size_t>(j)]) {
        return Msg(2366, "You must choose a different column for each group level.");
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    const std::int32_t col = chosen[static_cast<std::size_t>(i)];
    // Option index i equals the level minus 1 because the chosen run has no gaps. For example, A
    // and B with level 2's Descending set give A ascending and B descending.
    const bool ascending = form.Get("optPrimarySort", i).Checked();
    keys.Add(col, ascending ? clsSortColumns::kAscending : clsSortColumns::kDescending, Variant(), schema.ColumnName(col));
  }
  return std::nullopt;
}

}  // namespace tf

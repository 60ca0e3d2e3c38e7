/*
 * Builds and reads the group-level drop-down lists. AddGroupControls creates the lists,
 * FillGroupControls puts "None" at item 0 and the schema's columns after it with each item's data
 * set to its position, and ReadGroupColumns turns the chosen items back into ascending sort keys.
 * Filling must come before reading, because reading relies on the item data and checks it against
 * the schema's current column names. Reading stops at the first problem it finds and then leaves
 * keys empty.
 */
#include "table/GroupColumnControls.h"

#include <algorithm>

#include "addin/Control.h"
#include "addin/Form.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// The same text fills item 0 and is used to recognise an unset level when reading.
std::string NoneText() { return Msg(1771, "None"); }

}  // namespace

const char* GroupColumnControls::ComboName(int level) {
  static const char* const names[] = {"cmbPSortCol", "cmbSSortCol", "cmbTSortCol",
                                      "cmb4SortCol", "cmb5SortCol", "cmb6SortCol"};
  // A level outside 1..6 gives an empty name instead of indexing past the table.
  return level >= 1 && level <= 6 ? names[level - 1] : "";
}

void GroupColumnControls::AddGroupControls(Form& form, int levels) {
  for (int level = 1; level <= levels; ++level) {
    // The drop-down list style limits each level to the items offered.
    form.AddControl(ControlKind::ComboBox, ComboName(level)).SetStyle(kComboStyleDropDownList);
  }
}

void GroupColumnControls::FillGroupControls(Form& form, const clsWorksheetSchema& schema, const std::string& primary,
                                            int levels) {
  std::vector<std::string> items{NoneText()};
  // Item i is data column i because "None" takes item 0: with three data columns the items are
  // None, 1, 2, 3.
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
    // A result above 0 is the only one taken, so a name that is not offered leaves level 1 on
    // "None".
    const int i = first.FindItem(primary);
    if (i > 0) first.SetListIndex(i);
  }
}

std::optional<std::string> GroupColumnControls::ReadGroupColumns(const Form& form, const clsWorksheetSchema& schema,
                                                                    clsSortColumns& keys, int levels,
                                                                    bool noneEndsList) {
  keys.Clear();
  // Clamped so that the loop cannot index past the six entries of chosen; a count of 0 or below
  // reads level 1 only.
  levels = std::clamp(levels, 1, 6);
  // A level left on "None" keeps its 0 here, so a gap shows up as a zero.
  std::int32_t chosen[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  for (int level = 1; level <= levels; ++level) {
    const Control& cmb = form.Get(ComboName(level));
    const int i = cmb.ListIndex();
    // A level is unset when nothing is selected, when item 0 is selected, or when its text equals
    // "None" in any case.
    if (i <= 0 || EqualsNoCase(cmb.Text(), NoneText())) {
      // With noneEndsList, reading stops at the first unset level, so later levels can never make
      // a gap or a duplicate.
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
  // The checks run in this order: nothing chosen, level 1 empty, a gap, a duplicate. For example,
  // None, B, C gives count 2 and chosen {0, B, C}, so the primary-column message is returned.
  if (count == 0) return Msg(2576, "You must select at least one group column.");
  if (chosen[0] == 0) return Msg(2364, "You have not selected a primary group column.");
  // If any of the first count entries is 0, a chosen level lies past an unset one: A, None, C
  // gives count 2 with chosen[1] = 0.
  for (int i = 1; i < count; ++i) {
    if (chosen[i] == 0) return Msg(2577, "You must select a contiguous set of group columns.");
  }
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < i; ++j) {
      if (chosen[i] == chosen[j]) return Msg(2366, "You must choose a different column for each group level.");
    }
  }
  // This point is reached only when entries 0..count-1 are all set, so they are the keys in level
  // order.
  for (int i = 0; i < count; ++i) {
    keys.Add(chosen[i], clsSortColumns::kAscending, Variant(), schema.ColumnName(chosen[i]));
  }
  return std::nullopt;
}

}  // namespace tf

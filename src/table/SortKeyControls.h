#pragma once
// The six key levels of the dialogs that sort or group: drop-down lists cmbPSortCol,
// cmbSSortCol, cmbTSortCol, cmb4SortCol, cmb5SortCol, cmb6SortCol, each offering "None" and the
// column names, and per level an option pair optPrimarySort(i) (set: ascending) /
// optDescending(i) (set: descending), i = 0..5. Levels are filled from the first, without gaps
// and with distinct columns.

#include <optional>
#include <string>
#include <vector>

namespace tf {

class Form;
class clsSortColumns;
class clsWorksheetSchema;

class SortKeyControls {
 public:
  static constexpr int kLevels = 6;
  // The combo box of level 1..6.
  static const char* ComboName(int level);

  // Adds the level controls to a dialog (each combo a drop-down list; every level ascending).
  static void Add(Form& form);
  // Offers "None" and the names of columns 1, 2, ... in every level; every level chooses "None".
  static void Fill(Form& form, const std::vector<std::string>& names);
  // The key list of the chosen levels (each item stands for its column by position), or the
  // message that tells the user what is wrong: no level, no first level, a gap, a column
  // chosen twice, a column no longer where the list put it.
  static std::optional<std::string> Read(const Form& form, const clsWorksheetSchema& schema, clsSortColumns& keys);
};

}  // namespace tf

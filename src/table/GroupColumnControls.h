#pragma once
// The group-column lists of the dialogs that group rows (Summarize, Aging, Digital Analysis):
// drop-down lists cmbPSortCol, cmbSSortCol, cmbTSortCol (and cmb4SortCol .. cmb6SortCol where a
// command takes six levels), each offering "None" and the sheet's columns, each item carrying
// its column. The levels are read from the first, without gaps and with distinct columns, with
// the shared loader's messages.

#include <optional>
#include <string>

namespace tf {

class Form;
class clsSortColumns;
class clsWorksheetSchema;

class GroupColumnControls {
 public:
  static constexpr int kLevels = 6;
  // The list of level 1..6.
  static const char* ComboName(int level);
  // Adds the lists of levels 1..levels to a dialog.
  static void AddGroupControls(Form& form, int levels = kLevels);
  // Offers "None" and the schema's data columns (the tag column left out) in every level; the
  // first level chooses the column named `primary` when there is one, every other level "None".
  static void FillGroupControls(Form& form, const clsWorksheetSchema& schema, const std::string& primary = std::string(),
                                int levels = kLevels);
  // The keys of the chosen levels, ascending, or the message that tells what is wrong: no level
  // chosen, no first level, a gap, a column twice, a column no longer where the list put it.
  // With noneEndsList the first "None" ends the list instead (later levels are not read).
  static std::optional<std::string> ReadGroupColumns(const Form& form, const clsWorksheetSchema& schema,
                                                     clsSortColumns& keys, int levels = kLevels,
                                                     bool noneEndsList = false);
};

}  // namespace tf

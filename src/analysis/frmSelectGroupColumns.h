#pragma once
// The group-column chooser: three drop-down lists cmbPSortCol, cmbSSortCol and cmbTSortCol for
// the primary, secondary and tertiary group column, each offering "None" and the sheet's
// columns. The levels are filled from the first, without gaps and with distinct columns.
//
// The commands that group rows (Summarize, Aging) carry the three lists on their own dialog, so
// that a macro or the command line sets them with the dialog's other controls; the static
// members below add, fill and read them there. As a dialog of its own ("SelectGroupColumns")
// the chooser edits the lists of the dialog that opened it: it starts from that dialog's
// choices and, on Done, writes its own back (cmdCancel leaves them as they were).

#include <memory>
#include <optional>
#include <string>

#include "addin/Form.h"

namespace tf {

class clsSortColumns;
class clsWorksheetSchema;

class frmSelectGroupColumns : public Form {
 public:
  static constexpr int kLevels = 3;
  // The list of level 1..6: cmbPSortCol, cmbSSortCol, cmbTSortCol, cmb4SortCol, cmb5SortCol,
  // cmb6SortCol (commands that take up to six key columns use the same lists).
  static const char* ComboName(int level);

  // Adds the lists of levels 1..levels to a dialog.
  static void AddGroupControls(Form& form, int levels = kLevels);
  // Offers "None" and the schema's data columns (the tag column left out) in every level, each
  // item carrying its column; the first level chooses the column named `primary` when there is
  // one, every other level "None".
  static void FillGroupControls(Form& form, const clsWorksheetSchema& schema, const std::string& primary = std::string(),
                                int levels = kLevels);
  // The keys of the chosen levels, ascending, or the message that tells what is wrong: no level
  // chosen, no first level, a gap, a column twice, a column no longer where the list put it.
  // With noneEndsList the first "None" ends the list instead (later levels are not read).
  static std::optional<std::string> ReadGroupColumns(const Form& form, const clsWorksheetSchema& schema,
                                                     clsSortColumns& keys, int levels = kLevels,
                                                     bool noneEndsList = false);

  frmSelectGroupColumns();

  // The dialog whose lists this chooser edits, and the schema they list; set before Initialize.
  // listSuffix names a second set of lists on the target ("2": cmbPSortCol2 ...), as a dialog
  // over two sheets has; the target's levels that do not exist are left alone.
  void SetTarget(const std::shared_ptr<Form>& target, const clsWorksheetSchema* schema,
                 std::string listSuffix = std::string());
  // Copies the target's lists and choices; False (with a message) without a target.
  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  std::weak_ptr<Form> target_;
  const clsWorksheetSchema* schema_ = nullptr;
  std::string suffix_;
};

}  // namespace tf

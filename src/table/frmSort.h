#pragma once
// The Sort command's dialog: up to six key levels and the columns to carry over; the active
// sheet is copied to a new output sheet and sorted there ("Sorted <sheet>", with a description
// comment on A1), or sorted in place.
//
// Controls: the key levels of SortKeyControls; lstColumns (check-box list of the columns to
// carry over) with cmdCheckAll and cmdCheckNone; chkNewSheet (1: sorted copy on a new sheet,
// 0: sort the sheet itself); cmdDone (the action) and cmdCancel.

#include <optional>
#include <string>

#include "addin/Form.h"
#include "table/clsColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

class frmSort : public Form {
 public:
  frmSort();
  bool Initialize() override;

  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdCheckAll_Click();
  void cmdCheckNone_Click();

 private:
  // The ticked columns of lstColumns, by position, or why they cannot be taken.
  std::optional<std::string> TickedColumns(clsColumns& columns) const;
  bool SortToNewSheet(clsSortColumns& keys, const clsColumns& carried);
  clsWorksheetSchema schema_;
};

}  // namespace tf

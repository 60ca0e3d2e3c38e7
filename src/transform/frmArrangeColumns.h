#pragma once
// Arrange Columns: puts the table's columns in a new order, hides, shows or deletes them.
// The list shows the columns as they will stand; the buttons move, hide, show or delete the
// selected ones and keep the text boxes in step, which hold the arrangement as names (so
// macros and the command line can give it directly). The tag column stays last.
//
// Controls, in dialog order:
//   lstColumns        the table's columns in their new order (multi-select)
//   lstState          beside each column: "Shown", "Hidden" or "Delete"
//   cmdTop, cmdUp, cmdDown, cmdBottom   move the selected columns
//   cmdHide, cmdShow, cmdDelete         mark the selected columns
//   txtOrder          the columns in their new order, by name ("Amount, Id"; unlisted follow)
//   txtHide, txtShow, txtDelete         columns to hide, show again and delete
//   cmdDone, cmdCancel

#include <memory>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;

class frmArrangeColumns : public Form {
 public:
  frmArrangeColumns();
  ~frmArrangeColumns() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  enum class Mark { Keep, Hide, Show, Delete };
  void MoveSelected(int direction);  // -2 top, -1 up, 1 down, 2 bottom
  void MarkSelected(Mark mark);
  void ListToText();
  bool Produce();

  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<std::string> names_;  // the table's column names by position
  std::vector<RequiredColumn> needed_;
};

}  // namespace tf

#pragma once
// The Combine Columns command: the values of several columns of the active sheet joined row by
// row, with a separator between them, into a new text column "CombinedColumns" (appended after
// the last column, before a tag column), whose header comment tells how it was made.
//
// Controls, in dialog order:
//   lstColumns          the sheet's columns in sheet order (several may be chosen)
//   cmdAdd, cmdRemove   chosen columns onto / off the list to combine (a double click on either
//                       list does the same: lstColumns_DblClick, lstCols_DblClick)
//   lstCols             the columns to combine, in the order their values are joined; cmdAdd
//                       leaves the last added one chosen
//   cmdMoveUp, cmdMoveDown   move the chosen entry of lstCols
//   txtSeparator        any text, blanks or nothing (preference "CombineColumnSeparator",
//                       section "Settings")
//   cmdDone, cmdCancel

#include <cstdint>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

class frmCombineColumns : public Form {
 public:
  frmCombineColumns();
  bool Initialize() override;
  void EmitControlLines(ScriptBuffer& buffer) const override;

  void cmdAdd_Click();
  void cmdRemove_Click();
  void cmdMoveUp_Click();
  void cmdMoveDown_Click();
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

  // The sheet column the last run created; 0 when none.
  std::int32_t CreatedColumn() const { return created_; }

 private:
  void Move(int by);
  // The command itself; False when it was refused (the dialog stays open) or did not finish.
  bool Produce();

  clsWorksheetSchema schema_;
  std::int32_t created_ = 0;
};

}  // namespace tf

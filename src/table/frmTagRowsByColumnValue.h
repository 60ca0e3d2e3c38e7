#pragma once
// The Tag Rows by Column Value dialog: tags the data rows of the active sheet whose cell in a
// column passes a test against a value, the previous row's cell, a kind of value or blankness.
// Existing tags stay.
//
// Controls: cmbColumns (the column), cmbOperator ("=", "<>", ">", "<", ">=", "<="), cmbValues
// (a typed value, one of the column's values, or a special entry: "Value in previous row",
// "Any Numeric Value", "Any Text Value", "Blank"); cmdDone (the action), cmdCancel.

#include <cstdint>
#include <string>

#include "addin/Form.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

class frmTagRowsByColumnValue : public Form {
 public:
  // The most distinct values cmbValues offers for a column.
  static constexpr int kMaxListedValues = 1000;

  frmTagRowsByColumnValue();
  bool Initialize() override;

  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  // Lists the chosen column's values in cmbValues.
  void cmbColumns_Click();

  // Rows tagged by the last run of the action.
  std::int32_t TaggedCount() const { return tagged_; }

 private:
  // The column of the item chosen in cmbColumns; 0 for none, or when the sheet no longer has it there.
  std::int32_t ChosenColumn() const;
  clsWorksheetSchema schema_;
  std::int32_t tagged_ = 0;
};

}  // namespace tf

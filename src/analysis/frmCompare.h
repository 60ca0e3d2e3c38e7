#pragma once
// The Compare Sheets command: the group totals of the active sheet (sheet 1) and a second
// sheet of the same workbook side by side, on a new sheet "Compare <sheet 1>".
//
// Controls, in dialog order:
//   lstGroups1, lstValues1   sheet 1's group columns and value (numeric) columns
//   cmbSheet2                the second sheet (the workbook's other worksheets)
//   lstGroups2, lstValues2   sheet 2's columns, paired with sheet 1's by position; left empty,
//                            the columns of sheet 2 headed like sheet 1's are taken
//   cmdDone, cmdCancel

#include <memory>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;

class frmCompare : public Form {
 public:
  frmCompare();
  ~frmCompare() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  void FillSheet2();
  bool Produce();
  std::unique_ptr<clsWorksheetSchema> schema1_;
  std::unique_ptr<clsWorksheetSchema> schema2_;
  std::vector<RequiredColumn> needed_;
};

}  // namespace tf

#pragma once
// The Add Calculated Columns command: up to five new columns, each a name and a formula over
// the row ("[Amount] * 1.2", "Quantity*UnitPrice", "IF(Region=\"East\",1,0)"), added at the
// end of the table as formulas or as their values.
//
// Controls, in dialog order:
//   txtName(0)..(4), txtFormula(0)..(4)   the new columns (rows left empty are skipped)
//   optResult(0), (1)                     As Formulas / As Values
//   cmdDone, cmdCancel

#include <memory>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;

class frmAddCalculatedColumns : public Form {
 public:
  static constexpr int kRows = 5;

  frmAddCalculatedColumns();
  ~frmAddCalculatedColumns() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  bool Produce();
  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;
};

}  // namespace tf

#pragma once
// The Column Properties command: what a column of the table holds — its detected type and
// decimals, counts by kind of cell, distinct values, smallest and largest value — and the
// underlying values, formats and formulas of its first rows. Show fills the dialog's grid
// and summary; Done writes the same on a new sheet "Properties Of <sheet>".
//
// Controls, in dialog order:
//   cmbColumn      the column (at first the active cell's, when it is in the table)
//   txtRows        how many first rows to list, 1 to 1000 (20)
//   lblProperties  the summary, after Show
//   grdCells       Row | Value | Kind | Shown As | Number Format | Formula, after Show
//   cmdShow, cmdDone, cmdCancel

#include <memory>
#include <optional>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;
class clsColumnProperties;

class frmShowUnderlyingCells : public Form {
 public:
  frmShowUnderlyingCells();
  ~frmShowUnderlyingCells() override;

  bool Initialize() override;
  void cmdShow_Click();
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  // The properties of the chosen column; nullptr after telling the user why not.
  std::unique_ptr<clsColumnProperties> Read();
  bool Produce();
  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;
};

}  // namespace tf

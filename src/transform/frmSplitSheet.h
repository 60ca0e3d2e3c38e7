#pragma once
// Split Sheet By Group and Split Sheet By Date: one dialog, two commands. By group, every
// value of the chosen column gets a sheet of its own; by date, every day, month, quarter or
// year of the chosen date column. A summary sheet "Split <sheet>" lists the sheets (or the
// workbooks) made.
//
// Controls, in dialog order:
//   cmbPSortCol          the column to split by (date columns only when splitting by date)
//   optPeriod(0)..(3)    by date: Day / Month / Quarter / Year (Month unless chosen)
//   chkWorkbooks         one workbook per group, saved beside the source, instead of sheets
//   cmdDone, cmdCancel

#include <memory>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;

class frmSplitSheet : public Form {
 public:
  explicit frmSplitSheet(bool byDate);
  ~frmSplitSheet() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  bool Produce();
  bool byDate_;
  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;
};

}  // namespace tf

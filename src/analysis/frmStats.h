#pragma once
// The Stats command: descriptive statistics of the chosen numeric columns of the active sheet,
// one row per column (or one column per column, "columnwise"), written to a new result sheet
// or appended to a chosen one, with optional outlier tagging and standard-score columns in the
// source sheet.
//
// Controls, in dialog order:
//   lstColumns              check-box list of the sheet's numeric columns
//   cmdCheckAll, cmdCheckNone
//   chkOutliers             tag the rows more than txtOutliers standard deviations from the mean
//   txtOutliers             that number of standard deviations (setting "Outliers", default 1)
//   chkAddOutliers          add a "<column>_Outlier" column of standard scores to the source
//   chkColumnwise           one output column per analysed column (setting "bColumnwise", 1)
//   chkAppendOutputToSheet  append to an existing sheet the user picks
//   cmdStatsFields          opens the statistic chooser (frmStatsSelect)
//   cmdDone, cmdCancel
// The options are remembered in preferences section "Stats".

#include <memory>

#include "addin/Form.h"

namespace tf {

class clsWorksheetSchema;
class frmStatsSelect;

class frmStats : public Form {
 public:
  frmStats();
  ~frmStats() override;

  // Builds the schema of the active sheet and lists its numeric columns; False (the user has
  // been told why) when the sheet is refused or has no numeric column.
  bool Initialize() override;

  void cmdDone_Click();
  void cmdCancel_Click();
  void cmdStatsFields_Click();
  void cmdCheckAll_Click();
  void cmdCheckNone_Click();

  // The statistic chooser opened by cmdStatsFields, while it is loaded.
  std::shared_ptr<frmStatsSelect> StatsSelect() const;

 private:
  // The command itself once the options are valid; False when it could not start (the user
  // has been told why and the dialog stays open).
  bool Produce();

  std::unique_ptr<clsWorksheetSchema> schema_;
  std::weak_ptr<frmStatsSelect> select_;
};

}  // namespace tf

#pragma once
// The Summarize command ("Group Summary"): one row per group of the chosen group columns with
// the totals of the ticked columns, the row count and optionally statistics per group and a
// totals row, on a new sheet "Summary Of <sheet>"; or, in pivot mode, a cross-tab of one
// column by the group columns (rows) and a pivot column (columns) on "Pivot Of <sheet>".
//
// Controls, in dialog order:
//   cmbPSortCol, cmbSSortCol, cmbTSortCol   the group columns ("None" for no key)
//   cmdSelectGroupColumns                   opens the group-column chooser on these lists
//   lstTotals        check-box list of the columns to total
//   chkTotals        add a "Totals" row (setting "SummaryTotals"); in pivot mode grand totals
//   chkStats         statistics per group (setting "SummaryStats"); cmdStatsFields chooses them
//   chkPivot         pivot mode (setting "SummaryPivot")
//   cmbPivot         the pivot column ("None" for none; setting "SummaryPivotField")
//   cmbCrosstab      the pivot's function, one of eleven (setting "SummaryCrosstabFunctionIndex")
//   cmbDateFuncs     the grouping of a date pivot column (setting "SummaryDateFunctionIndex")
//   cmdDone, cmdCancel
// The settings live in section "Settings"; "SummaryGroupFieldP" remembers the primary group
// column.

#include <memory>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsColumns;
class clsSortColumns;
class clsWorksheetSchema;
class frmStatsSelect;
class InPlaceSource;

class frmSummarize : public Form {
 public:
  frmSummarize();
  ~frmSummarize() override;

  bool Initialize() override;

  void cmdDone_Click();
  void cmdCancel_Click();
  void cmdStatsFields_Click();
  void cmdSelectGroupColumns_Click();

 private:
  bool Produce();
  bool ProduceSummary(clsSortColumns& keys, clsColumns& totals);
  bool ProducePivot(clsSortColumns& keys, std::int32_t dataColumn);
  // The summary of a database table in place: its groups computed by the server.
  bool ProduceInPlace(InPlaceSource& source, clsSortColumns& keys, clsColumns& totals);
  // The ticked columns of lstTotals by position, or why they cannot be taken.
  bool TickedColumns(clsColumns& columns, std::vector<std::string>& names);

  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;  // the columns of the last run, for its recorded step
  std::weak_ptr<frmStatsSelect> select_;
  std::weak_ptr<Form> chooser_;
};

}  // namespace tf

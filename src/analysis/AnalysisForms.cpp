/*
 * Fills the dialog factory with the analysis dialogs, each under its own name and with MakeForm<T>
 * as the maker that builds that dialog type. The same call then hands QuickStatsOf to clsResources
 * as its quick-statistics source, so one call at start-up makes both the dialogs and the pop-up
 * statistics available.
 */
#include "analysis/AnalysisForms.h"

#include "addin/FormFactory.h"
#include "analysis/QuickStats.h"
#include "analysis/frmStats.h"
#include "analysis/frmAging.h"
#include "analysis/frmCompare.h"
#include "analysis/frmDuplicates.h"
#include "analysis/frmNavigator.h"
#include "analysis/frmSelectGroupColumns.h"
#include "analysis/frmSelectionNavigator.h"
#include "analysis/frmShowUnderlyingCells.h"
#include "analysis/frmStatsSelect.h"
#include "analysis/frmSummarize.h"
#include "analysis/frmTop10.h"
#include "analysis/frmWorkbookHistory.h"
#include "analysis/frmStratify.h"
#include "resources/clsResources.h"

namespace tf {

void RegisterAnalysisForms() {
  RegisterForm("Stats", MakeForm<frmStats>);
  RegisterForm("StatsSelect", MakeForm<frmStatsSelect>);
  RegisterForm("Summarize", MakeForm<frmSummarize>);
  RegisterForm("SelectGroupColumns", MakeForm<frmSelectGroupColumns>);
  RegisterForm("Duplicates", MakeForm<frmDuplicates>);
  RegisterForm("Top10", MakeForm<frmTop10>);
  RegisterForm("Aging", MakeForm<frmAging>);
  RegisterForm("Compare", MakeForm<frmCompare>);
  RegisterForm("ShowUnderlyingCells", MakeForm<frmShowUnderlyingCells>);
  RegisterForm("Navigator", MakeForm<frmNavigator>);
  RegisterForm("SelectionNavigator", MakeForm<frmSelectionNavigator>);
  RegisterForm("Stratify", MakeForm<frmStratify>);
  RegisterForm("WorkbookHistory", MakeForm<frmWorkbookHistory>);
  // Done here rather than on its own, so that the quick statistics are installed whenever the
  // analysis dialogs are.
  clsResources::SetQuickStatsSource(QuickStatsOf);
}

}  // namespace tf

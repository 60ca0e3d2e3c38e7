#pragma once
// Registers the analysis dialogs with the dialog factory: "Stats" (frmStats), "StatsSelect"
// (frmStatsSelect, the statistic chooser, which the Stats and Summarize dialogs also open),
// "Summarize" (frmSummarize) and "SelectGroupColumns" (frmSelectGroupColumns, the group-column
// chooser of the dialogs that group rows).
// It also installs the quick statistics (QuickStatsOf) as the resource object's source for the
// context-menu pop-up, so that whatever makes the dialogs available makes that available too.

namespace tf {

void RegisterAnalysisForms();

}  // namespace tf

#pragma once
// Registers the analysis dialogs with the dialog factory: "Stats" (frmStats) and
// "StatsSelect" (frmStatsSelect, the statistic chooser, which the Stats dialog also opens).

namespace tf {

void RegisterAnalysisForms();

}  // namespace tf

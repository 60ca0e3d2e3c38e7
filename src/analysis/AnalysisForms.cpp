#include "analysis/AnalysisForms.h"

#include "addin/FormFactory.h"
#include "analysis/QuickStats.h"
#include "analysis/frmStats.h"
#include "analysis/frmStatsSelect.h"
#include "resources/clsResources.h"

namespace tf {

void RegisterAnalysisForms() {
  RegisterForm("Stats", MakeForm<frmStats>);
  RegisterForm("StatsSelect", MakeForm<frmStatsSelect>);
  clsResources::SetQuickStatsSource(QuickStatsOf);
}

}  // namespace tf

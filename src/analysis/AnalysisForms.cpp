#include "analysis/AnalysisForms.h"

#include "addin/FormFactory.h"
#include "analysis/frmStats.h"
#include "analysis/frmStatsSelect.h"

namespace tf {

void RegisterAnalysisForms() {
  RegisterForm("Stats", MakeForm<frmStats>);
  RegisterForm("StatsSelect", MakeForm<frmStatsSelect>);
}

}  // namespace tf

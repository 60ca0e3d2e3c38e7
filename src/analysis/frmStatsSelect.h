#pragma once
// The statistic chooser: the 27 statistics in a check-box list, ticked as stored, with "check
// all" and "check none"; Done stores the ticked ones (refusing an empty choice). The Stats
// command opens it from its "Statistics" button; other commands that show statistics open it
// with their own key suffix.
//
// Controls: lstStats (check-box list), cmdPCheckAll, cmdPCheckNone, cmdDone, cmdCancel.

#include <string>

#include "addin/Form.h"
#include "analysis/clsStats.h"

namespace tf {

class frmStatsSelect : public Form {
 public:
  frmStatsSelect();

  // The stored selection this chooser edits: key "SelectedStats" followed by this suffix
  // (empty for the Stats command). Set it before Initialize.
  std::string sKeySuffix;

  // Lists the statistics with the stored selection ticked.
  bool Initialize() override;

  // The selection the list shows.
  StatsSelection Selection() const;

  void cmdDone_Click();
  void cmdCancel_Click();
  void cmdPCheckAll_Click();
  void cmdPCheckNone_Click();
};

}  // namespace tf

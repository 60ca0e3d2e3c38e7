#pragma once
// The Gaps command: checks that a column holds an unbroken sequence (cheque numbers, dates,
// invoice numbers described by a gap mask) and lists the values missing from it, the values
// found more than once and those outside it, on the sheet "Gaps <sheet>" (or appended to a
// chosen sheet); the source rows involved are tagged.
//
// Controls, in dialog order:
//   lstColumns               the column to inspect (number, date and text columns)
//   txtIncrement             the step of the sequence (a number; days for dates)
//   txtMask                  the gap mask of a text column; a change parses it at once
//   lblM1(i), txtM1(i), txtStart(i), txtEnd(i), txtOrder(i), i = 0..15
//                            component i of the mask: its type caption, its mask text, its
//                            range and its order (1 varies fastest); a numeric column uses
//                            txtStart(0) and txtEnd(0) (empty: the column's smallest and
//                            largest value)
//   DTPStart, DTPEnd         the range of a date column (choosing a date column sets them to its
//                            first and last date)
//   chkIgnoreDups            do not list duplicated values
//   chkMissingOnly           list every missing value on a row of its own, and nothing else
//   chkRemoveOutOfRangeItems leave values outside the sequence out of the result
//   chkAddMissingItems       list each missing value as "Added: <value>", bold, marked in the
//                            column "GeneratedValue"
//   chkAppendOutputToSheet   append to an existing sheet the user picks
//   cmdGenerate              fills the ranges from the column's values
//   cmdCompare               compares without writing a sheet: the grid and lblResults only
//   grdResults, lblResults   the result lines and the summary
//   cmdFindFirst, cmdFindNext select the sheet row of the grid's chosen line (grdResults'
//                            ListIndex): the value itself, or the value before a gap
//   cmdDone, cmdCancel

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"
#include "audit/modGaps.h"

namespace tf {

class clsWorksheetSchema;

class frmGaps : public Form {
 public:
  frmGaps();
  ~frmGaps() override;

  bool Initialize() override;

  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdCompare_Click();
  void cmdGenerate_Click();
  void cmdFindFirst_Click();
  void cmdFindNext_Click();
  void txtMask_Change();
  void lstColumns_Click();

 private:
  struct Prepared;
  // Reads and checks the options, builds the sequence and compares; nullopt (the user told
  // why) when the options are refused.
  std::optional<modGaps::GapResult> Analyse(Prepared& prepared);
  bool Produce();
  void ShowResults(const modGaps::GapResult& result);
  void Find(bool first);

  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<modGaps::GapComponent> components_;
  std::vector<RequiredColumn> needed_;
  std::vector<std::string> findKeys_;  // per grid row: the value to look for
  std::int32_t column_ = 0;            // the inspected column of the last analysis
  bool numeric_ = true;
  std::int32_t foundRow_ = 0;
};

}  // namespace tf

#pragma once
// The Duplicates command ("Duplicate Item Analysis"): rows whose values in up to six columns
// are equal are tagged, extracted, reduced to their first or last row, or left out, on a copy
// of the active sheet ("Duplicates From <sheet>" for tagging and extracting, "Deduped <sheet>"
// for the others); the "Same, Same, Different" test extracts rows equal in two columns and
// different in a third. See clsDuplicates for the rules.
//
// Controls, in dialog order:
//   cmbPSortCol, cmbSSortCol, cmbTSortCol, cmb4SortCol, cmb5SortCol, cmb6SortCol
//                     the columns to analyze, in key order ("None" ends the list)
//   Option1(0..4)     "&Tag Duplicates", "Extract Duplicates", "Remove Duplicates - Keep first",
//                     "Remove Duplicates - Keep last", "Extract Non Duplicates"
//   chkSSD            "Same, Same, Different Test"
//   chkSortOrder      "Keep Original Sort Order"
//   chkAppendOutputToSheet  "Append Output To Existing Worksheet"
//   cmdDone, cmdCancel

#include <memory>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;

class frmDuplicates : public Form {
 public:
  static constexpr int kActions = 5;

  frmDuplicates();
  ~frmDuplicates() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

  // The chosen action, 0..4.
  int Action() const;

 private:
  bool Produce();
  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;  // the columns of the last run, for its recorded step
};

}  // namespace tf

#pragma once
// Merge Sheets: the active sheet (Sheet1) joined with a second sheet of its workbook (Sheet2)
// on up to three key columns, exactly or by the Levenshtein distance of the key texts; the
// output sheet ("Merged <sheet>" or "FuzzyMatched <sheet>") holds the chosen columns of both.
// See clsMerge for the pairing.
//
// Controls, in dialog order:
//   lblSheet1, lblSheet2       "Sheet1: <name>", "Sheet2: <name>"
//   cmbSheet2, cmdSheet2       the second sheet (the button asks "Select A Sheet To Merge With ")
//   cmbPSortCol, cmbSSortCol, cmbTSortCol      Sheet1's keys ("None" ends the list)
//   cmbPSortCol2, cmbSSortCol2, cmbTSortCol2   Sheet2's keys, the same number (proposed from
//                                              Sheet1's where Sheet2 has a column of that name;
//                                              cmdSheet2Keys edits them in the group-column chooser)
//   lstPColumns "Merge These Columns", lstSColumns "With These From Sheet2"
//   chkOptions(0..3)           the output options
//   chkFuzzy, cmbSensyLower, cmbSensyUpper, txtMaxMatches   fuzzy matching (preferences
//                              "FuzzyLower", "FuzzyUpper", "FuzzyMaxMatched" of "Settings")
//   chkAppendOutputToSheet, cmdSettings, cmdDone, cmdCancel

#include <memory>
#include <string>

#include "addin/Form.h"

namespace tf {

class clsWorksheetSchema;

class frmMerge : public Form {
 public:
  static constexpr int kKeys = 3;

  frmMerge();
  ~frmMerge() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdSheet2_Click();
  // Opens the group-column chooser on the Sheet2 key lists.
  void cmdSheet2Keys_Click();

 private:
  bool Produce();
  void LoadSheet2();
  std::unique_ptr<clsWorksheetSchema> schema1_;
  std::unique_ptr<clsWorksheetSchema> schema2_;
  bool loading_ = false;
};

}  // namespace tf

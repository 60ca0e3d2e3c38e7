#pragma once
// Match Sheets ("Match Sheets", or tagging mode "MatchTag"): the rows of the active sheet whose
// value in one column occurs (or, with optMatch(1), does not occur) in up to three ranges of
// values are tagged and/or copied to a new sheet ("Matches From <sheet>").
//
// Controls: lstColumns (the column to match), txtItemRange(1..3) with cmdItemRange(1..3)
// ("Select Column Range"), optMatch(0) "Extract/Tag rows where selected column matches",
// optMatch(1) "... doesn't match", chkHighlightRows "Tag Cells In Original Worksheet",
// chkCopyRows "Copy Rows To New Worksheet", cmdSettings, cmdDone, cmdCancel.

#include <memory>

#include "addin/Form.h"

namespace tf {

class clsWorksheetSchema;

class frmMatch : public Form {
 public:
  frmMatch();
  ~frmMatch() override;

  bool bTag = false;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void PickRange(int index);
  std::string SettingsTitle() const override { return bTag ? "MatchTag" : "Match"; }

 private:
  bool Produce();
  std::unique_ptr<clsWorksheetSchema> schema_;
};

}  // namespace tf

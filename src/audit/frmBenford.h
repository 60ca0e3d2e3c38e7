#pragma once
// The Digital Analysis command: Benford digit tests and related screening tests of one numeric
// column, over the whole column or per subset (a run of rows sharing the values of up to three
// subset columns), written as blocks to the sheet "Digital Analysis For <sheet>" (or appended
// to a chosen sheet).
//
// Controls, in dialog order:
//   lstColumns                the column to analyse (numeric columns only)
//   chkProfile                data profile
//   chkTests(0..5)            first digit, second digit, first two digits, first three digits,
//                             last two digits, number duplication
//   chkSubsetTests(0..5)      number frequency factor, subset number duplication, round numbers,
//                             relative size factor, same-same-same, same-same-different; any of
//                             them runs the tests per subset
//   cmbPSortCol, cmbSSortCol, cmbTSortCol   the subset columns ("None" for none)
//   chkCondensed              hide the middle rows of the long digit tables
//   chkChart                  a chart beside each digit test and the profile
//   chkAppendOutputToSheet    append to an existing sheet the user picks
//   cmdChkAllDigital, cmdChkNoneDigital, cmdChkAllSubset, cmdChkNoneSubset
//   txtMultiples(0..5)        the multiples the round-number dialog starts from
//   lstSSS(0..2), lstSSD(0..2) the fields the same-same dialogs start from
//   cmdDone, cmdCancel
// The run opens the round-number dialog (frmBenfordRoundNumbers) and the same-same field
// dialogs (frmBenfordSameSame) with the dialog's own choices and presses their OK, so that a
// macro or the command line sets them with the dialog's other controls; their refusal ends the
// run with their message.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "addin/host/Worksheet.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;
class InPlaceSource;

class frmBenford : public Form {
 public:
  static constexpr int kDigitTests = 6;
  static constexpr int kSubsetTests = 6;
  static constexpr int kRunFlags = 13;  // the profile, the digit tests and the subset tests

  frmBenford();
  ~frmBenford() override;

  bool Initialize() override;
  std::string SettingsTitle() const override { return "Digital Analysis"; }

  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdChkAllDigital_Click() { CheckGroup("chkTests", kDigitTests, true); }
  void cmdChkNoneDigital_Click() { CheckGroup("chkTests", kDigitTests, false); }
  void cmdChkAllSubset_Click() { CheckGroup("chkSubsetTests", kSubsetTests, true); }
  void cmdChkNoneSubset_Click() { CheckGroup("chkSubsetTests", kSubsetTests, false); }

 private:
  void CheckGroup(const char* name, int count, bool on);
  bool Produce();
  // The digit tests of a database table, counted by its server, on the output sheet made.
  bool ProduceInPlace(InPlaceSource& source, const std::array<bool, kRunFlags>& run, std::int32_t valueColumn,
                      const std::string& columnName, const host::WorksheetPtr& out, bool append, bool madeSheet);

  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;  // the columns of the last run, for its recorded step
};

}  // namespace tf

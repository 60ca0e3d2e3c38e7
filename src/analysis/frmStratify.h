#pragma once
// The Stratify command: the rows of the active sheet divided into value bands of one column,
// each band counted, totalled over a total column and profiled; the strata table saved to a
// sheet (with a chart up to 16 strata) and a stratified random sample drawn.
//
// Controls, in dialog order:
//   lstTotals      the column to stratify (numbers and dates); choosing it profiles it in grdProfile
//   lstTotals1     the column to total (numbers)
//   grdProfile     the column's profile
//   txtAutoIncr    the band width auto-fill uses for a column that is neither number nor date
//   cmdAutoFill    asks how many bands; cmdFixedBands asks the band width
//   Grid           the bands: "Strata #", ">=", "<", "Count", ... "Sample Size" (column 7) ...;
//                  row 1 "< exceptions", rows 2 .. N+1 the bands, then "> exceptions", "Totals"
//   txtBands       the band limits as text, "0;100;200" (filled into Grid when not empty)
//   txtSampleSizes the sample sizes of Grid's rows 1 .. N+2 as text, "0;5;5;0"
//   txtSeed, chkStratOriginal (the stratum number into a new source column), chkChart,
//   cmbChartValues ("Count" or "Total" of each stratum), cmbChartType ("Column" or "Line")
//   chkGroup, cmbPSortCol, cmbSSortCol   save one block of strata per group of these columns
//   cmdProfile, cmdSample, cmdSave, cmdReset (bands and results), cmdClear (the results only;
//   changing the column, the total column or txtBands clears them too), cmdClose, cmdDone (save the strata, draw the
//   sample when sample sizes are given, close)
// Done records the step (Profile, Sample and Save are steps within the dialog); the step
// carries the band grid in two extra blocks (limits, then sample sizes).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "addin/host/Worksheet.h"
#include "addin/ScriptEmission.h"
#include "analysis/StratifyBandLimits.h"

namespace tf {

class clsSortColumns;
class clsStratify;
class clsWorksheetSchema;

class frmStratify : public Form {
 public:
  static constexpr int kGridCols = 15;
  static constexpr int kSampleSizeCol = 7;

  frmStratify();
  ~frmStratify() override;

  bool Initialize() override;
  std::string SettingsTitle() const override { return "Stratified Profile"; }
  void EmitControlLines(ScriptBuffer& buffer) const override;

  void cmdProfile_Click();
  void cmdAutoFill_Click();
  void cmdFixedBands_Click();
  void cmdSample_Click();
  void cmdSave_Click();
  void cmdReset_Click();
  // Clears the figures of the last stratification from the grid, keeping its bands and sample
  // sizes; the next Profile, Sample or Save stratifies again.
  void cmdClear_Click();
  void cmdClose_Click();
  void cmdDone_Click();

  bool Stratified() const { return stratify_ != nullptr; }
  const clsStratify* Engine() const { return stratify_.get(); }

 private:
  bool Profile();
  bool Save();
  bool SampleRows();
  // With chkGroup: one block of strata per group of the group columns, from A1 of sheet.
  bool SaveGroups(const clsSortColumns& groups, host::Worksheet& sheet);
  void ProfileColumn();
  void ClearResults();
  std::optional<ColumnRange> Range() const;
  void SetBands(const BandLimits& limits);
  // The bands typed in the grid (or txtBands); nothing when refused (told).
  bool ReadBands(std::vector<Variant>& lowers, std::vector<Variant>& uppers);
  std::int32_t Chosen(const char* list) const;
  std::string LimitText(const Variant& v) const;
  int BandRows() const;  // N, the band rows of the grid

  std::unique_ptr<clsWorksheetSchema> schema_;
  std::unique_ptr<clsStratify> stratify_;
  std::vector<RequiredColumn> needed_;
  bool saved_ = false;
};

}  // namespace tf

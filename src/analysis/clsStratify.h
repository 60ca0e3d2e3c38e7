#pragma once
// Stratification: the rows of a sheet divided into bands by the value of one column, each band
// counted, totalled (over a total column, the stratified column itself by default) and
// profiled, and, for a stratified sample, a number of rows drawn from each band.
//
// Bands, index 0 .. 66: 0 is "below" (under the first lower limit), 1 .. N the defined bands
// (Lower(i) <= x < Upper(i), contiguous), N+1 "above" (at or over the last upper limit) and N+2
// the totals, which receives every row.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/InPlaceSource.h"
#include "analysis/clsStratifyBand.h"
#include "base/Block.h"

namespace tf {

class clsWorksheetSchema;

class clsStratify {
 public:
  static constexpr int kMaxBands = 64;
  static constexpr int kBandSlots = 67;

  clsStratify();
  ~clsStratify();
  clsStratify(const clsStratify&) = delete;
  clsStratify& operator=(const clsStratify&) = delete;

  int MaxBands() const { return maxBands_; }
  void SetMaxBands(int n) { maxBands_ = n < 1 ? 1 : (n > kMaxBands ? kMaxBands : n); }
  clsStratifyBand& Bands(int i) { return *bands_.at(static_cast<std::size_t>(i)); }
  const clsStratifyBand& Bands(int i) const { return *bands_.at(static_cast<std::size_t>(i)); }
  int BandCount() const { return n_; }

  // N bands with these limits over the stratified column; totalColumn 0 totals the stratified
  // column itself; with stratumOption each row's stratum is written to the column of that
  // number (StratumColumn) by Stratify.
  void Init(int n, const std::vector<Variant>& lowers, const std::vector<Variant>& uppers, std::int32_t column,
            bool stratumOption, std::int32_t totalColumn, clsWorksheetSchema& schema);
  std::int32_t StratumColumn = 0;

  // The stratum of a value (host variant comparison; an empty cell compares as 0).
  int StratumOf(const Variant& x) const;

  // Fills the bands and the output table from the rows of the sheet; false when cancelled
  // (the bands then hold the rows read so far).
  bool Stratify(bool showProgress);
  // The same over given values (rows x 1 each): the rows of one group.
  bool StratifyKey(const Block& values, const Block& totals, bool showProgress);
  // The bands from the strata a database formed (strata[s] for s = 0 .. N+1), the totals band
  // their sum; no row keeps its stratum, so there is nothing to sample.
  void FillFromStrata(const std::vector<InPlaceStratum>& strata);
  // N + 4 rows x 6: the header, strata 0 .. N+1 and the totals.
  const Block& Output() const { return output_; }
  // The stratum of each data row, after Stratify (index 0 is row 2).
  const std::vector<int>& Strata() const { return strata_; }

  // Draws the sample of every band with a sample size from the generator seeded with seed, and
  // returns the selected sheet rows in sheet order with their strata.
  struct Selected {
    std::int32_t row = 0;
    int stratum = 0;
    int group = 0;  // 1-based, in the order of SampleGroups' groups; 0 without grouping
  };
  std::vector<Selected> Sample(std::uint64_t seed, bool showProgress);
  // The stratified sample of each group: groups lists the data rows of every group (0 for row 2,
  // in sheet order within a group). Each band's sample size is drawn from the group's own rows of
  // that band, all of them where the group has fewer; one generator seeded with seed serves the
  // groups in the order given, so the same seed gives the same rows. Returns the rows group by
  // group; `cancelled` is set when the user stopped it (the groups drawn before are returned).
  std::vector<Selected> SampleGroups(std::uint64_t seed, const std::vector<std::vector<std::int32_t>>& groups,
                                     bool showProgress, bool& cancelled);

  std::int32_t Column() const { return column_; }
  std::int32_t TotalColumn() const { return totalColumn_; }

 private:
  void Reset();
  bool Fill(const Block& values, const Block& totals, bool showProgress);
  void BuildOutput();

  int maxBands_ = kMaxBands;
  int n_ = 0;
  std::array<std::unique_ptr<clsStratifyBand>, kBandSlots> bands_;
  std::int32_t column_ = 0;
  std::int32_t totalColumn_ = 0;
  bool stratumOption_ = false;
  clsWorksheetSchema* schema_ = nullptr;
  std::vector<int> strata_;
  Block output_;
};

}  // namespace tf

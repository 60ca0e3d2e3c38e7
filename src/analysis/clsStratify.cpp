/*
 * Divides the data rows of a sheet, or a given column of values, into bands by value, then fills
 * one table with each band's count, total and percentages. Init fixes the limits and columns.
 * Stratify or StratifyKey then runs Fill, which gives each row a stratum through StratumOf, adds
 * the row to that band and to the totals band N+2, and records the stratum in strata_.
 * FillFromStrata builds the same bands and table from sums formed elsewhere. Sample and
 * SampleGroups use the recorded strata and each band's SampleSize, so one of the stratify calls
 * must run first.
 */
#include "analysis/clsStratify.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/modPerUser.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "base/RandomGenerator.h"
#include "resources/Messages.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

clsStratify::clsStratify() { Log("+clsStratify"); }

clsStratify::~clsStratify() { Log("-clsStratify"); }

void clsStratify::Init(int n, const std::vector<Variant>& lowers, const std::vector<Variant>& uppers,
                       std::int32_t column, bool stratumOption, std::int32_t totalColumn, clsWorksheetSchema& schema) {
  // n is clamped to 0 .. maxBands_, which is at most 64, so bands N+2 (at most 66) always fit the
  // 67 slots.
  n_ = std::clamp(n, 0, maxBands_);
  // Every slot is released first, so the slots above N+2 stay empty after a smaller
  // stratification.
  for (auto& band : bands_) band.reset();
  // The bands are new, so counts, limits and SampleSize all start over; sample sizes must be set
  // after Init.
  for (int i = 0; i <= n_ + 2; ++i) bands_[static_cast<std::size_t>(i)] = std::make_unique<clsStratifyBand>();
  for (int i = 1; i <= n_; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    // A limit with no matching entry in lowers or uppers stays an empty Variant.
    if (k < lowers.size()) bands_[static_cast<std::size_t>(i)]->Lower = lowers[k];
    if (k < uppers.size()) bands_[static_cast<std::size_t>(i)]->Upper = uppers[k];
  }
  column_ = column;
  totalColumn_ = totalColumn > 0 ? totalColumn : column;
  stratumOption_ = stratumOption;
  schema_ = &schema;
  strata_.clear();
  output_ = Block();
}

int clsStratify::StratumOf(const Variant& x) const {
  if (n_ == 0) return 0;
  // Only band 1's Lower and the Upper limits are compared. With bands [0,10) and [10,20): -5 goes
  // to 0, 10 to 2, and 20 to N+1 = 3.
  if (CompareValues(x, Bands(1).Lower) < 0) return 0;
  for (int i = 1; i <= n_; ++i) {
    if (CompareValues(x, Bands(i).Upper) < 0) return i;
  }
  return n_ + 1;
}

void clsStratify::Reset() {
  // Limits and SampleSize are kept; only what Fill or FillFromStrata accumulates is cleared.
  for (int i = 0; i <= n_ + 2; ++i) {
    clsStratifyBand& b = Bands(i);
    b.Count = 0;
    b.Total = 0;
    b.Stats.Clear();
    b.vSampleRecs.clear();
  }
  strata_.clear();
}

bool clsStratify::Stratify(bool showProgress) {
  if (schema_ == nullptr || column_ < 1) return false;
  const std::int32_t last = schema_->LastRow();
  // Data starts at row 2. A sheet with no data rows gives an empty 0x1 block, so Fill still resets
  // the bands and builds a table of zeros.
  const Block values = last >= 2 ? schema_->ColumnValues(column_, 2, last) : Block(0, 1);
  const Block totals = last >= 2 ? schema_->ColumnValues(totalColumn_, 2, last) : Block(0, 1);
  const bool done = Fill(values, totals, showProgress);
  // Only a finished pass has one stratum per row, so the numbers are written only when Fill was
  // not cancelled.
  if (done && stratumOption_ && StratumColumn > 0 && last >= 2) {
    Block numbers(last - 1, 1);
    // strata_[0] belongs to sheet row 2, so numbers(r) is row r + 1's stratum.
    for (std::int32_t r = 1; r <= last - 1; ++r) numbers(r, 1) = Variant(static_cast<double>(strata_[static_cast<std::size_t>(r - 1)]));
    schema_->SetColumnValues(StratumColumn, numbers, 2, last);
  }
  return done;
}

bool clsStratify::StratifyKey(const Block& values, const Block& totals, bool showProgress) {
  // Unlike Stratify, this never writes strata back to the sheet.
  return Fill(values, totals, showProgress);
}

bool clsStratify::Fill(const Block& values, const Block& totals, bool showProgress) {
  Reset();
  Log("Begin: clsStratify.Stratify");
  Ui& ui = CurrentUi();
  const std::int32_t rows = values.Rows();
  const int every = modPerUser::StatusFrequency(rows);
  // above is the open band over the last limit; all is the totals band.
  const int above = n_ + 1, all = n_ + 2;
  // The open strata and the totals take the smallest and largest values that fell in them.
  std::array<bool, 3> seen{};
  // slot picks the seen flag: 0 for the band below, 1 for the band above, 2 for the totals. The
  // first value sets both limits, and empty and error cells never move them.
  const auto widen = [&](int band, int slot, const Variant& x) {
    if (x.IsEmpty() || x.IsError()) return;
    clsStratifyBand& b = Bands(band);
    if (!seen[static_cast<std::size_t>(slot)]) {
      b.Lower = b.Upper = x;
      seen[static_cast<std::size_t>(slot)] = true;
      return;
    }
    if (CompareValues(x, b.Lower) < 0) b.Lower = x;
    if (CompareValues(x, b.Upper) > 0) b.Upper = x;
  };
  bool cancelled = false;
  strata_.reserve(static_cast<std::size_t>(rows));
  for (std::int32_t r = 1; r <= rows; ++r) {
    // Cancellation is polled only every `every` rows. On cancel, the rows read so far are still
    // completed and tabulated.
    if (showProgress && r % every == 0) {
      if (ui.StatusCancelRequested()) {
        cancelled = true;
        break;
      }
      ui.StatusShow(Msg(3500, "Stratifying"), std::string(), static_cast<int>(100.0 * r / rows));
    }
    const Variant& x = values(r, 1);
    const int s = StratumOf(x);
    strata_.push_back(s);
    // A totals block shorter than the values makes a row total its own value.
    const Variant& t = r <= totals.Rows() ? totals(r, 1) : x;
    // Errors and booleans add nothing to Total, nor does a non-finite amount (see the test below),
    // but Stats.Add still receives every cell.
    const std::optional<double> amount = t.IsError() || t.IsBoolean() ? std::nullopt : ToDouble(t);
    // Each row is counted twice, in its stratum and in band N+2, so the totals band always counts
    // every row read.
    for (int band : {s, all}) {
      clsStratifyBand& b = Bands(band);
      ++b.Count;
      if (amount && std::isfinite(*amount)) b.Total += *amount;
      b.Stats.Add(t);
    }
    if (s == 0) widen(0, 0, x);
    if (s == above) widen(above, 1, x);
    widen(all, 2, x);
  }
  // Statistics are completed for all bands 0 .. N+2, including empty ones.
  for (int i = 0; i <= all; ++i) Bands(i).Stats.Complete();
  BuildOutput();
  Log("End: clsStratify.Stratify");
  return !cancelled;
}

namespace {

// Saturates counts above the 32-bit maximum instead of wrapping.
std::int32_t Clamp32(std::int64_t n) { return n > 2147483647 ? 2147483647 : static_cast<std::int32_t>(n); }

// A band's statistics of the total column, as clsStats::Add and Complete leave them.
void SetStratumStats(const InPlaceStratum& s, clsStats& stats) {
  stats.Clear();
  stats.TotalItems = Clamp32(s.rows);
  stats.BlankItems = Clamp32(s.blanks);
  // Cells that are neither blank nor numbers count as errors.
  stats.Errors = Clamp32(s.rows - s.blanks - s.numbers);
  stats.ValueSum = stats.NetValue = s.total;
  if (s.low) stats.MinimumValue = *s.low;
  if (s.high) stats.MaximumValue = *s.high;
  const double items = static_cast<double>(s.rows);
  // The mean divides the sum of the numbers by every row, blanks included.
  stats.MeanValue = s.rows > 0 ? s.total / items : 0.0;
  // The deviations of the numbers about the mean of every row.
  const double m = stats.MeanValue;
  // Expands the sum of (v - m)² over the numbers. For numbers 2 and 4 plus a blank: rows 3, total
  // 6, squares 20, m = 2, so d = 20 - 24 + 8 = 4, matching 0 + 4. The max with 0 stops rounding
  // from going negative.
  const double d = std::max(0.0, s.squares - 2.0 * m * s.total + static_cast<double>(s.numbers) * m * m);
  stats.SquaredDeviations = std::isfinite(d) ? d : 0.0;
  // Variances need two rows and divide by the row count, not the count of numbers.
  if (s.rows >= 2 && std::isfinite(d)) {
    stats.PopVariance = d / items;
    stats.PopStdDev = std::sqrt(stats.PopVariance);
    stats.SampleVariance = d / (items - 1.0);
    stats.SampleStdDev = std::sqrt(stats.SampleVariance);
  }
}

}  // namespace

// Limits survive Reset, but strata_ is emptied, so a later Sample finds no rows.
void clsStratify::FillFromStrata(const std::vector<InPlaceStratum>& strata) {
  Reset();
  const int all = n_ + 2;
  InPlaceStratum sum;
  for (int i = 0; i <= n_ + 1; ++i) {
    // Strata missing from the vector count as empty.
    const InPlaceStratum s = static_cast<std::size_t>(i) < strata.size() ? strata[static_cast<std::size_t>(i)] : InPlaceStratum{};
    clsStratifyBand& b = Bands(i);
    b.Count = Clamp32(s.rows);
    b.Total = s.total;
    SetStratumStats(s, b.Stats);
    sum.rows += s.rows;
    sum.total += s.total;
    sum.blanks += s.blanks;
    sum.numbers += s.numbers;
    sum.squares += s.squares;
    // Only bands that have a minimum or maximum take part in the totals' minimum and maximum.
    if (s.low) sum.low = sum.low ? std::min(*sum.low, *s.low) : *s.low;
    if (s.high) sum.high = sum.high ? std::max(*sum.high, *s.high) : *s.high;
  }
  Bands(all).Count = Clamp32(sum.rows);
  Bands(all).Total = sum.total;
  SetStratumStats(sum, Bands(all).Stats);
  BuildOutput();
}

void clsStratify::BuildOutput() {
  // The table has a header row, rows 2 .. N+3 for strata 0 .. N+1, and the totals row last; N = 2
  // gives 6 rows.
  const int rows = n_ + 4;
  output_ = Block(rows, 6);
  const std::string totalName = schema_ != nullptr ? schema_->ColumnName(totalColumn_) : std::string();
  output_(1, 1) = Variant(Msg(2699, "StratumLower"));
  output_(1, 2) = Variant(Msg(2700, "StratumUpper"));
  output_(1, 3) = Variant(Msg(2701, "StratumCount"));
  output_(1, 4) = Variant(Msg(2702, "StratumCountPercent"));
  output_(1, 5) = Variant(Msg(2703, "StratumTotal.") + totalName);
  output_(1, 6) = Variant(Msg(2704, "StratumPercent"));
  const clsStratifyBand& all = Bands(n_ + 2);
  const double items = all.Count;
  const double grand = all.Total;
  for (int s = 0; s <= n_ + 1; ++s) {
    const std::int32_t r = s + 2;
    const clsStratifyBand& b = Bands(s);
    if (s == 0) {
      // The open bands show just one limit: "below" shows its upper limit (band 1's Lower), and
      // "above" shows its lower limit (band N's Upper). Both are empty when N is 0.
      output_(r, 2) = n_ > 0 ? Bands(1).Lower : Variant();
    } else if (s == n_ + 1) {
      output_(r, 1) = n_ > 0 ? Bands(n_).Upper : Variant();
    } else {
      output_(r, 1) = b.Lower;
      output_(r, 2) = b.Upper;
    }
    output_(r, 3) = Variant(static_cast<double>(b.Count));
    output_(r, 4) = Variant(items > 0 ? std::min(1.0, b.Count / items) : 0.0);
    output_(r, 5) = Variant(b.Total);
    // Shares are capped at 1. Band totals 150 and -50 give a grand total of 100, so the first
    // band's 1.5 shows as 1.0.
    output_(r, 6) = Variant(b.Total != 0 && grand != 0 ? std::min(1.0, b.Total / grand) : 0.0);
  }
  output_(rows, 1) = Variant(Msg(1803, "Totals"));
  output_(rows, 3) = Variant(items);
  output_(rows, 4) = Variant(1.0);
  output_(rows, 5) = Variant(grand);
  output_(rows, 6) = Variant(1.0);
}

std::vector<clsStratify::Selected> clsStratify::Sample(std::uint64_t seed, bool showProgress) {
  std::vector<Selected> selected;
  RandomGenerator random(seed);
  // Each band's record numbers are drawn in band order 0 .. N+1 from one generator, so a seed with
  // the same sizes repeats the draw; band N+2 is never sampled.
  std::vector<std::unordered_set<std::int32_t>> chosen(static_cast<std::size_t>(n_ + 2));
  for (int s = 0; s <= n_ + 1; ++s) {
    clsStratifyBand& b = Bands(s);
    b.GenerateSampleRecordNos(random);
    chosen[static_cast<std::size_t>(s)].insert(b.vSampleRecs.begin(), b.vSampleRecs.end());
  }
  Ui& ui = CurrentUi();
  if (showProgress) ui.StatusShow(Msg(2706, "Sampling"));
  std::vector<std::int32_t> met(static_cast<std::size_t>(n_ + 2), 0);
  // Record numbers are 1-based positions within a band in sheet order. The walk counts the k-th
  // row met in each band. If band 1 picks {2} and strata_ is [0,1,1,3], index 2 is chosen, which
  // is sheet row 4.
  for (std::size_t i = 0; i < strata_.size(); ++i) {
    const int s = strata_[i];
    // Progress is only shown here; this walk cannot be cancelled.
    if (s < 0 || s > n_ + 1) continue;
    const std::int32_t k = ++met[static_cast<std::size_t>(s)];
    if (chosen[static_cast<std::size_t>(s)].count(k) != 0) {
      selected.push_back(Selected{static_cast<std::int32_t>(i) + 2, s, 0});
    }
  }
  return selected;
}

std::vector<clsStratify::Selected> clsStratify::SampleGroups(std::uint64_t seed,
                                                             const std::vector<std::vector<std::int32_t>>& groups,
                                                             bool showProgress, bool& cancelled) {
  cancelled = false;
  std::vector<Selected> selected;
  RandomGenerator random(seed);
  Ui& ui = CurrentUi();
  const auto strata = static_cast<std::size_t>(n_ + 2);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Cancellation is checked before each group, so the groups already drawn are returned whole.
    if (showProgress) {
      if (ui.StatusCancelRequested()) {
        cancelled = true;
        break;
      }
      ui.StatusShow(Msg(2706, "Sampling"), std::string(), static_cast<int>(100.0 * static_cast<double>(g) / static_cast<double>(groups.size())));
    }
    const std::vector<std::int32_t>& rows = groups[g];
    // The group's rows of each band, in sheet order.
    std::vector<std::vector<std::int32_t>> members(strata);
    for (std::int32_t i : rows) {
      // Indices outside strata_ are ignored.
      if (i < 0 || static_cast<std::size_t>(i) >= strata_.size()) continue;
      const int s = strata_[static_cast<std::size_t>(i)];
      if (s >= 0 && s <= n_ + 1) members[static_cast<std::size_t>(s)].push_back(i);
    }
    std::vector<std::pair<std::int32_t, int>> picked;
    for (int s = 0; s <= n_ + 1; ++s) {
      const std::vector<std::int32_t>& in = members[static_cast<std::size_t>(s)];
      // A temporary band per group and stratum: its Count is the group's rows in that band, and
      // SampleSize is capped to it, so a smaller group gives all its rows.
      clsStratifyBand part;
      part.Count = static_cast<std::int32_t>(in.size());
      part.SampleSize = std::min(Bands(s).SampleSize, part.Count);
      part.GenerateSampleRecordNos(random);
      // k is 1-based into the group's rows of the band, in sheet order.
      for (std::int32_t k : part.vSampleRecs) picked.emplace_back(in[static_cast<std::size_t>(k - 1)], s);
    }
    // Sorting by data index puts each group's picks in sheet order, whatever band they came from.
    std::sort(picked.begin(), picked.end());
    for (const auto& [i, s] : picked) selected.push_back(Selected{i + 2, s, static_cast<int>(g) + 1});
  }
  return selected;
}

}  // namespace tf

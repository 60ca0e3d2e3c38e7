#pragma once
// The band limits the stratification dialog lays for the user: n bands of equal whole width
// over a column's range (auto-fill), or bands of a given width from the column's start until
// its largest value is covered (fixed interval, at most 64 bands).

#include <optional>
#include <vector>

namespace tf {

struct BandLimits {
  std::vector<double> lowers;
  std::vector<double> uppers;
  bool truncated = false;  // fixed interval: more than the most bands were needed
};

// The range of the stratified column: its smallest and largest value (serials for dates).
struct ColumnRange {
  bool isDate = false;
  bool isNumber = true;  // neither: the increment decides the width
  double low = 0;
  double high = 0;
};

// n contiguous bands of width w from s:
//   dates: s = the earliest date, w = Int(days between earliest and latest / n) + 1;
//   numbers with Low > 0: s = 0, w = Int((High + Low) / n) + 1;
//   numbers with Low = 0: s = 0, w = Int(High / n) + 1;
//   numbers with Low < 0: s = Low, w = Int((High - Low) / n) + 1, so the bands reach High;
//   anything else: s = 0, w = increment.
BandLimits AutoFillBands(const ColumnRange& range, int n, double increment);
// Bands of width w from the start (the earliest date, or Low, or 0 when Low > 0), until a
// band's upper limit exceeds the largest value; at most maxBands (truncated tells).
BandLimits FixedIntervalBands(const ColumnRange& range, double width, int maxBands);

}  // namespace tf

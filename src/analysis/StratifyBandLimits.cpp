/*
 * Computes band limits as two parallel vectors, in which each band's upper limit is the next
 * band's lower limit.
 */
#include "analysis/StratifyBandLimits.h"

#include "base/Rounding.h"

namespace tf {

BandLimits AutoFillBands(const ColumnRange& range, int n, double increment) {
  BandLimits out;
  if (n < 1) return out;
  double start = 0;
  double width = increment;
  if (range.isDate) {
    start = range.low;
    width = Int((range.high - range.low) / n) + 1;
  } else if (range.isNumber) {
    if (range.low > 0) {
      width = Int((range.high + range.low) / n) + 1;
    } else if (range.low == 0) {
      width = Int(range.high / n) + 1;
    } else {
      start = range.low;
      width = Int((range.high - range.low) / n) + 1;
    }
  }
  // For example, Low 0, High 95 and n 4 give a width of Int(95/4)+1 = 24 and the bands 0-24,
  // 24-48, 48-72 and 72-96.
  for (int i = 1; i <= n; ++i) {
    out.lowers.push_back(start + (i - 1) * width);
    out.uppers.push_back(start + i * width);
  }
  return out;
}

BandLimits FixedIntervalBands(const ColumnRange& range, double width, int maxBands) {
  BandLimits out;
  if (!(width > 0)) return out;
  double lower = range.isDate ? range.low : (range.low > 0 ? 0 : range.low);
  for (;;) {
    if (static_cast<int>(out.lowers.size()) == maxBands) {
      out.truncated = true;
      break;
    }
    const double upper = lower + width;
    out.lowers.push_back(lower);
    out.uppers.push_back(upper);
    // The stop test comes after the push, so High 20 with width 10 from 0 still gets a third band,
    // 20-30.
    if (upper > range.high) break;
    lower = upper;
  }
  return out;
}

}  // namespace tf

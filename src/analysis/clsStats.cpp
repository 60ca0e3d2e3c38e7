#include "analysis/clsStats.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "addin/TraceLog.h"
#include "addin/host/HostError.h"
#include "addin/host/Worksheet.h"
#include "addin/host/ArrayFunctions.h"
#include "addin/modPerUser.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

constexpr std::string_view kSection = "Stats";
constexpr std::string_view kSelectionKey = "SelectedStats";

struct StatName {
  int text;
  const char* name;
};

// Text numbers and default names, in list order.
constexpr std::array<StatName, kStatCount> kNames{{
    {2371, "NetValue"},
    {2372, "TotalPositive"},
    {2373, "TotalNegative"},
    {2374, "Absolute Value"},
    {2375, "Mean Value"},
    {2858, "Median Value"},
    {2859, "Mode Value"},
    {2376, "PopVariance"},
    {2377, "PopStdDev"},
    {2378, "MeanMinus2PopStdDev"},
    {2379, "MeanPlus2PopStdDev"},
    {2735, "MeanMinus3PopStdDev"},
    {2736, "MeanPlus3PopStdDev"},
    {2380, "SampleVariance"},
    {2381, "SampleStdDev"},
    {2382, "MeanMinus2SampleStdDev"},
    {2383, "MeanPlus2SampleStdDev"},
    {2737, "MeanMinus3SampleStdDev"},
    {2738, "MeanPlus3SampleStdDev"},
    {2384, "MinimumValue"},
    {2385, "MaximumValue"},
    {2386, "ZeroValueItems"},
    {2387, "PositiveItems"},
    {2388, "NegativeItems"},
    {2389, "TotalItems"},
    {2865, "BlankItems"},
    {2866, "Errors"},
}};

// The data cells of a column (row 2 to the last row), read in one block; false, with the
// host's reason in the trace log under `who`, when the host refuses the read.
bool ColumnData(const clsWorksheetSchema& schema, std::int32_t col, std::int32_t last, const char* who, Block& values) {
  try {
    values = schema.Values(2, col, last, col);
    return true;
  } catch (const host::HostError& e) {
    Log({who, e.what()});
    return false;
  }
}

// Terms are scaled by 2^-kScale before they are summed: exact for every number but the
// tiniest, and with at most 2^31 terms below 2^1024 each the scaled sum stays below 2^991.
constexpr int kScale = 64;

// Σ x·2^-kScale, compensated (Neumaier), for sums whose plain running total overflowed.
double ScaledSum(const std::vector<double>& xs) {
  double sum = 0.0, carry = 0.0;
  for (double x : xs) {
    const double y = std::ldexp(x, -kScale);
    const double t = sum + y;
    carry += std::fabs(sum) >= std::fabs(y) ? (sum - t) + y : (y - t) + sum;
    sum = t;
  }
  return sum + carry;
}

// The spread of the values around the mean when their plain squared deviations overflow: each
// deviation taken at a quarter (so no difference overflows) and divided by the largest (so no
// square does). D = (4·largest)² · sum.
struct ScaledSpread {
  double largest = 0.0;  // the largest |x - mean| / 4
  double sum = 0.0;      // Σ ((x - mean) / 4 / largest)²
};

ScaledSpread SpreadOf(const std::vector<double>& xs, double mean) {
  ScaledSpread s;
  const double quarterMean = mean * 0.25;
  for (double x : xs) s.largest = std::max(s.largest, std::fabs(x * 0.25 - quarterMean));
  if (s.largest == 0.0) return s;
  for (double x : xs) {
    const double t = (x * 0.25 - quarterMean) / s.largest;
    s.sum += t * t;
  }
  return s;
}

}  // namespace

std::string FormatStatistic(const Variant& value, std::string_view format) {
  if (value.IsNumber() && !std::isfinite(value.Number())) return std::string(ErrorText(ErrorCode::Num));
  return Format(value, format);
}

StatsSelection AllStats() {
  StatsSelection s{};
  s.fill(true);
  s[0] = false;
  return s;
}

std::string SelectionString(const StatsSelection& selection) {
  std::string out(kStatCount, '0');
  for (int i = 1; i <= kStatCount; ++i) {
    if (selection[static_cast<std::size_t>(i)]) out[static_cast<std::size_t>(i - 1)] = '_';
  }
  return out;
}

StatsSelection ParseSelection(std::string_view text) {
  StatsSelection s = AllStats();
  for (int i = 1; i <= kStatCount; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - 1);
    if (at < text.size()) s[static_cast<std::size_t>(i)] = text[at] != '0';
  }
  return s;
}

clsStats::clsStats() { Log("+clsStats"); }

clsStats::~clsStats() { Log("-clsStats"); }

void clsStats::Clear() {
  MinimumValue = 0.0;
  MaximumValue = 0.0;
  MeanValue = 0.0;
  MedianValue = Variant();
  ModeValue = Variant();
  SampleVariance = SampleStdDev = PopVariance = PopStdDev = 0.0;
  ZeroValueItems = PositiveItems = NegativeItems = 0;
  TotalPositive = TotalNegative = NetValue = AbsoluteValue = 0.0;
  TotalItems = Errors = BlankItems = 0;
  ValueSum = SquaredDeviations = 0.0;
  HasDates = HasText = HasNumbers = false;
  MinDate = MaxDate = 0.0;
  DateRangeDays = DateCount = 0;
  MinText.clear();
  MaxText.clear();
  TextCount = 0;
  ReleaseBuffer();
  haveNumber_ = false;
  min_ = max_ = 0.0;
}

// The number rule shared by every way of filling the accumulator. The extremes start at the
// first number met, not at the first row: a blank or a text in the first row must not make 0
// the minimum of a column of positive numbers.
void clsStats::Number(double x) {
  if (!haveNumber_) {
    min_ = max_ = x;
    haveNumber_ = true;
  } else {
    if (x < min_) min_ = x;
    if (x > max_) max_ = x;
  }
  NetValue += x;
  AbsoluteValue += std::fabs(x);
  if (x == 0.0) {
    ++ZeroValueItems;
  } else if (x < 0.0) {
    ++NegativeItems;
    TotalNegative += x;
  } else {
    ++PositiveItems;
    TotalPositive += x;
  }
  ValueSum += x;
  buffer_.push_back(x);
}

void clsStats::Add(const Variant& value) {
  ++TotalItems;
  if (value.IsEmpty()) {
    ++BlankItems;
    return;
  }
  const std::optional<double> x = value.IsError() ? std::nullopt : ToDouble(value);
  if (!x || !std::isfinite(*x)) {
    ++Errors;
    return;
  }
  Number(*x);
  MinimumValue = min_;
  MaximumValue = max_;
}

void clsStats::AddNumber(double x) {
  ++TotalItems;
  if (!std::isfinite(x)) {
    ++Errors;
    return;
  }
  Number(x);
  MinimumValue = min_;
  MaximumValue = max_;
}

void clsStats::Complete() {
  // Values near the ends of the double range overflow a plain running sum or a square while
  // the result itself is finite (the mean of 1e308 and 1e308, the deviation of ±1e200): then
  // the sum and the spread are taken again, scaled. A result that is out of range stays
  // infinite here and is reported as #NUM! (Value).
  if (!std::isfinite(ValueSum) && !buffer_.empty()) {
    const double scaled = ScaledSum(buffer_);
    ValueSum = NetValue = std::ldexp(scaled, kScale);
    MeanValue = TotalItems > 0 ? std::ldexp(scaled / TotalItems, kScale) : 0.0;
  } else {
    MeanValue = TotalItems > 0 ? ValueSum / TotalItems : 0.0;
  }
  double d = 0.0;
  for (double x : buffer_) d += (x - MeanValue) * (x - MeanValue);
  SquaredDeviations = d;
  if (TotalItems < 2) {
    PopVariance = PopStdDev = SampleVariance = SampleStdDev = 0.0;
  } else if (std::isfinite(d)) {
    PopVariance = d / TotalItems;
    PopStdDev = std::sqrt(PopVariance);
    SampleVariance = d / (TotalItems - 1);
    SampleStdDev = std::sqrt(SampleVariance);
  } else {
    // The factors 4 and 16 come last: a product overflows only where the result does.
    const ScaledSpread s = SpreadOf(buffer_, MeanValue);
    const auto spread = [&](double n, double& variance, double& deviation) {
      variance = 16.0 * (s.largest * (s.largest * (s.sum / n)));
      deviation = 4.0 * (s.largest * std::sqrt(s.sum / n));
    };
    spread(TotalItems, PopVariance, PopStdDev);
    spread(TotalItems - 1.0, SampleVariance, SampleStdDev);
    SquaredDeviations = 16.0 * (s.largest * (s.largest * s.sum));
  }
  if (haveNumber_) {
    MinimumValue = min_;
    MaximumValue = max_;
  }
  ReleaseBuffer();
}

void clsStats::ReleaseBuffer() {
  // A small buffer stays for the next group or band (Summarize fills one per group and total
  // column); a column's worth of values is given back.
  constexpr std::size_t kKept = 4096;
  buffer_.clear();
  if (buffer_.capacity() > kKept) buffer_.shrink_to_fit();
}

bool clsStats::ColumnStats(std::int32_t col, const clsWorksheetSchema& schema) {
  bool ok = true;
  const std::int32_t last = schema.LastRow();
  if (last >= 2) {
    Block values;
    ok = ColumnData(schema, col, last, "clsStats.ColumnStats: ", values);
    buffer_.reserve(buffer_.size() + values.Cells().size());
    for (const Variant& v : values.Cells()) {
      ++TotalItems;
      if (v.IsEmpty()) {
        ++BlankItems;
      } else if (v.IsNumber()) {  // the common case, without the general conversion
        const double x = v.Number();
        if (std::isfinite(x)) {
          Number(x);
        } else {
          ++Errors;
        }
      } else {
        const std::optional<double> x = v.IsError() ? std::nullopt : ToDouble(v);
        if (x && std::isfinite(*x)) {
          Number(*x);
        } else {
          ++Errors;
        }
      }
    }
    if (!values.IsEmpty()) MedianMode(values, 1);
  }
  Complete();
  return ok;
}

bool clsStats::RangeStats(const host::Range& range) {
  bool found = false;
  try {
    if (range.IsNothing()) return false;
    const host::Area& area = range.FirstArea();
    const host::Area used = range.Parent()->UsedArea();
    std::int32_t last = area.row2;
    // A whole column (or any selection longer than the used range) ends at the used range.
    if (area.RowCount() > used.RowCount()) last = std::min(last, used.row2);
    const std::int32_t rows = std::max(0, last - area.row1 + 1);
    Log({"RangeStats Begin: ", std::to_string(rows), " rows"});
    if (rows > 0) {
      const Block values = range.Parent()->GetValues(host::Area{area.row1, area.col1, last, area.col1});
      MedianMode(values, 1);
      buffer_.reserve(values.Cells().size());
      for (const Variant& v : values.Cells()) {
        ++TotalItems;
        switch (v.Type()) {
          case VarType::Empty:
            ++BlankItems;
            break;
          case VarType::Error:
            ++Errors;
            break;
          case VarType::Double:  // the host's Single, Double and Decimal
          case VarType::Currency:
            if (std::isfinite(v.Number())) {
              HasNumbers = true;
              Number(v.Number());
            } else {
              ++Errors;
            }
            break;
          case VarType::Date: {
            const double d = v.Number();
            if (DateCount == 0) {
              MinDate = MaxDate = d;
            } else {
              MinDate = std::min(MinDate, d);
              MaxDate = std::max(MaxDate, d);
            }
            HasDates = true;
            ++DateCount;
            break;
          }
          case VarType::String:
            if (TextCount == 0) {
              MinText = MaxText = v.Text();
            } else if (v.Text() < MinText) {
              MinText = v.Text();
            } else if (v.Text() > MaxText) {
              MaxText = v.Text();
            }
            HasText = true;
            ++TextCount;
            break;
          case VarType::Boolean:
            break;  // counted in TotalItems only
        }
      }
      if (HasDates) DateRangeDays = static_cast<std::int32_t>(RoundHalfEven(MaxDate - MinDate));
    }
    found = HasNumbers || HasDates || HasText;
  } catch (const host::HostError& e) {
    Log({"clsStats.RangeStats: ", e.what()});
    found = false;
  }
  Complete();
  Log({"RangeStats End: ", found ? "True" : "False"});
  return found;
}

void clsStats::TextColumnStats(std::int32_t col, const clsWorksheetSchema& schema) {
  const std::int32_t last = schema.LastRow();
  if (last < 2) return;
  Block values;
  if (!ColumnData(schema, col, last, "clsStats.TextColumnStats: ", values)) return;
  bool first = true;
  for (const Variant& v : values.Cells()) {
    if (v.IsEmpty()) {
      ++BlankItems;
      continue;
    }
    if (first) {
      MinimumValue = MaximumValue = v;
      first = false;
    } else if (CompareValues(v, MinimumValue) < 0) {
      MinimumValue = v;
    } else if (CompareValues(v, MaximumValue) > 0) {
      MaximumValue = v;
    }
  }
}

void clsStats::DateColumnStats(std::int32_t col, const clsWorksheetSchema& schema) {
  const std::int32_t last = schema.LastRow();
  if (last < 2) return;
  Block values;
  if (!ColumnData(schema, col, last, "clsStats.DateColumnStats: ", values)) return;
  for (const Variant& v : values.Cells()) {
    if (v.IsEmpty()) {
      ++BlankItems;
      continue;
    }
    const std::optional<double> d = v.IsError() ? std::nullopt : ToDateSerial(v);
    if (!d) {
      ++Errors;
      continue;
    }
    if (DateCount == 0) {
      MinDate = MaxDate = *d;
    } else {
      MinDate = std::min(MinDate, *d);
      MaxDate = std::max(MaxDate, *d);
    }
    ++DateCount;
  }
  if (DateCount > 0) {
    HasDates = true;
    MinimumValue = Variant::Date(MinDate);
    MaximumValue = Variant::Date(MaxDate);
    DateRangeDays = static_cast<std::int32_t>(RoundHalfEven(MaxDate - MinDate));
  }
}

void clsStats::MedianMode(const Block& values, std::int32_t col) {
  if (col < 1 || col > values.Cols() || values.Rows() == 0) return;
  // The host's MEDIAN fails on an error value or without a number, and MODE also when no number
  // repeats; a failure leaves the statistic as it was. A call that must fail is not made: the
  // summaries ask once per group, and a failed call is an exception each time.
  std::vector<double> numbers;
  numbers.reserve(static_cast<std::size_t>(values.Rows()));
  for (std::int32_t r = 1; r <= values.Rows(); ++r) {
    const Variant& v = values(r, col);
    if (v.IsError()) return;
    if (v.IsNumber()) numbers.push_back(v.Number());
  }
  if (numbers.empty()) return;
  const Block* column = &values;
  Block copy;
  if (values.Cols() != 1) {
    copy = Block(values.Rows(), 1);
    for (std::int32_t r = 1; r <= values.Rows(); ++r) copy(r, 1) = values(r, col);
    column = &copy;
  }
  // Without a host there are no worksheet functions: HostApp throws, and the statistics stay
  // as they were, as after any failing call.
  try {
    MedianValue = HostApp().Functions().Median(*column);
  } catch (const host::HostError&) {
  }
  std::sort(numbers.begin(), numbers.end());
  if (std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end()) return;
  try {
    ModeValue = HostApp().Functions().Mode(*column);
  } catch (const host::HostError&) {
  }
}

void clsStats::MedianModeOf(std::vector<double>& numbers, bool hasError, bool withMode) {
  if (hasError || numbers.empty()) return;
  // Mode first: the median reorders the numbers, and the mode is the first to reach its count.
  const std::optional<double> mode = withMode ? host::ArrayFunctions::ModeOf(numbers) : std::nullopt;
  MedianValue = host::ArrayFunctions::MedianOf(numbers);
  if (mode) ModeValue = *mode;
}

std::vector<std::string> clsStats::Names() {
  std::vector<std::string> out;
  out.reserve(kStatCount);
  for (const StatName& n : kNames) out.push_back(Msg(n.text, n.name));
  return out;
}

Variant clsStats::Value(int index) const {
  Variant v = RawValue(index);
  if (v.IsNumber() && !std::isfinite(v.Number())) return Variant::Error(ErrorCode::Num);
  return v;
}

Variant clsStats::RawValue(int index) const {
  switch (index) {
    case kStatNetValue: return NetValue;
    case kStatTotalPositive: return TotalPositive;
    case kStatTotalNegative: return TotalNegative;
    case kStatAbsoluteValue: return AbsoluteValue;
    case kStatMeanValue: return MeanValue;
    case kStatMedianValue: return MedianValue;
    case kStatModeValue: return ModeValue;
    case kStatPopVariance: return PopVariance;
    case kStatPopStdDev: return PopStdDev;
    case kStatMeanMinus2PopStdDev: return MeanValue - 2 * PopStdDev;
    case kStatMeanPlus2PopStdDev: return MeanValue + 2 * PopStdDev;
    case kStatMeanMinus3PopStdDev: return MeanValue - 3 * PopStdDev;
    case kStatMeanPlus3PopStdDev: return MeanValue + 3 * PopStdDev;
    case kStatSampleVariance: return SampleVariance;
    case kStatSampleStdDev: return SampleStdDev;
    case kStatMeanMinus2SampleStdDev: return MeanValue - 2 * SampleStdDev;
    case kStatMeanPlus2SampleStdDev: return MeanValue + 2 * SampleStdDev;
    case kStatMeanMinus3SampleStdDev: return MeanValue - 3 * SampleStdDev;
    case kStatMeanPlus3SampleStdDev: return MeanValue + 3 * SampleStdDev;
    case kStatMinimumValue: return MinimumValue;
    case kStatMaximumValue: return MaximumValue;
    case kStatZeroValueItems: return ZeroValueItems;
    case kStatPositiveItems: return PositiveItems;
    case kStatNegativeItems: return NegativeItems;
    case kStatTotalItems: return TotalItems;
    case kStatBlankItems: return BlankItems;
    case kStatErrors: return Errors;
    default: return Variant();
  }
}

std::vector<Variant> clsStats::Values() const {
  std::vector<Variant> out;
  out.reserve(kStatCount);
  for (int i = 1; i <= kStatCount; ++i) out.push_back(Value(i));
  return out;
}

std::vector<std::string> clsStats::GetSelectedNames(const StatsSelection& selection) {
  std::vector<std::string> out;
  for (int i = 1; i <= kStatCount; ++i) {
    if (selection[static_cast<std::size_t>(i)]) {
      const StatName& n = kNames[static_cast<std::size_t>(i - 1)];
      out.push_back(Msg(n.text, n.name));
    }
  }
  return out;
}

std::vector<Variant> clsStats::GetSelectedValues(const StatsSelection& selection) const {
  std::vector<Variant> out;
  out.reserve(static_cast<std::size_t>(SelectedCount(selection)));
  for (int i = 1; i <= kStatCount; ++i) {
    if (selection[static_cast<std::size_t>(i)]) out.push_back(Value(i));
  }
  return out;
}

int clsStats::SelectedCount(const StatsSelection& selection) {
  return static_cast<int>(std::count(selection.begin() + 1, selection.end(), true));
}

bool clsStats::SaveSelectedValues(const StatsSelection& selection, std::string_view suffix) {
  return modPerUser::SaveUserSetting(kSection, std::string(kSelectionKey) + std::string(suffix),
                                     SelectionString(selection));
}

StatsSelection clsStats::RestoreSelectedValues(std::string_view suffix) {
  return ParseSelection(modPerUser::GetUserSetting(kSection, std::string(kSelectionKey) + std::string(suffix),
                                                   std::string(kStatCount, ' ')));
}

}  // namespace tf

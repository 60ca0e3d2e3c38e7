// Aggregate and statistical functions: SUM, AVERAGE, MIN, MAX, COUNT, COUNTA, COUNTBLANK,
// COUNTIF, SUMIF, AVERAGEIF, MEDIAN, MODE, STDEV, STDEVP, VAR, VARP, PRODUCT.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "hosts/embedded/formula/Criterion.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

Value Sum(const EvalContext& cx, std::span<Value> args) {
  double total = 0.0;
  Value err;
  bool failed = false;
  for (const Value& arg : args) {
    ForEachValue(cx, arg, [&](const Variant& item, bool fromRange) {
      if (item.IsNumber()) {
        total = CleanSum(total, item.Number());
        return true;
      }
      if (item.IsError()) {
        err = Value(item);
        failed = true;
        return false;
      }
      if (fromRange) return true;
      double x = 0.0;
      ErrorCode code = ErrorCode::Value;
      if (!CoerceToNumber(item, x, code)) {
        err = Value::Err(code);
        failed = true;
        return false;
      }
      total = CleanSum(total, x);
      return true;
    });
    if (failed) return err;
  }
  return Value(NumberResult(total));
}

Value Average(const EvalContext& cx, std::span<Value> args) {
  std::vector<double> xs;
  Value err;
  if (!CollectNumbers(cx, args, xs, err)) return err;
  if (xs.empty()) return Value::Err(ErrorCode::Div0);
  double total = 0.0;
  for (double x : xs) total = CleanSum(total, x);
  return Value(NumberResult(total / static_cast<double>(xs.size())));
}

Value MinMax(const EvalContext& cx, std::span<Value> args, bool max) {
  std::vector<double> xs;
  Value err;
  if (!CollectNumbers(cx, args, xs, err)) return err;
  if (xs.empty()) return Value(Variant(0.0));
  return Value(NumberResult(max ? *std::max_element(xs.begin(), xs.end()) : *std::min_element(xs.begin(), xs.end())));
}

Value Min(const EvalContext& cx, std::span<Value> args) { return MinMax(cx, args, false); }
Value Max(const EvalContext& cx, std::span<Value> args) { return MinMax(cx, args, true); }

Value Product(const EvalContext& cx, std::span<Value> args) {
  std::vector<double> xs;
  Value err;
  if (!CollectNumbers(cx, args, xs, err)) return err;
  if (xs.empty()) return Value(Variant(0.0));
  double p = 1.0;
  for (double x : xs) p *= x;
  return Value(NumberResult(p));
}

// COUNT: numbers in ranges; typed numbers, booleans and numeric texts. Errors are not counted.
Value Count(const EvalContext& cx, std::span<Value> args) {
  double n = 0;
  for (const Value& arg : args) {
    ForEachValue(cx, arg, [&](const Variant& item, bool fromRange) {
      if (item.IsNumber()) ++n;
      else if (!fromRange && (item.IsBoolean() || (item.IsString() && TextToNumber(item.Text())))) ++n;
      return true;
    });
  }
  return Value(Variant(n));
}

Value CountA(const EvalContext& cx, std::span<Value> args) {
  double n = 0;
  for (const Value& arg : args) {
    ForEachValue(cx, arg, [&](const Variant& item, bool fromRange) {
      if (!item.IsEmpty() || !fromRange) ++n;
      return true;
    });
  }
  return Value(Variant(n));
}

// Blank cells, counting a formula's empty text as blank.
Value CountBlank(const EvalContext& cx, std::span<Value> args) {
  const Value& arg = args[0];
  if (!arg.IsRef()) {
    const Variant v = ScalarOf(cx, arg);
    return Value(Variant((v.IsEmpty() || (v.IsString() && v.Text().empty())) ? 1.0 : 0.0));
  }
  double filled = 0;
  ForEachValue(cx, arg, [&](const Variant& item, bool) {
    if (!item.IsEmpty() && !(item.IsString() && item.Text().empty())) ++filled;
    return true;
  });
  return Value(Variant(static_cast<double>(arg.area.Cells()) - filled));
}

// Walks the cells of a criteria range with the matching cells of a second range of the same
// shape that starts where the second one starts. Cells beyond the used part of both sheets
// are empty in both and are left to the caller (visited counts the cells walked).
template <class Visit>
bool WalkPaired(const EvalContext& cx, const Value& range, const Value* other, Visit&& visit, std::int64_t& visited) {
  visited = 0;
  if (range.IsArray()) {
    for (std::int32_t r = 1; r <= range.array->Rows(); ++r)
      for (std::int32_t c = 1; c <= range.array->Cols(); ++c) {
        const Variant second = other ? ItemAt(cx, *other, r, c) : Variant();
        visit((*range.array)(r, c), second);
        ++visited;
      }
    return true;
  }
  if (!range.IsRef()) return false;
  const Area& a = range.area;
  const CellExtent e1 = cx.source->UsedExtent(a.sheet);
  std::int32_t rows = std::min(a.Rows(), e1.rows - a.row1 + 1);
  std::int32_t cols = std::min(a.Cols(), e1.cols - a.col1 + 1);
  if (other && other->IsRef()) {
    const CellExtent e2 = cx.source->UsedExtent(other->area.sheet);
    rows = std::max(rows, std::min(a.Rows(), e2.rows - other->area.row1 + 1));
    cols = std::max(cols, std::min(a.Cols(), e2.cols - other->area.col1 + 1));
  }
  if (rows <= 0 || cols <= 0) return true;
  // Keep the walk within the rectangle where either sheet holds something.
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < cols; ++c) {
      const Variant first = cx.source->CellValue(a.sheet, a.row1 + r, a.col1 + c);
      const Variant second = other ? ItemAt(cx, *other, r + 1, c + 1) : Variant();
      visit(first, second);
      ++visited;
    }
  return true;
}

Value CountIf(const EvalContext& cx, std::span<Value> args) {
  const Criterion criterion(ScalarOf(cx, args[1]));
  double n = 0;
  std::int64_t visited = 0;
  if (!WalkPaired(cx, args[0], nullptr, [&](const Variant& cell, const Variant&) {
        if (criterion.Matches(cell)) ++n;
      }, visited))
    return Value::Err(ErrorCode::Value);
  if (args[0].IsRef() && criterion.Matches(Variant())) n += static_cast<double>(args[0].area.Cells() - visited);
  return Value(Variant(n));
}

// SUMIF and AVERAGEIF: the numbers of the sum range where the criteria range matches.
Value SumOrAverageIf(const EvalContext& cx, std::span<Value> args, bool average) {
  const Criterion criterion(ScalarOf(cx, args[1]));
  const Value* sumRange = args.size() > 2 && !args[2].IsMissing() ? &args[2] : &args[0];
  if (!sumRange->IsRef() && !sumRange->IsArray()) return Value::Err(ErrorCode::Value);
  double total = 0.0;
  double count = 0;
  bool failed = false;
  Value err;
  std::int64_t visited = 0;
  if (!WalkPaired(cx, args[0], sumRange, [&](const Variant& cell, const Variant& addend) {
        if (failed || !criterion.Matches(cell)) return;
        if (addend.IsError()) {
          err = Value(addend);
          failed = true;
        } else if (addend.IsNumber()) {
          total = CleanSum(total, addend.Number());
          ++count;
        }
      }, visited))
    return Value::Err(ErrorCode::Value);
  if (failed) return err;
  if (!average) return Value(NumberResult(total));
  if (count == 0) return Value::Err(ErrorCode::Div0);
  return Value(NumberResult(total / count));
}

Value SumIf(const EvalContext& cx, std::span<Value> args) { return SumOrAverageIf(cx, args, false); }
Value AverageIf(const EvalContext& cx, std::span<Value> args) { return SumOrAverageIf(cx, args, true); }

Value Median(const EvalContext& cx, std::span<Value> args) {
  std::vector<double> xs;
  Value err;
  if (!CollectNumbers(cx, args, xs, err)) return err;
  if (xs.empty()) return Value::Err(ErrorCode::Num);
  std::sort(xs.begin(), xs.end());
  const std::size_t n = xs.size();
  return Value(NumberResult(n % 2 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2.0));
}

// The most frequent number; among equally frequent ones the one that comes first. #N/A when
// no number occurs twice.
Value Mode(const EvalContext& cx, std::span<Value> args) {
  std::vector<double> xs;
  Value err;
  if (!CollectNumbers(cx, args, xs, err)) return err;
  std::unordered_map<double, std::size_t> counts;
  for (double x : xs) ++counts[x == 0.0 ? 0.0 : x];
  std::size_t best = 1;
  double mode = 0.0;
  for (double x : xs) {
    const std::size_t c = counts[x == 0.0 ? 0.0 : x];
    if (c > best) {
      best = c;
      mode = x;
    }
  }
  if (best < 2) return Value::Err(ErrorCode::NA);
  return Value(NumberResult(mode));
}

// Variance of a sample (n - 1) or of a population (n), on deviations from the mean for accuracy.
Value Variance(const EvalContext& cx, std::span<Value> args, bool sample, bool root) {
  std::vector<double> xs;
  Value err;
  if (!CollectNumbers(cx, args, xs, err)) return err;
  const std::size_t n = xs.size();
  if (n == 0 || (sample && n < 2)) return Value::Err(ErrorCode::Div0);
  double mean = 0.0;
  for (double x : xs) mean += x;
  mean /= static_cast<double>(n);
  double ss = 0.0;
  for (double x : xs) ss += (x - mean) * (x - mean);
  const double var = ss / static_cast<double>(sample ? n - 1 : n);
  return Value(NumberResult(root ? std::sqrt(var) : var));
}

Value StDev(const EvalContext& cx, std::span<Value> args) { return Variance(cx, args, true, true); }
Value StDevP(const EvalContext& cx, std::span<Value> args) { return Variance(cx, args, false, true); }
Value Var(const EvalContext& cx, std::span<Value> args) { return Variance(cx, args, true, false); }
Value VarP(const EvalContext& cx, std::span<Value> args) { return Variance(cx, args, false, false); }

constexpr FunctionSpec kStatistical[] = {
    {"SUM", 1, 255, Sum},
    {"AVERAGE", 1, 255, Average},
    {"MIN", 1, 255, Min},
    {"MAX", 1, 255, Max},
    {"PRODUCT", 1, 255, Product},
    {"COUNT", 1, 255, Count},
    {"COUNTA", 1, 255, CountA},
    {"COUNTBLANK", 1, 1, CountBlank},
    {"COUNTIF", 2, 2, CountIf},
    {"SUMIF", 2, 3, SumIf},
    {"AVERAGEIF", 2, 3, AverageIf},
    {"MEDIAN", 1, 255, Median},
    {"MODE", 1, 255, Mode},
    {"MODE.SNGL", 1, 255, Mode},
    {"STDEV", 1, 255, StDev},
    {"STDEV.S", 1, 255, StDev},
    {"STDEVP", 1, 255, StDevP},
    {"STDEV.P", 1, 255, StDevP},
    {"VAR", 1, 255, Var},
    {"VAR.S", 1, 255, Var},
    {"VARP", 1, 255, VarP},
    {"VAR.P", 1, 255, VarP},
};

}  // namespace

std::span<const FunctionSpec> StatisticalFunctions() { return kStatistical; }

}  // namespace tf::formula

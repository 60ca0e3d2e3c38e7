// Aggregate and order statistics: SUM, AVERAGE(A), MIN(A), MAX(A), PRODUCT, COUNT, COUNTA,
// COUNTBLANK, MEDIAN, MODE(.SNGL), STDEV(.S/.P), VAR(.S/.P), SUMSQ, LARGE, SMALL,
// RANK(.EQ/.AVG), PERCENTILE(.INC/.EXC), QUARTILE(.INC/.EXC).

#include <algorithm>
#include <cmath>

#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/Statistics.h"

namespace tf::formula {

namespace {

// The numbers of the arguments, then the kernel on them.
template <class Kernel>
Value OverNumbers(const EvalContext& cx, std::span<Value> args, Kernel kernel) {
  std::vector<double> xs;
  Value err;
  if (!CollectNumbers(cx, args, xs, err)) return err;
  return Value(kernel(std::move(xs)));
}

// SUM adds as it walks instead of collecting a vector, keeping the same rules as CollectNumbers:
// numbers count wherever they are, the first error value stops everything, other values inside
// ranges are skipped, and typed arguments are coerced. Each addition goes through CleanSum.
Value Sum(const EvalContext& cx, std::span<Value> args) {
  double total = 0.0;
  Value err;
  bool failed = false;
  for (const Value& arg : args) {
    // Returning false from the visitor ends the walk of this one argument only. The failed flag
    // then stops the outer loop, so no later argument is read once an error is found.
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
      // A cell or array element that is text, a boolean or blank adds nothing. SUM over a cell
      // holding the text "5" gives 0, while SUM("5") reaches CoerceToNumber below and gives 5.
      if (fromRange) return true;
      double x = 0.0;
      // The default code stands unless CoerceToNumber sets another one.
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
  // These wrappers only choose the kernel. OverNumbers has already returned any collection error,
  // so each kernel sees only a plain vector of numbers, possibly empty.
  return OverNumbers(cx, args, [](std::vector<double> xs) { return MeanOf(xs); });
}
Value Min(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return MinOf(xs); });
}
Value Max(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return MaxOf(xs); });
}
Value Product(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return ProductOf(xs); });
}
Value Median(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return MedianOf(std::move(xs)); });
}
Value Mode(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return ModeOf(xs); });
}
// The first VarianceOf flag separates the sample names (STDEV.S, VAR.S) from the population ones
// (.P). The second flag separates the STDEV family from the VAR family, as the table entries below
// pair them.
Value StDev(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return VarianceOf(xs, true, true); });
}
Value StDevP(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return VarianceOf(xs, false, true); });
}
Value Var(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return VarianceOf(xs, true, false); });
}
Value VarP(const EvalContext& cx, std::span<Value> args) {
  return OverNumbers(cx, args, [](std::vector<double> xs) { return VarianceOf(xs, false, false); });
}
Value SumSq(const EvalContext& cx, std::span<Value> args) {
  // The squares are summed plainly, without CleanSum. SUMSQ(3,4) is 9 + 16 = 25.
  return OverNumbers(cx, args, [](std::vector<double> xs) {
    double total = 0.0;
    for (double x : xs) total += x * x;
    return NumberResult(total);
  });
}

// AVERAGEA, MAXA, MINA: in ranges texts and FALSE count as 0 and TRUE as 1 (blanks are
// skipped); typed arguments as SUM reads them.
bool CollectValuesA(const EvalContext& cx, std::span<Value> args, std::vector<double>& xs, Value& err) {
  // The checks run in this order. An error stops the walk. A boolean counts 1 or 0 wherever it is.
  // Text inside a range counts 0. Anything else typed is coerced. A blank cell in a range matches
  // no branch and is skipped. For a range holding TRUE, "x", a blank and 0.5, xs becomes {1, 0,
  // 0.5}, so MAXA gives 1.
  bool failed = false;
  for (const Value& arg : args) {
    ForEachValue(cx, arg, [&](const Variant& item, bool fromRange) {
      if (item.IsError()) {
        err = Value(item);
        failed = true;
        return false;
      }
      if (item.IsNumber()) xs.push_back(item.Number());
      else if (item.IsBoolean()) xs.push_back(item.Bool() ? 1.0 : 0.0);
      else if (item.IsString() && fromRange) xs.push_back(0.0);
      else if (!fromRange) {
        double x = 0.0;
        ErrorCode code = ErrorCode::Value;
        if (!CoerceToNumber(item, x, code)) {
          err = Value::Err(code);
          failed = true;
          return false;
        }
        xs.push_back(x);
      }
      return true;
    });
    if (failed) return false;
  }
  return true;
}

// Unlike OverNumbers, this passes the vector to the kernel by const reference.
template <class Kernel>
Value OverValuesA(const EvalContext& cx, std::span<Value> args, Kernel kernel) {
  std::vector<double> xs;
  Value err;
  if (!CollectValuesA(cx, args, xs, err)) return err;
  return Value(kernel(xs));
}

Value AverageA(const EvalContext& cx, std::span<Value> args) {
  return OverValuesA(cx, args, [](const std::vector<double>& xs) { return MeanOf(xs); });
}
Value MaxA(const EvalContext& cx, std::span<Value> args) {
  return OverValuesA(cx, args, [](const std::vector<double>& xs) { return MaxOf(xs); });
}
Value MinA(const EvalContext& cx, std::span<Value> args) {
  return OverValuesA(cx, args, [](const std::vector<double>& xs) { return MinOf(xs); });
}

// COUNT: numbers in ranges; typed numbers, booleans, numeric texts and empty arguments
// (COUNT(1,,2) is 3). Errors are not counted.
Value Count(const EvalContext& cx, std::span<Value> args) {
  // The count is kept as a double so it goes straight into a Variant. The visitor always returns
  // true, so error values are passed over and never stop the count. COUNT(A1:A3,"7","x",TRUE),
  // with A1:A3 holding 1, "2" and a blank, counts 1 + 1 + 0 + 1 = 3.
  double n = 0;
  for (const Value& arg : args) {
    if (arg.IsMissing()) {
      ++n;
      continue;
    }
    ForEachValue(cx, arg, [&](const Variant& item, bool fromRange) {
      if (item.IsNumber()) ++n;
      else if (!fromRange && (item.IsBoolean() || (item.IsString() && TextToNumber(item.Text())))) ++n;
      return true;
    });
  }
  return Value(Variant(n));
}

// Every value counts, errors included, except an empty cell inside a range. A typed empty argument
// arrives as an Empty with fromRange false and is counted, so COUNTA(1,,"") is 3.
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
  // Only the first argument is read; the table entry allows exactly one. When it is not a
  // reference, an error argument is returned as it is. Any other value gives 1 if it reads as
  // empty or as empty text, and 0 otherwise.
  const Value& arg = args[0];
  if (!arg.IsRef()) {
    const Variant v = ScalarOf(cx, arg);
    if (v.IsError() && arg.IsError()) return arg;
    return Value(Variant((v.IsEmpty() || (v.IsString() && v.Text().empty())) ? 1.0 : 0.0));
  }
  // Only cells inside the used extent are visited, so the blanks are found by subtracting the
  // filled cells from the whole area's cell count. This counts cells past the extent as blank. For
  // A1:A10 with 4 used rows, 3 of them filled, the result is 10 - 3 = 7.
  double filled = 0;
  ForEachValue(cx, arg, [&](const Variant& item, bool) {
    if (!item.IsEmpty() && !(item.IsString() && item.Text().empty())) ++filled;
    return true;
  });
  return Value(Variant(static_cast<double>(arg.area.Cells()) - filled));
}

// LARGE and SMALL: the numbers of the first argument, the k-th of them.
Value Kth(const EvalContext& cx, std::span<Value> args, bool largest) {
  // Only the first argument is collected, with CollectNumbers rules. k is read by NumberArg, and
  // checking its range is left to KthOf. A failure in either read returns the error set by that
  // read.
  std::vector<double> xs;
  Value err;
  double k = 0;
  if (!CollectNumbers(cx, args.first(1), xs, err) || !NumberArg(cx, args[1], k, err)) return err;
  return Value(KthOf(std::move(xs), k, largest));
}

Value Large(const EvalContext& cx, std::span<Value> args) { return Kth(cx, args, true); }
Value Small(const EvalContext& cx, std::span<Value> args) { return Kth(cx, args, false); }

// This has the same shape as Kth. The first flag chooses the exclusive form, and the second
// chooses quartile (QuartileOf) over percentile (PercentileOf).
Value Percentile(const EvalContext& cx, std::span<Value> args, bool exclusive, bool quartile) {
  std::vector<double> xs;
  Value err;
  double p = 0;
  if (!CollectNumbers(cx, args.first(1), xs, err) || !NumberArg(cx, args[1], p, err)) return err;
  return Value(quartile ? QuartileOf(std::move(xs), p, exclusive) : PercentileOf(std::move(xs), p, exclusive));
}

Value PercentileInc(const EvalContext& cx, std::span<Value> args) { return Percentile(cx, args, false, false); }
Value PercentileExc(const EvalContext& cx, std::span<Value> args) { return Percentile(cx, args, true, false); }
Value QuartileInc(const EvalContext& cx, std::span<Value> args) { return Percentile(cx, args, false, true); }
Value QuartileExc(const EvalContext& cx, std::span<Value> args) { return Percentile(cx, args, true, true); }

// RANK(number, ref, [order]): the number's place among the numbers of ref, largest first
// unless order is non-zero; ties share the best place (RANK.AVG: the average of their places).
Value Rank(const EvalContext& cx, std::span<Value> args, bool average) {
  // The number must coerce, and the second argument must be a reference. An error value there
  // passes its own code through; any other value gives #VALUE!. A missing order stays 0, which
  // ranks largest first.
  double x = 0, order = 0;
  Value err;
  if (!NumberArg(cx, args[0], x, err)) return err;
  if (!args[1].IsRef()) return Value::Err(args[1].IsError() ? args[1].scalar.Error() : ErrorCode::Value);
  if (args.size() > 2 && !args[2].IsMissing() && !NumberArg(cx, args[2], order, err)) return err;
  double before = 0, same = 0;
  // Non-numeric cells are skipped, and equality is exact. For a ref of {5,3,3,1} and x = 3 with
  // order 0, before = 1 and same = 2. RANK.EQ gives 2, and RANK.AVG gives 1 + 3/2 = 2.5, the mean
  // of places 2 and 3.
  ForEachValue(cx, args[1], [&](const Variant& item, bool) {
    if (!item.IsNumber()) return true;
    const double y = item.Number();
    if (y == x) ++same;
    else if (order == 0 ? y > x : y < x) ++before;
    return true;
  });
  // A number that does not appear in the ref gives #N/A.
  if (same == 0) return Value::Err(ErrorCode::NA);
  return Value(Variant(average ? before + (same + 1) / 2 : before + 1));
}

Value RankEq(const EvalContext& cx, std::span<Value> args) { return Rank(cx, args, false); }
Value RankAvg(const EvalContext& cx, std::span<Value> args) { return Rank(cx, args, true); }

// Each entry gives the name, the fewest and most arguments, the function and a per-argument
// string. Entries that share a function make the older and newer names behave the same.
constexpr FunctionSpec kStatistical[] = {
    {"SUM", 1, 255, Sum, "|R"},
    {"AVERAGE", 1, 255, Average, "|R"},
    {"AVERAGEA", 1, 255, AverageA, "|R"},
    {"MIN", 1, 255, Min, "|R"},
    {"MINA", 1, 255, MinA, "|R"},
    {"MAX", 1, 255, Max, "|R"},
    {"MAXA", 1, 255, MaxA, "|R"},
    {"PRODUCT", 1, 255, Product, "|R"},
    {"COUNT", 1, 255, Count, "|R"},
    {"COUNTA", 1, 255, CountA, "|R"},
    {"COUNTBLANK", 1, 1, CountBlank, "r"},
    {"MEDIAN", 1, 255, Median, "|R"},
    {"MODE", 1, 255, Mode, "|R"},
    {"MODE.SNGL", 1, 255, Mode, "|R"},
    {"STDEV", 1, 255, StDev, "|R"},
    {"STDEV.S", 1, 255, StDev, "|R"},
    {"STDEVP", 1, 255, StDevP, "|R"},
    {"STDEV.P", 1, 255, StDevP, "|R"},
    {"VAR", 1, 255, Var, "|R"},
    {"VAR.S", 1, 255, Var, "|R"},
    {"VARP", 1, 255, VarP, "|R"},
    {"VAR.P", 1, 255, VarP, "|R"},
    {"SUMSQ", 1, 255, SumSq, "|R"},
    {"LARGE", 2, 2, Large, "as"},
    {"SMALL", 2, 2, Small, "as"},
    {"PERCENTILE", 2, 2, PercentileInc, "as"},
    {"PERCENTILE.INC", 2, 2, PercentileInc, "as"},
    {"PERCENTILE.EXC", 2, 2, PercentileExc, "as"},
    {"QUARTILE", 2, 2, QuartileInc, "as"},
    {"QUARTILE.INC", 2, 2, QuartileInc, "as"},
    {"QUARTILE.EXC", 2, 2, QuartileExc, "as"},
    {"RANK", 2, 3, RankEq, "sRs"},
    {"RANK.EQ", 2, 3, RankEq, "sRs"},
    {"RANK.AVG", 2, 3, RankAvg, "sRs"},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const FunctionSpec> StatisticalFunctions() { return kStatistical; }

}  // namespace tf::formula

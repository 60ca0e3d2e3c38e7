// Conditional aggregation and subtotals: COUNTIF(S), SUMIF(S), AVERAGEIF(S), MAXIFS, MINIFS,
// SUMPRODUCT, SUBTOTAL and AGGREGATE.

#include <algorithm>
#include <cmath>

#include "base/Address.h"
#include "hosts/embedded/formula/Criterion.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/Statistics.h"

namespace tf::formula {

namespace {

// A criteria range with its test.
struct Condition {
  const Value* range;
  Criterion test;
};

bool ShapeOf(const Value& v, std::int32_t& rows, std::int32_t& cols) {
  if (!v.IsRef() && !v.IsArray()) return false;
  rows = RowsOf(v);
  cols = ColsOf(v);
  return true;
}

// Rows and columns from the top-left of a range within which its sheet holds anything.
void UsedPart(const EvalContext& cx, const Value& v, std::int32_t& rows, std::int32_t& cols) {
  if (!v.IsRef()) return;
  const CellExtent e = cx.source->UsedExtent(v.area.sheet);
  rows = std::clamp(e.rows - v.area.row1 + 1, 0, v.area.Rows());
  cols = std::clamp(e.cols - v.area.col1 + 1, 0, v.area.Cols());
}

// Walks the cells of the criteria ranges together (all of the first one's shape; #VALUE!
// otherwise) and calls hit(row, col) where every test holds. Only the part where some sheet
// holds anything is walked: past it every range is blank, and blanksPast tells how many such
// positions pass every test.
template <class Hit>
bool Walk(const EvalContext& cx, const std::vector<Condition>& conditions, const Value* extra, Hit&& hit,
          double& blanksPast, Value& err) {
  blanksPast = 0;
  std::int32_t rows = 0, cols = 0;
  if (!ShapeOf(*conditions.front().range, rows, cols)) {
    err = Value::Err(ErrorCode::Value);
    return false;
  }
  std::int32_t usedRows = 0, usedCols = 0;
  auto widen = [&](const Value& v) {
    std::int32_t r = rows, c = cols;
    UsedPart(cx, v, r, c);
    usedRows = std::max(usedRows, std::min(r, rows));
    usedCols = std::max(usedCols, std::min(c, cols));
  };
  for (const Condition& cond : conditions) {
    std::int32_t r = 0, c = 0;
    if (!ShapeOf(*cond.range, r, c) || r != rows || c != cols) {
      err = Value::Err(ErrorCode::Value);
      return false;
    }
    widen(*cond.range);
  }
  if (extra) widen(*extra);
  for (std::int32_t r = 1; r <= usedRows; ++r) {
    for (std::int32_t c = 1; c <= usedCols; ++c) {
      bool all = true;
      for (const Condition& cond : conditions) {
        if (!cond.test.Matches(ItemAt(cx, *cond.range, r, c))) {
          all = false;
          break;
        }
      }
      if (all) hit(r, c);
    }
  }
  bool blanksPass = true;
  for (const Condition& cond : conditions) blanksPass = blanksPass && cond.test.Matches(Variant());
  if (blanksPass) {
    blanksPast = static_cast<double>(rows) * cols - static_cast<double>(usedRows) * usedCols;
  }
  return true;
}

// The conditions of arguments (range, criteria) from index first on.
bool Conditions(const EvalContext& cx, std::span<Value> args, std::size_t first, std::vector<Condition>& out,
                Value& err) {
  if ((args.size() - first) % 2 != 0) {
    err = Value::Err(ErrorCode::Value);
    return false;
  }
  for (std::size_t i = first; i + 1 < args.size(); i += 2) {
    if (args[i].IsError()) {
      err = args[i];
      return false;
    }
    out.push_back(Condition{&args[i], Criterion(ScalarOf(cx, args[i + 1]))});
  }
  return true;
}

Value CountIfs(const EvalContext& cx, std::span<Value> args) {
  std::vector<Condition> conditions;
  Value err;
  if (!Conditions(cx, args, 0, conditions, err)) return err;
  double n = 0, past = 0;
  if (!Walk(cx, conditions, nullptr, [&](std::int32_t, std::int32_t) { ++n; }, past, err)) return err;
  return Value(Variant(n + past));
}

// The numbers of the value range where the conditions hold, gathered by the aggregate.
enum class Fold { Sum, Average, Max, Min };

Value FoldIfs(const EvalContext& cx, const Value& values, std::vector<Condition>& conditions, Fold fold) {
  if (values.IsError()) return values;
  if (!values.IsRef() && !values.IsArray()) return Value::Err(ErrorCode::Value);
  double total = 0.0, count = 0, best = 0.0;
  bool failed = false;
  Value err;
  double past = 0;
  const bool walked = Walk(cx, conditions, &values, [&](std::int32_t r, std::int32_t c) {
    if (failed) return;
    const Variant v = ItemAt(cx, values, r, c);
    if (v.IsError()) {
      err = Value(v);
      failed = true;
      return;
    }
    if (!v.IsNumber()) return;
    const double x = v.Number();
    if (count == 0 || (fold == Fold::Max ? x > best : x < best)) best = x;
    total = CleanSum(total, x);
    ++count;
  }, past, err);
  if (!walked || failed) return err;
  switch (fold) {
    case Fold::Sum: return Value(NumberResult(total));
    case Fold::Average: return count == 0 ? Value::Err(ErrorCode::Div0) : Value(NumberResult(total / count));
    case Fold::Max:
    case Fold::Min: return Value(NumberResult(count == 0 ? 0.0 : best));
  }
  return Value::Err(ErrorCode::Value);
}

// SUMIFS(values, range1, criteria1, ...): the value range has the criteria ranges' shape.
template <Fold F>
Value FoldIfsFn(const EvalContext& cx, std::span<Value> args) {
  std::vector<Condition> conditions;
  Value err;
  if (!Conditions(cx, args, 1, conditions, err)) return err;
  if (!args[0].IsError()) {
    std::int32_t r = 0, c = 0;
    if (!ShapeOf(args[0], r, c) || r != RowsOf(args[1]) || c != ColsOf(args[1])) return Value::Err(ErrorCode::Value);
  }
  return FoldIfs(cx, args[0], conditions, F);
}

Value CountIf(const EvalContext& cx, std::span<Value> args) { return CountIfs(cx, args); }

// SUMIF(range, criteria, [values]) and AVERAGEIF: the value range takes the criteria range's
// shape from its own top-left cell, whatever its size.
Value SumOrAverageIf(const EvalContext& cx, std::span<Value> args, Fold fold) {
  std::vector<Condition> conditions;
  Value err;
  if (!Conditions(cx, args.first(2), 0, conditions, err)) return err;
  const Value* values = args.size() > 2 && !args[2].IsMissing() ? &args[2] : &args[0];
  if (values->IsRef() && !values->areas && args[0].IsRef()) {
    Value resized = *values;
    resized.area.row2 = std::min(kMaxRows, resized.area.row1 + args[0].area.Rows() - 1);
    resized.area.col2 = std::min(kMaxCols, resized.area.col1 + args[0].area.Cols() - 1);
    return FoldIfs(cx, resized, conditions, fold);
  }
  return FoldIfs(cx, *values, conditions, fold);
}

Value SumIf(const EvalContext& cx, std::span<Value> args) { return SumOrAverageIf(cx, args, Fold::Sum); }
Value AverageIf(const EvalContext& cx, std::span<Value> args) { return SumOrAverageIf(cx, args, Fold::Average); }

// SUMPRODUCT: the arrays (all of one shape) multiplied element by element and summed; what
// is not a number counts as 0.
Value SumProduct(const EvalContext& cx, std::span<Value> args) {
  std::vector<std::shared_ptr<const Block>> arrays;
  for (const Value& arg : args) {
    std::shared_ptr<const Block> block;
    Value err;
    if (!ArrayArg(cx, arg, block, err)) return err;
    if (!arrays.empty() && (block->Rows() != arrays.front()->Rows() || block->Cols() != arrays.front()->Cols()))
      return Value::Err(ErrorCode::Value);
    arrays.push_back(std::move(block));
  }
  double total = 0.0;
  const std::size_t n = arrays.front()->Cells().size();
  for (std::size_t i = 0; i < n; ++i) {
    double product = 1.0;
    for (const auto& block : arrays) {
      const Variant& v = block->Cells()[i];
      if (v.IsError()) return Value(v);
      product *= v.IsNumber() ? v.Number() : 0.0;
    }
    total += product;
  }
  return Value(NumberResult(total));
}

// The aggregates SUBTOTAL (1-11) and AGGREGATE (1-13) share, by their numbers.
enum class Agg { Average = 1, Count, CountA, Max, Min, Product, StDevS, StDevP, Sum, VarS, VarP, Median, Mode };

// What the cells of SUBTOTAL's and AGGREGATE's references hold, with what they leave out.
struct Gathered {
  std::vector<double> numbers;
  double nonBlank = 0;
  bool failed = false;
  Value err;
};

struct Skips {
  bool filteredRows = false;  // rows hidden by a filter
  bool hiddenRows = false;    // rows hidden by the user
  bool subtotals = true;      // cells that are themselves subtotals
  bool errors = false;
};

void Gather(const EvalContext& cx, const Value& arg, const Skips& skips, Gathered& out) {
  auto take = [&](const Variant& v) {
    if (v.IsError()) {
      if (skips.errors) return true;
      out.err = Value(v);
      out.failed = true;
      return false;
    }
    if (!v.IsEmpty()) ++out.nonBlank;
    if (v.IsNumber()) out.numbers.push_back(v.Number());
    return true;
  };
  if (arg.IsArray()) {
    for (const Variant& v : arg.array->Cells())
      if (!take(v)) return;
    return;
  }
  if (!arg.IsRef()) {
    out.err = arg.IsError() ? arg : Value::Err(ErrorCode::Value);
    out.failed = true;
    return;
  }
  const Area* first = arg.areas ? arg.areas->data() : &arg.area;
  const Area* last = arg.areas ? first + arg.areas->size() : first + 1;
  for (const Area* block = first; block != last; ++block) {
    Area used;
    if (!ClipToUsed(cx, *block, used)) continue;
    for (std::int32_t r = used.row1; r <= used.row2; ++r) {
      if (skips.filteredRows || skips.hiddenRows) {
        const CellSource::RowState state = cx.source->RowVisibility(used.sheet, r);
        if (state == CellSource::RowState::Filtered && skips.filteredRows) continue;
        if (state == CellSource::RowState::Hidden && skips.hiddenRows) continue;
      }
      for (std::int32_t c = used.col1; c <= used.col2; ++c) {
        if (skips.subtotals && cx.source->IsSubtotal(used.sheet, r, c)) continue;
        if (!take(cx.source->CellValue(used.sheet, r, c))) return;
      }
    }
  }
}

Variant Aggregate(Agg agg, Gathered& g) {
  switch (agg) {
    case Agg::Average: return MeanOf(g.numbers);
    case Agg::Count: return Variant(static_cast<double>(g.numbers.size()));
    case Agg::CountA: return Variant(g.nonBlank);
    case Agg::Max: return MaxOf(g.numbers);
    case Agg::Min: return MinOf(g.numbers);
    case Agg::Product: return ProductOf(g.numbers);
    case Agg::StDevS: return VarianceOf(g.numbers, true, true);
    case Agg::StDevP: return VarianceOf(g.numbers, false, true);
    case Agg::Sum: return SumOf(g.numbers);
    case Agg::VarS: return VarianceOf(g.numbers, true, false);
    case Agg::VarP: return VarianceOf(g.numbers, false, false);
    case Agg::Median: return MedianOf(std::move(g.numbers));
    case Agg::Mode: return ModeOf(g.numbers);
  }
  return Variant::Error(ErrorCode::Value);
}

// SUBTOTAL(function, ref1, ...): 1-11 leave out rows hidden by a filter, 101-111 every
// hidden row; both leave out other subtotals.
Value Subtotal(const EvalContext& cx, std::span<Value> args) {
  double fn = 0;
  Value err;
  if (!IntegerArg(cx, args[0], fn, err)) return err;
  Skips skips;
  skips.filteredRows = true;
  if (fn > 100) {
    skips.hiddenRows = true;
    fn -= 100;
  }
  if (fn < 1 || fn > 11) return Value::Err(ErrorCode::Value);
  Gathered g;
  for (const Value& arg : args.subspan(1)) {
    if (!arg.IsRef()) return arg.IsError() ? arg : Value::Err(ErrorCode::Value);
    Gather(cx, arg, skips, g);
    if (g.failed) return g.err;
  }
  return Value(Aggregate(static_cast<Agg>(fn), g));
}

// AGGREGATE(function, options, ref1, ...) for 1-13, AGGREGATE(function, options, array, k)
// for 14-19 (LARGE, SMALL, PERCENTILE.INC, QUARTILE.INC, PERCENTILE.EXC, QUARTILE.EXC).
// Options: 0-3 leave out other subtotals; 1, 3, 5, 7 hidden rows; 2, 3, 6, 7 error values.
Value AggregateFn(const EvalContext& cx, std::span<Value> args) {
  double fn = 0, options = 0;
  Value err;
  if (!IntegerArg(cx, args[0], fn, err)) return err;
  if (!args[1].IsMissing() && !IntegerArg(cx, args[1], options, err)) return err;
  if (fn < 1 || fn > 19 || options < 0 || options > 7) return Value::Err(ErrorCode::Value);
  const int o = static_cast<int>(options);
  Skips skips;
  skips.subtotals = o <= 3;
  skips.filteredRows = skips.hiddenRows = o == 1 || o == 3 || o == 5 || o == 7;
  skips.errors = o == 2 || o == 3 || o == 6 || o == 7;
  Gathered g;
  if (fn >= 14) {
    if (args.size() != 4) return Value::Err(ErrorCode::Value);
    double k = 0;
    if (!NumberArg(cx, args[3], k, err)) return err;
    Gather(cx, args[2], skips, g);
    if (g.failed) return g.err;
    switch (static_cast<int>(fn)) {
      case 14: return Value(KthOf(std::move(g.numbers), k, true));
      case 15: return Value(KthOf(std::move(g.numbers), k, false));
      case 16: return Value(PercentileOf(std::move(g.numbers), k, false));
      case 17: return Value(QuartileOf(std::move(g.numbers), k, false));
      case 18: return Value(PercentileOf(std::move(g.numbers), k, true));
      default: return Value(QuartileOf(std::move(g.numbers), k, true));
    }
  }
  for (const Value& arg : args.subspan(2)) {
    if (arg.IsMissing()) continue;
    Gather(cx, arg, skips, g);
    if (g.failed) return g.err;
  }
  return Value(Aggregate(static_cast<Agg>(fn), g));
}

constexpr FunctionSpec kConditional[] = {
    {"COUNTIF", 2, 2, CountIf, "rs"},
    {"COUNTIFS", 2, 254, CountIfs, "|rs"},
    {"SUMIF", 2, 3, SumIf, "rsr"},
    {"SUMIFS", 3, 255, FoldIfsFn<Fold::Sum>, "r|rs"},
    {"AVERAGEIF", 2, 3, AverageIf, "rsr"},
    {"AVERAGEIFS", 3, 255, FoldIfsFn<Fold::Average>, "r|rs"},
    {"MAXIFS", 3, 255, FoldIfsFn<Fold::Max>, "r|rs"},
    {"MINIFS", 3, 255, FoldIfsFn<Fold::Min>, "r|rs"},
    {"SUMPRODUCT", 1, 255, SumProduct, "|a"},
    {"SUBTOTAL", 2, 255, Subtotal, "s|R", kVolatile | kSubtotal},
    {"AGGREGATE", 3, 255, AggregateFn, "ssa|R", kVolatile | kSubtotal},
};

}  // namespace

std::span<const FunctionSpec> ConditionalFunctions() { return kConditional; }

}  // namespace tf::formula

// Regression and the normal distribution: CORREL, PEARSON, SLOPE, INTERCEPT, RSQ,
// FORECAST(.LINEAR), NORM.DIST, NORM.S.DIST, NORM.INV, NORM.S.INV and their older names
// NORMDIST, NORMSDIST, NORMINV, NORMSINV.

#include <cmath>

#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/Statistics.h"

namespace tf::formula {

namespace {

// Sums of the pairs (x, y) where both are numbers.
struct PairSums {
  double n = 0, meanX = 0, meanY = 0, sxx = 0, syy = 0, sxy = 0;
};

// The pairs of two arrays of the same number of values; #N/A when the counts differ, an
// error value of either ends it.
bool Pairs(const EvalContext& cx, const Value& ys, const Value& xs, PairSums& out, Value& err) {
  std::shared_ptr<const Block> y, x;
  if (!ArrayArg(cx, ys, y, err) || !ArrayArg(cx, xs, x, err)) return false;
  if (y->Cells().size() != x->Cells().size()) {
    err = Value::Err(ErrorCode::NA);
    return false;
  }
  std::vector<std::pair<double, double>> pairs;
  for (std::size_t i = 0; i < y->Cells().size(); ++i) {
    const Variant& a = x->Cells()[i];
    const Variant& b = y->Cells()[i];
    if (a.IsError() || b.IsError()) {
      err = Value(a.IsError() ? a : b);
      return false;
    }
    if (a.IsNumber() && b.IsNumber()) pairs.emplace_back(a.Number(), b.Number());
  }
  out.n = static_cast<double>(pairs.size());
  if (pairs.empty()) return true;
  for (const auto& [a, b] : pairs) {
    out.meanX += a;
    out.meanY += b;
  }
  out.meanX /= out.n;
  out.meanY /= out.n;
  for (const auto& [a, b] : pairs) {
    out.sxx += (a - out.meanX) * (a - out.meanX);
    out.syy += (b - out.meanY) * (b - out.meanY);
    out.sxy += (a - out.meanX) * (b - out.meanY);
  }
  return true;
}

Value Correl(const EvalContext& cx, std::span<Value> args) {
  PairSums s;
  Value err;
  if (!Pairs(cx, args[1], args[0], s, err)) return err;
  if (s.n < 2 || s.sxx == 0 || s.syy == 0) return Value::Err(ErrorCode::Div0);
  return Value(NumberResult(s.sxy / std::sqrt(s.sxx * s.syy)));
}

Value Rsq(const EvalContext& cx, std::span<Value> args) {
  PairSums s;
  Value err;
  if (!Pairs(cx, args[0], args[1], s, err)) return err;
  if (s.n < 2 || s.sxx == 0 || s.syy == 0) return Value::Err(ErrorCode::Div0);
  const double r = s.sxy / std::sqrt(s.sxx * s.syy);
  return Value(NumberResult(r * r));
}

Value Slope(const EvalContext& cx, std::span<Value> args) {
  PairSums s;
  Value err;
  if (!Pairs(cx, args[0], args[1], s, err)) return err;
  if (s.n < 1 || s.sxx == 0) return Value::Err(ErrorCode::Div0);
  return Value(NumberResult(s.sxy / s.sxx));
}

Value Intercept(const EvalContext& cx, std::span<Value> args) {
  PairSums s;
  Value err;
  if (!Pairs(cx, args[0], args[1], s, err)) return err;
  if (s.n < 1 || s.sxx == 0) return Value::Err(ErrorCode::Div0);
  return Value(NumberResult(s.meanY - s.sxy / s.sxx * s.meanX));
}

// FORECAST(x, known_ys, known_xs): the straight line through the pairs, at x.
Value Forecast(const EvalContext& cx, std::span<Value> args) {
  double x = 0;
  Value err;
  if (!NumberArg(cx, args[0], x, err)) return err;
  PairSums s;
  if (!Pairs(cx, args[1], args[2], s, err)) return err;
  if (s.n < 1 || s.sxx == 0) return Value::Err(ErrorCode::Div0);
  const double slope = s.sxy / s.sxx;
  return Value(NumberResult(s.meanY + slope * (x - s.meanX)));
}

bool Numbers(const EvalContext& cx, std::span<Value> args, std::size_t count, double* out, Value& err) {
  for (std::size_t i = 0; i < count; ++i)
    if (!NumberArg(cx, args[i], out[i], err)) return false;
  return true;
}

Value NormDist(const EvalContext& cx, std::span<Value> args) {
  double v[3];
  bool cumulative = true;
  Value err;
  if (!Numbers(cx, args, 3, v, err)) return err;
  if (args.size() > 3 && !BoolArg(cx, args[3], cumulative, err)) return err;
  if (v[2] <= 0) return Value::Err(ErrorCode::Num);
  const double z = (v[0] - v[1]) / v[2];
  return Value(NumberResult(cumulative ? NormalCdf(z) : NormalPdf(z) / v[2]));
}

Value NormSDist(const EvalContext& cx, std::span<Value> args) {
  double z = 0;
  bool cumulative = true;
  Value err;
  if (!NumberArg(cx, args[0], z, err)) return err;
  if (args.size() > 1 && !BoolArg(cx, args[1], cumulative, err)) return err;
  return Value(NumberResult(cumulative ? NormalCdf(z) : NormalPdf(z)));
}

Value NormInv(const EvalContext& cx, std::span<Value> args) {
  double v[3];
  Value err;
  if (!Numbers(cx, args, 3, v, err)) return err;
  if (v[0] <= 0 || v[0] >= 1 || v[2] <= 0) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(v[1] + v[2] * NormalInverse(v[0])));
}

Value NormSInv(const EvalContext& cx, std::span<Value> args) {
  double p = 0;
  Value err;
  if (!NumberArg(cx, args[0], p, err)) return err;
  if (p <= 0 || p >= 1) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(NormalInverse(p)));
}

constexpr FunctionSpec kDistribution[] = {
    {"CORREL", 2, 2, Correl, "aa"},
    {"PEARSON", 2, 2, Correl, "aa"},
    {"RSQ", 2, 2, Rsq, "aa"},
    {"SLOPE", 2, 2, Slope, "aa"},
    {"INTERCEPT", 2, 2, Intercept, "aa"},
    {"FORECAST", 3, 3, Forecast, "saa"},
    {"FORECAST.LINEAR", 3, 3, Forecast, "saa"},
    {"NORM.DIST", 4, 4, NormDist},
    {"NORMDIST", 4, 4, NormDist},
    {"NORM.S.DIST", 2, 2, NormSDist},
    {"NORMSDIST", 1, 1, NormSDist},
    {"NORM.INV", 3, 3, NormInv},
    {"NORMINV", 3, 3, NormInv},
    {"NORM.S.INV", 1, 1, NormSInv},
    {"NORMSINV", 1, 1, NormSInv},
};

}  // namespace

std::span<const FunctionSpec> DistributionFunctions() { return kDistribution; }

}  // namespace tf::formula

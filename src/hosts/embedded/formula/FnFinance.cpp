// Time value of money: PMT, PV, FV, NPER, RATE, NPV, IRR, XNPV, XIRR. Amounts paid out are
// negative, amounts received positive; type 1 means payments at the start of each period.

#include <cmath>

#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

// Arguments first..first+count-1 as numbers, absent optional ones taking the defaults.
bool Numbers(const EvalContext& cx, std::span<Value> args, std::initializer_list<double> defaults, double* out,
             Value& err) {
  std::size_t i = 0;
  for (double fallback : defaults) {
    out[i] = fallback;
    if (i < args.size() && !args[i].IsMissing() && !NumberArg(cx, args[i], out[i], err)) return false;
    ++i;
  }
  return true;
}

// (1 + rate)^n - 1 over rate, the growth of a series of payments; n when rate is 0.
double Annuity(double rate, double n) { return rate == 0 ? n : (std::pow(1 + rate, n) - 1) / rate; }

// The future value of a loan or investment (FV's formula; the others solve it for one part).
double FutureValue(double rate, double n, double pmt, double pv, double type) {
  return pv * std::pow(1 + rate, n) + pmt * (1 + rate * type) * Annuity(rate, n);
}

Value Pmt(const EvalContext& cx, std::span<Value> args) {
  double v[5];
  Value err;
  if (!Numbers(cx, args, {0, 0, 0, 0, 0}, v, err)) return err;
  const double rate = v[0], n = v[1], pv = v[2], fv = v[3], type = v[4] != 0 ? 1 : 0;
  if (n == 0) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(-(fv + pv * std::pow(1 + rate, n)) / ((1 + rate * type) * Annuity(rate, n))));
}

Value Pv(const EvalContext& cx, std::span<Value> args) {
  double v[5];
  Value err;
  if (!Numbers(cx, args, {0, 0, 0, 0, 0}, v, err)) return err;
  const double rate = v[0], n = v[1], pmt = v[2], fv = v[3], type = v[4] != 0 ? 1 : 0;
  return Value(NumberResult(-(fv + pmt * (1 + rate * type) * Annuity(rate, n)) / std::pow(1 + rate, n)));
}

Value Fv(const EvalContext& cx, std::span<Value> args) {
  double v[5];
  Value err;
  if (!Numbers(cx, args, {0, 0, 0, 0, 0}, v, err)) return err;
  return Value(NumberResult(-FutureValue(v[0], v[1], v[2], v[3], v[4] != 0 ? 1 : 0)));
}

Value Nper(const EvalContext& cx, std::span<Value> args) {
  double v[5];
  Value err;
  if (!Numbers(cx, args, {0, 0, 0, 0, 0}, v, err)) return err;
  const double rate = v[0], pmt = v[1], pv = v[2], fv = v[3], type = v[4] != 0 ? 1 : 0;
  if (rate == 0) {
    if (pmt == 0) return Value::Err(ErrorCode::Num);
    return Value(NumberResult(-(pv + fv) / pmt));
  }
  const double k = pmt * (1 + rate * type);
  const double ratio = (k - fv * rate) / (k + pv * rate);
  if (ratio <= 0 || rate <= -1) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(std::log(ratio) / std::log(1 + rate)));
}

// A root of f near guess by Newton's method with a numeric slope; false when it does not
// settle (the spreadsheet gives #NUM! then).
template <class F>
bool SolveRate(F f, double guess, double& rate) {
  double x = guess;
  for (int i = 0; i < 100; ++i) {
    const double y = f(x);
    if (!std::isfinite(y)) return false;
    const double h = std::max(1e-7, std::fabs(x) * 1e-7);
    const double slope = (f(x + h) - f(x - h)) / (2 * h);
    if (slope == 0 || !std::isfinite(slope)) return false;
    const double next = x - y / slope;
    if (!std::isfinite(next) || next <= -1) return false;
    if (std::fabs(next - x) < 1e-12 * std::max(1.0, std::fabs(next))) {
      rate = next;
      return std::fabs(f(next)) < 1e-6 * std::max(1.0, std::fabs(f(guess)));
    }
    x = next;
  }
  return false;
}

Value Rate(const EvalContext& cx, std::span<Value> args) {
  double v[6];
  Value err;
  if (!Numbers(cx, args, {0, 0, 0, 0, 0, 0.1}, v, err)) return err;
  const double n = v[0], pmt = v[1], pv = v[2], fv = v[3], type = v[4] != 0 ? 1 : 0;
  if (n <= 0) return Value::Err(ErrorCode::Num);
  double rate = 0;
  if (!SolveRate([&](double r) { return FutureValue(r, n, pmt, pv, type) + fv; }, v[5], rate))
    return Value::Err(ErrorCode::Num);
  return Value(NumberResult(rate));
}

// NPV(rate, value1, ...): the values discounted from the end of periods 1, 2, ...
Value Npv(const EvalContext& cx, std::span<Value> args) {
  double rate = 0;
  Value err;
  if (!NumberArg(cx, args[0], rate, err)) return err;
  if (rate == -1) return Value::Err(ErrorCode::Div0);
  std::vector<double> xs;
  if (!CollectNumbers(cx, args.subspan(1), xs, err)) return err;
  double total = 0, factor = 1;
  for (double x : xs) {
    factor *= 1 + rate;
    total += x / factor;
  }
  return Value(NumberResult(total));
}

bool HasBothSigns(const std::vector<double>& xs) {
  bool positive = false, negative = false;
  for (double x : xs) {
    positive = positive || x > 0;
    negative = negative || x < 0;
  }
  return positive && negative;
}

// IRR(values, [guess]): the rate at which the values' NPV (from period 0) is 0.
Value Irr(const EvalContext& cx, std::span<Value> args) {
  std::vector<double> xs;
  double guess = 0.1;
  Value err;
  if (!CollectNumbers(cx, args.first(1), xs, err)) return err;
  if (args.size() > 1 && !args[1].IsMissing() && !NumberArg(cx, args[1], guess, err)) return err;
  if (!HasBothSigns(xs)) return Value::Err(ErrorCode::Num);
  auto npv = [&](double r) {
    double total = 0, factor = 1;
    for (double x : xs) {
      total += x / factor;
      factor *= 1 + r;
    }
    return total;
  };
  double rate = 0;
  if (!SolveRate(npv, guess, rate)) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(rate));
}

// Values paired with dates for XNPV and XIRR: as many of each, no date before the first.
bool DatedValues(const EvalContext& cx, const Value& values, const Value& dates, std::vector<double>& xs,
                 std::vector<double>& days, Value& err) {
  std::shared_ptr<const Block> v, d;
  if (!ArrayArg(cx, values, v, err) || !ArrayArg(cx, dates, d, err)) return false;
  if (v->Cells().size() != d->Cells().size()) {
    err = Value::Err(ErrorCode::Num);
    return false;
  }
  for (std::size_t i = 0; i < v->Cells().size(); ++i) {
    double x = 0, day = 0;
    ErrorCode code = ErrorCode::Value;
    if (!CoerceToNumber(v->Cells()[i], x, code) || !CoerceToNumber(d->Cells()[i], day, code)) {
      err = Value::Err(code);
      return false;
    }
    day = std::floor(day);
    if (day < 0 || (!days.empty() && day < days.front())) {
      err = Value::Err(ErrorCode::Num);
      return false;
    }
    xs.push_back(x);
    days.push_back(day);
  }
  return !xs.empty();
}

double Xnpv(double rate, const std::vector<double>& xs, const std::vector<double>& days) {
  double total = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) total += xs[i] / std::pow(1 + rate, (days[i] - days[0]) / 365.0);
  return total;
}

Value XnpvFn(const EvalContext& cx, std::span<Value> args) {
  double rate = 0;
  std::vector<double> xs, days;
  Value err;
  if (!NumberArg(cx, args[0], rate, err)) return err;
  if (!DatedValues(cx, args[1], args[2], xs, days, err)) return err.IsError() ? err : Value::Err(ErrorCode::Num);
  if (rate <= -1) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(Xnpv(rate, xs, days)));
}

Value Xirr(const EvalContext& cx, std::span<Value> args) {
  std::vector<double> xs, days;
  double guess = 0.1;
  Value err;
  if (!DatedValues(cx, args[0], args[1], xs, days, err)) return err.IsError() ? err : Value::Err(ErrorCode::Num);
  if (args.size() > 2 && !args[2].IsMissing() && !NumberArg(cx, args[2], guess, err)) return err;
  if (!HasBothSigns(xs)) return Value::Err(ErrorCode::Num);
  double rate = 0;
  if (!SolveRate([&](double r) { return Xnpv(r, xs, days); }, guess, rate)) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(rate));
}

constexpr FunctionSpec kFinance[] = {
    {"PMT", 3, 5, Pmt},
    {"PV", 3, 5, Pv},
    {"FV", 3, 5, Fv},
    {"NPER", 3, 5, Nper},
    {"RATE", 3, 6, Rate},
    {"NPV", 2, 255, Npv, "s|R"},
    {"IRR", 1, 2, Irr, "as"},
    {"XNPV", 3, 3, XnpvFn, "saa"},
    {"XIRR", 2, 3, Xirr, "aas"},
};

}  // namespace

std::span<const FunctionSpec> FinanceFunctions() { return kFinance; }

}  // namespace tf::formula

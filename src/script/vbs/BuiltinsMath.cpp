// Numeric functions (Abs, Int, Round, Sqr, Rnd ...) and number formatting (FormatNumber,
// FormatCurrency, FormatPercent).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "script/vbs/BuiltinSupport.h"
#include "script/vbs/Locale.h"

namespace tf::vbs {

namespace builtin {

// Works on the 15 significant digits that %.14e prints. For 2.675 and 2 decimals, exp10 is 0, keep
// is 3 and the digits are 267500..., so the round digit is 5 with nothing after it. The previous
// digit 7 is odd, so both modes round up to mant 268, read back as 268e-2 = 2.68, while 2.665 half
// to even stays 2.66.
double RoundDecimal(double value, int decimals, bool halfEven) {
  if (!std::isfinite(value) || value == 0) return value;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  // buf: d.dddddddddddddde[+-]XX
  char digits[16];
  digits[0] = buf[0];
  for (int i = 0; i < 14; ++i) digits[i + 1] = buf[i + 2];
  const int exp10 = std::atoi(buf + 17);
  const int keep = exp10 + 1 + decimals;  // digits kept before rounding
  // At keep 15 or more nothing is dropped; below 0 the value is under a tenth of the last kept
  // place and becomes a zero carrying the value's sign.
  if (keep >= 15) return value;
  if (keep < 0) return 0.0 * value;
  const int roundDigit = digits[keep] - '0';
  bool restNonZero = false;
  for (int i = keep + 1; i < 15; ++i)
    if (digits[i] != '0') restNonZero = true;
  // At keep 0 the previous digit counts as 0, which is even: 0.5 to 0 decimals gives 0 half to
  // even and 1 half away from zero.
  const int prev = keep > 0 ? digits[keep - 1] - '0' : 0;
  bool up = roundDigit > 5 || (roundDigit == 5 && (restNonZero || !halfEven || (prev & 1)));
  long long mant = 0;
  for (int i = 0; i < keep; ++i) mant = mant * 10 + (digits[i] - '0');
  if (up) ++mant;
  std::snprintf(buf, sizeof buf, "%llde%d", mant, exp10 + 1 - keep);
  double r = std::strtod(buf, nullptr);
  return value < 0 ? -r : r;
}

std::u16string FormatFixed(double value, int decimals, bool leadingZero, bool group) {
  // The magnitude is rounded half away from zero and printed with exactly decimals places; the
  // sign is left to the caller. Groups of three are joined with ',' and the fraction with '.', and
  // both are swapped for the active locale's separators at the end: 1234.5 with 2 decimals becomes
  // 1,234.50.
  double r = RoundDecimal(std::fabs(value), decimals, false);
  std::string s(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, r)), '\0');
  std::snprintf(s.data(), s.size() + 1, "%.*f", decimals, r);
  std::string intPart = s.substr(0, s.find('.'));
  std::string frac = s.find('.') == std::string::npos ? std::string() : s.substr(s.find('.'));
  if (group && intPart.size() > 3) {
    std::string g;
    int count = 0;
    for (auto it = intPart.rbegin(); it != intPart.rend(); ++it) {
      if (count && count % 3 == 0) g.insert(g.begin(), ',');
      g.insert(g.begin(), *it);
      ++count;
    }
    intPart = g;
  }
  // Without a leading zero, 0.5 shows as .50; a lone 0 with no fraction stays.
  if (intPart == "0" && !leadingZero && !frac.empty()) intPart.clear();
  // The separators of the script's locale: 1,234.50 in en-US, 1.234,50 in de-DE.
  const Locale& locale = Locale::Active();
  std::u16string out = U16(intPart + frac);
  for (char16_t& c : out) {
    if (c == u',') c = locale.group;
    else if (c == u'.') c = locale.decimal;
  }
  return out;
}

}  // namespace builtin

namespace {

using namespace builtin;

Value Abs(CallEnv&, Value* a, int) {
  Value v = Plain(a[0].Deref());
  switch (v.Type()) {
    case Vt::Null: return Value::Null();
    case Vt::Empty: return Value::Integer(0);
    case Vt::Integer:
      if (v.AsInteger() == -32768) return Value::Long(32768);
      return Value::Integer(static_cast<std::int16_t>(std::abs(v.AsInteger())));
    case Vt::Long:
      if (v.AsLong() == std::numeric_limits<std::int32_t>::min()) return Value::Double(2147483648.0);
      return Value::Long(std::abs(v.AsLong()));
    case Vt::Byte: return v;
    case Vt::Boolean: return Value::Integer(v.AsBool() ? 1 : 0);
    case Vt::Single: return Value::Single(std::fabs(v.AsSingle()));
    case Vt::Currency: return Value::Currency(v.AsCurrency() < 0 ? -v.AsCurrency() : v.AsCurrency());
    case Vt::Date: return Value::Date(std::fabs(v.AsDate()));
    default: return Value::Double(std::fabs(ToDouble(v)));
  }
}

Value Sgn(CallEnv&, Value* a, int) {
  Value v = Plain(a[0].Deref());
  if (v.IsNull()) return Value::Null();
  double d = ToDouble(v);
  return Value::Integer(d > 0 ? 1 : d < 0 ? -1 : 0);
}

// Int and Fix keep the subtype of their argument.
Value WholePart(const Value& raw, bool floorIt) {
  Value v = Plain(raw.Deref());
  auto cut = [&](double d) { return floorIt ? std::floor(d) : std::trunc(d); };
  switch (v.Type()) {
    case Vt::Null: return Value::Null();
    case Vt::Empty: return Value::Integer(0);
    case Vt::Integer:
    case Vt::Long:
    case Vt::Byte: return v;
    case Vt::Boolean: return Value::Integer(v.AsBool() ? -1 : 0);
    case Vt::Single: return Value::Single(static_cast<float>(cut(v.AsSingle())));
    case Vt::Currency: {
      // Currency is a count of units with 10000 to the whole. Division truncates, so flooring
      // moves a negative remainder one lower: -15000 gives -20000 for Int and -10000 for Fix.
      std::int64_t c = v.AsCurrency();
      std::int64_t q = c / 10000, rem = c % 10000;
      if (floorIt && rem < 0) --q;
      return Value::Currency(q * 10000);
    }
    case Vt::Date: return Value::Date(cut(v.AsDate()));
    default: return Value::Double(cut(ToDouble(v)));
  }
}

Value Int(CallEnv&, Value* a, int) { return WholePart(a[0], true); }
Value Fix(CallEnv&, Value* a, int) { return WholePart(a[0], false); }

Value Round(CallEnv&, Value* a, int argc) {
  // Decimals are read first, so a negative count fails even for a Null number. Whole subtypes pass
  // through unchanged, and the others round half to even, so Round(2.5) is 2 and Round(3.5) is 4;
  // Currency is rounded as a Double and converted back.
  std::int32_t decimals = LongArg(a, argc, 1, 0);
  if (decimals < 0) Fail(err::kInvalidCall);
  Value v = Plain(a[0].Deref());
  switch (v.Type()) {
    case Vt::Null: return Value::Null();
    case Vt::Empty: return Value::Integer(0);
    case Vt::Integer:
    case Vt::Long:
    case Vt::Byte: return v;
    case Vt::Boolean: return Value::Integer(v.AsBool() ? -1 : 0);
    case Vt::Single:
      return Value::Single(static_cast<float>(RoundDecimal(v.AsSingle(), decimals, true)));
    case Vt::Currency:
      return Value::Currency(DoubleToCurrency(RoundDecimal(CurrencyToDouble(v.AsCurrency()), decimals, true)));
    default: return Value::Double(RoundDecimal(ToDouble(v), decimals, true));
  }
}

double Num(const Value& v) { return ToDouble(v); }

Value MathResult(double r) {
  if (!std::isfinite(r)) Fail(err::kOverflow);
  return Value::Double(r);
}

// Each of these math functions returns Null for a Null argument; Sqr of a negative and Log of zero
// or less are invalid calls, while Exp and Tan report a non-finite result as overflow.
Value Sqr(CallEnv&, Value* a, int) {
  if (a[0].Deref().IsNull()) return Value::Null();
  double d = Num(a[0]);
  if (d < 0) Fail(err::kInvalidCall);
  return Value::Double(std::sqrt(d));
}

Value Exp(CallEnv&, Value* a, int) {
  if (a[0].Deref().IsNull()) return Value::Null();
  return MathResult(std::exp(Num(a[0])));
}

Value Log(CallEnv&, Value* a, int) {
  if (a[0].Deref().IsNull()) return Value::Null();
  double d = Num(a[0]);
  if (d <= 0) Fail(err::kInvalidCall);
  return Value::Double(std::log(d));
}

Value Sin(CallEnv&, Value* a, int) {
  if (a[0].Deref().IsNull()) return Value::Null();
  return Value::Double(std::sin(Num(a[0])));
}

Value Cos(CallEnv&, Value* a, int) {
  if (a[0].Deref().IsNull()) return Value::Null();
  return Value::Double(std::cos(Num(a[0])));
}

Value Tan(CallEnv&, Value* a, int) {
  if (a[0].Deref().IsNull()) return Value::Null();
  return MathResult(std::tan(Num(a[0])));
}

Value Atn(CallEnv&, Value* a, int) {
  if (a[0].Deref().IsNull()) return Value::Null();
  return Value::Double(std::atan(Num(a[0])));
}

Value Rnd(CallEnv& env, Value* a, int argc) {
  // With an argument, its number and true are passed to the generator; without one, 0 and false.
  // The result is a Single.
  if (Given(a, argc, 0)) return Value::Single(env.interp.Random().Next(ToDouble(a[0]), true));
  return Value::Single(env.interp.Random().Next(0, false));
}

// Tristate arguments: -1 true, 0 false, -2 the default.
bool Tristate(const Value* a, int argc, int i, bool dflt) {
  // Any other nonzero number counts as true, not only -1.
  if (!Given(a, argc, i)) return dflt;
  std::int32_t t = ToLong(a[i]);
  if (t == -2) return dflt;
  return t != 0;
}

int DigitsArg(const Value* a, int argc, int i) {
  // -1, which is also the default, means 2 digits; 0..255 are taken as given, and anything else is
  // an invalid call.
  std::int32_t d = LongArg(a, argc, i, -1);
  if (d == -1) return 2;
  if (d < -1 || d > 255) Fail(err::kInvalidCall);
  return d;
}

double FormatArg(const Value& raw) {
  Value v = Plain(raw.Deref());
  // Formatting a Null is a type mismatch, not a Null result.
  if (v.IsNull()) Fail(err::kTypeMismatch);
  return ToDouble(v);
}

std::u16string Signed(double value, std::u16string body, bool parens, const std::u16string& prefix,
                      const std::u16string& suffix, int decimals) {
  // The sign shows only when the rounded magnitude is nonzero, so -0.001 at 2 decimals prints 0.00
  // with no minus; parentheses wrap the prefix and suffix too, giving ($1.00).
  bool negative = value < 0 && RoundDecimal(std::fabs(value), decimals, false) != 0;
  if (!negative) return prefix + body + suffix;
  if (parens) return u"(" + prefix + body + suffix + u")";
  return u"-" + prefix + body + suffix;
}

Value FormatNumber(CallEnv&, Value* a, int argc) {
  double v = FormatArg(a[0]);
  int d = DigitsArg(a, argc, 1);
  bool lead = Tristate(a, argc, 2, true);
  bool parens = Tristate(a, argc, 3, false);
  bool group = Tristate(a, argc, 4, true);
  return Value::String(Signed(v, FormatFixed(v, d, lead, group), parens, u"", u"", d));
}

Value FormatCurrency(CallEnv&, Value* a, int argc) {
  // The locale's symbol and its place: $1,234.50 and ($1.00) in en-US, 1.234,50 € in de-DE.
  const Locale& locale = Locale::Active();
  double v = FormatArg(a[0]);
  int d = DigitsArg(a, argc, 1);
  bool lead = Tristate(a, argc, 2, true);
  // Only the parenthesis default follows the locale, and an explicit tristate still wins. The
  // symbol goes before or after the number, with a space when the locale asks for one.
  bool parens = Tristate(a, argc, 3, locale.negativeParens);
  bool group = Tristate(a, argc, 4, true);
  const std::u16string symbol = locale.currency;
  const std::u16string blank = locale.currencySpace ? u" " : u"";
  const std::u16string prefix = locale.currencyFirst ? symbol + blank : u"";
  const std::u16string suffix = locale.currencyFirst ? u"" : blank + symbol;
  return Value::String(Signed(v, FormatFixed(v, d, lead, group), parens, prefix, suffix, d));
}

Value FormatPercent(CallEnv&, Value* a, int argc) {
  // Scaling by 100 comes before rounding, so 0.12345 at the default 2 digits is 12.345 rounded
  // half away from zero, 12.35%.
  double v = FormatArg(a[0]) * 100.0;
  int d = DigitsArg(a, argc, 1);
  bool lead = Tristate(a, argc, 2, true);
  bool parens = Tristate(a, argc, 3, false);
  bool group = Tristate(a, argc, 4, true);
  return Value::String(Signed(v, FormatFixed(v, d, lead, group), parens, u"", u"%", d));
}

}  // namespace

const std::vector<Builtin>& MathBuiltins() {
  static const std::vector<Builtin> table = {
      {"Abs", 1, 1, Abs},
      {"Sgn", 1, 1, Sgn},
      {"Int", 1, 1, Int},
      {"Fix", 1, 1, Fix},
      {"Round", 1, 2, Round},
      {"Sqr", 1, 1, Sqr},
      {"Exp", 1, 1, Exp},
      {"Log", 1, 1, Log},
      {"Sin", 1, 1, Sin},
      {"Cos", 1, 1, Cos},
      {"Tan", 1, 1, Tan},
      {"Atn", 1, 1, Atn},
      {"Rnd", 0, 1, Rnd},
      {"FormatNumber", 1, 5, FormatNumber},
      {"FormatCurrency", 1, 5, FormatCurrency},
      {"FormatPercent", 1, 5, FormatPercent},
  };
  return table;
}

}  // namespace tf::vbs

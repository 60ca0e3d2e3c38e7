/*
 * Converts script Values between types: numbers, booleans, currency, dates and text, raising a
 * ScriptException for a type mismatch, an invalid Null or an overflow. Most numeric conversions go
 * through StrictDouble, which reads strings with ParseNumberText and then range-checks and rounds
 * in RoundToLong, RoundToInteger, ToByte or DoubleToCurrency. Number parsing reads the separators
 * and currency symbol of Locale::Active(), and ToText writes the locale's decimal separator.
 * Objects are converted through their default member (ObjectDefault, DefaultValue), and that
 * member's value is converted in turn.
 */
#include "script/vbs/Coerce.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "script/vbs/DateTime.h"
#include "script/vbs/Locale.h"
#include "script/vbs/Object.h"
#include "script/vbs/ScriptError.h"

namespace tf::vbs {

namespace {

[[noreturn]] void Mismatch() { throw ScriptException(err::kTypeMismatch); }
[[noreturn]] void InvalidNull() { throw ScriptException(err::kInvalidNull); }
[[noreturn]] void Overflow() { throw ScriptException(err::kOverflow); }

// The no-break space U+00A0 counts as blank along with space, tab, CR and LF.
bool IsBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0; }

// "&H..." and "&O..." texts. Up to 4 hex digits read as a 16-bit value, up to 8 as 32 bits, as
// literals do, so "&HFFFF" is -1.
bool ParseRadix(std::u16string_view t, double& out) {
  if (t.size() < 2 || t[0] != '&') return false;
  // A & not followed by H or O is octal: "&17" is 15.
  int radix = 8;
  std::size_t i = 1;
  if (t[1] == 'h' || t[1] == 'H') {
    radix = 16;
    i = 2;
  } else if (t[1] == 'o' || t[1] == 'O') {
    i = 2;
  }
  std::uint64_t v = 0;
  std::size_t digits = 0;
  for (; i < t.size(); ++i) {
    int d;
    char16_t c = t[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // A digit too large for the radix fails, as in "&O8".
    if (d >= radix) return false;
    v = v * radix + d;
    // Values over 32 bits are refused.
    if (++digits > 22 || v > 0xFFFFFFFFull) return false;
  }
  if (digits == 0) return false;
  // Up to four hex digits, or an octal value up to 0xFFFF in six digits, are read as 16-bit
  // signed: "&HFFFF" is -1, while the five-digit "&H0FFFF" is 65535. "&HFFFFFFFF" is -1 as a
  // 32-bit value.
  if (v <= 0xFFFF && ((radix == 16 && digits <= 4) || (radix == 8 && v <= 0xFFFF && digits <= 6)))
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  else
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return true;
}

double StrictDouble(const Value& v);

// Nothing fails with "object not set"; an object without a default member fails with "no member".
// The member is read as a Get with no arguments.
Value ObjectDefault(class Object* obj) {
  if (!obj) throw ScriptException(err::kObjectNotSet);
  Args none;
  Value result;
  if (!obj->Invoke(kDefaultMember, Access::Get, none, Value(), result)) throw ScriptException(err::kNoMember);
  return result;
}

// Empty reads as 0 and True as -1. Null is an error, and objects are read through their default
// member, recursively.
double StrictDouble(const Value& v) {
  switch (v.Type()) {
    case Vt::Empty: return 0;
    case Vt::Null: InvalidNull();
    case Vt::Integer: return v.AsInteger();
    case Vt::Long: return v.AsLong();
    case Vt::Single: return v.AsSingle();
    case Vt::Double: return v.AsDouble();
    case Vt::Currency: return CurrencyToDouble(v.AsCurrency());
    case Vt::Date: return v.AsDate();
    case Vt::Boolean: return v.AsBool() ? -1 : 0;
    case Vt::Byte: return v.AsByte();
    case Vt::String: {
      // "1e400" is a number, only too large for a Double: overflow, not a type mismatch.
      double d;
      bool tooLarge = false;
      if (!ParseNumberText(v.AsString(), d, tooLarge)) {
        if (tooLarge) Overflow();
        Mismatch();
      }
      return d;
    }
    case Vt::Object: return StrictDouble(ObjectDefault(v.AsObject()));
    case Vt::ByRef: return StrictDouble(v.Deref());
    // Arrays, Error values and other types are a type mismatch.
    default: Mismatch();
  }
}

}  // namespace

// Copies one code unit per byte, with no decoding of multi-byte sequences.
std::u16string U16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Default members are followed until the value is not an object, so an object whose default is
// another object resolves to that object's default.
Value DefaultValue(const Value& value) {
  const Value& v = value.Deref();
  if (v.Type() != Vt::Object) return v;
  Value r = ObjectDefault(v.AsObject());
  if (r.IsObject()) return DefaultValue(r);
  return r;
}

bool ParseNumberText(std::u16string_view t, double& out) {
  bool tooLarge = false;
  return ParseNumberText(t, out, tooLarge);
}

bool ParseNumberText(std::u16string_view t, double& out, bool& tooLarge) {
  // tooLarge is set only when the text is a well-formed number whose value is beyond a Double's
  // range.
  tooLarge = false;
  std::size_t b = 0, e = t.size();
  while (b < e && IsBlank(t[b])) ++b;
  while (e > b && IsBlank(t[e - 1])) --e;
  t = t.substr(b, e - b);
  if (t.empty()) return false;
  // Text beginning with & is read only as a radix literal; no sign or currency symbol is allowed
  // around it.
  if (t[0] == '&') return ParseRadix(t, out);

  // The separators and the currency symbol of the script's locale: "1,234.5" and "$5" in en-US,
  // "1.234,5" and "5 €" in de-DE.
  const Locale& locale = Locale::Active();
  const std::u16string_view symbol = locale.currency;
  auto atSymbol = [&](std::size_t at) { return t.substr(at, symbol.size()) == symbol; };
  // When the group separator is a no-break space, an ordinary space is taken as one too.
  auto isGroup = [&](char16_t c) { return c == locale.group || (locale.group == 0xA0 && c == ' '); };
  std::string clean;
  bool negative = false, sawSign = false, parens = false, sawDollar = false;
  std::size_t i = 0;
  // Leading decorations in any order: "(", a sign, the currency symbol.
  for (;;) {
    // Each decoration may appear once. "(" is not accepted after a sign. Blanks may follow a
    // decoration, so "- 5" is read, but blanks before "-5" were already trimmed.
    if (i < t.size() && t[i] == '(' && !parens && !sawSign) {
      parens = true;
      ++i;
    } else if (i < t.size() && (t[i] == '+' || t[i] == '-') && !sawSign) {
      sawSign = true;
      negative = t[i] == '-';
      ++i;
    } else if (i < t.size() && atSymbol(i) && !sawDollar) {
      sawDollar = true;
      i += symbol.size();
    } else if (i < t.size() && IsBlank(t[i]) && (sawSign || sawDollar || parens)) {
      ++i;
    } else {
      break;
    }
  }
  bool digits = false;
  // Group separators are skipped wherever they fall after the first digit, with no check of their
  // spacing: in en-US, "1,2,3" reads as 123.
  while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || isGroup(t[i]))) {
    if (!isGroup(t[i])) {
      clean.push_back(static_cast<char>(t[i]));
      digits = true;
    } else if (!digits) {
      return false;  // a separator before any digit
    }
    ++i;
  }
  // Digits after the decimal separator count as digits, so ".5" is accepted.
  if (i < t.size() && t[i] == locale.decimal) {
    clean.push_back('.');
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      clean.push_back(static_cast<char>(t[i]));
      digits = true;
      ++i;
    }
  }
  if (!digits) return false;
  // D is accepted as an exponent mark like E: "1D3" is 1000.
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) exp.push_back(static_cast<char>(t[j++]));
    bool expDigits = false;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') {
      exp.push_back(static_cast<char>(t[j++]));
      expDigits = true;
    }
    // An exponent mark with no digits, as in "1e", makes the whole text invalid.
    if (!expDigits) return false;
    clean += exp;
    i = j;
  }
  // Trailing decorations: a sign, ")", blanks.
  while (i < t.size()) {
    if ((t[i] == '+' || t[i] == '-') && !sawSign) {
      sawSign = true;
      negative = t[i] == '-';
    } else if (t[i] == ')' && parens) {
      parens = false;
      // A closing ")" matches the opening one and makes the value negative: "(5)" is -5.
      negative = true;
    } else if (atSymbol(i) && !sawDollar) {
      sawDollar = true;
      // One less than the symbol's length, because the ++i below moves past its last character.
      i += symbol.size() - 1;
    } else if (!IsBlank(t[i])) {
      return false;
    }
    ++i;
  }
  // An unmatched "(" fails.
  if (parens) return false;
  // clean holds only ASCII digits, at most one '.' and an exponent; the sign is applied
  // afterwards.
  double d = std::strtod(clean.c_str(), nullptr);
  if (!std::isfinite(d)) {
    tooLarge = true;
    return false;
  }
  out = negative ? -d : d;
  return true;
}

bool ParseBoolText(std::u16string_view s, bool& out) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  s = s.substr(b, e - b);
  // Matches a whole word, ignoring ASCII letter case through the 0x20 bit, so "TRUE" and "#False#"
  // are accepted.
  auto same = [&](const char* word) {
    std::size_t n = 0;
    for (; word[n]; ++n)
      if (n >= s.size() || (s[n] | 0x20) != word[n]) return false;
    return n == s.size();
  };
  if (same("true") || same("#true#")) {
    out = true;
    return true;
  }
  if (same("false") || same("#false#")) {
    out = false;
    return true;
  }
  return false;
}

// Empty and Boolean count as numeric. Strings count only if ParseNumberText accepts them. Date and
// Null fall to the default and do not count.
bool IsNumericValue(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Empty:
    case Vt::Integer:
    case Vt::Long:
    case Vt::Single:
    case Vt::Double:
    case Vt::Currency:
    case Vt::Boolean:
    case Vt::Byte: return true;
    case Vt::String: {
      double d;
      return ParseNumberText(v.AsString(), d);
    }
    case Vt::Object:
      try {
        // Any script error while reading the default member makes the value non-numeric rather
        // than raising the error.
        return IsNumericValue(DefaultValue(v));
      } catch (const ScriptException&) {
        return false;
      }
    default: return false;
  }
}

double ToDouble(const Value& value) { return StrictDouble(value); }

float ToSingle(const Value& value) {
  double d = StrictDouble(value);
  // The range is checked before narrowing, so 1e39 overflows instead of becoming infinity.
  if (std::fabs(d) > std::numeric_limits<float>::max()) Overflow();
  return static_cast<float>(d);
}

std::int32_t RoundToLong(double d) {
  // The first test also rejects NaN, since every comparison with NaN is false.
  if (!(d >= -2147483648.5 && d <= 2147483647.5)) Overflow();
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(d);
  // This catches edge values that round outward: 2147483647.5 rounds to 2147483648 and overflows.
  if (r < -2147483648.0 || r > 2147483647.0) Overflow();
  return static_cast<std::int32_t>(r);
}

std::int16_t RoundToInteger(double d) {
  // 32767.5 rounds to 32768 and overflows below, while -32768.5 rounds to -32768 and passes.
  if (!(d >= -32768.5 && d <= 32767.5)) Overflow();
  double r = std::nearbyint(d);
  if (r < -32768.0 || r > 32767.0) Overflow();
  return static_cast<std::int16_t>(r);
}

// Integer types are taken as they are; all others, text included, go through StrictDouble and
// round, so "2.5" gives 2.
std::int32_t ToLong(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Integer: return v.AsInteger();
    case Vt::Long: return v.AsLong();
    case Vt::Byte: return v.AsByte();
    case Vt::Boolean: return v.AsBool() ? -1 : 0;
    case Vt::Empty: return 0;
    default: return RoundToLong(StrictDouble(v));
  }
}

std::int16_t ToInteger(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Integer: return v.AsInteger();
    case Vt::Byte: return v.AsByte();
    case Vt::Boolean: return v.AsBool() ? -1 : 0;
    case Vt::Empty: return 0;
    // A Long goes this way too, so 40000 overflows.
    default: return RoundToInteger(StrictDouble(v));
  }
}

std::uint8_t ToByte(const Value& value) {
  // True is all bits set: 255 as a Byte.
  if (value.Deref().Type() == Vt::Boolean) return value.Deref().AsBool() ? 255 : 0;
  double d = StrictDouble(value);
  // 255.5 rounds to 256 and overflows; -0.5 rounds to 0.
  if (!(d >= -0.5 && d <= 255.5)) Overflow();
  double r = std::nearbyint(d);
  if (r < 0 || r > 255) Overflow();
  return static_cast<std::uint8_t>(r);
}

std::int64_t DoubleToCurrency(double amount) {
  // Currency holds the amount times 10000, four decimal places: 1.23456 becomes 12345.6 and rounds
  // to 12346. The bounds below are the int64 range after scaling.
  double scaled = amount * 10000.0;
  if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18)) Overflow();
  return static_cast<std::int64_t>(std::nearbyint(scaled));
}

std::int64_t ToCurrency(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Currency: return v.AsCurrency();
    // Integer types are scaled exactly, without going through a Double.
    case Vt::Integer: return std::int64_t{v.AsInteger()} * 10000;
    case Vt::Long: return std::int64_t{v.AsLong()} * 10000;
    case Vt::Byte: return std::int64_t{v.AsByte()} * 10000;
    default: return DoubleToCurrency(StrictDouble(v));
  }
}

bool ToBool(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Boolean: return v.AsBool();
    case Vt::Empty: return false;
    case Vt::Null: InvalidNull();
    case Vt::Integer: return v.AsInteger() != 0;
    case Vt::Long: return v.AsLong() != 0;
    case Vt::Byte: return v.AsByte() != 0;
    case Vt::Single: return v.AsSingle() != 0;
    case Vt::Double:
    case Vt::Date: return v.AsDouble() != 0;
    case Vt::Currency: return v.AsCurrency() != 0;
    // The words True and False are tried first, then numeric text, so "0" is False and "yes" is a
    // type mismatch.
    case Vt::String: {
      bool b;
      if (ParseBoolText(v.AsString(), b)) return b;
      double d;
      if (!ParseNumberText(v.AsString(), d)) Mismatch();
      return d != 0;
    }
    case Vt::Object: return ToBool(ObjectDefault(v.AsObject()));
    default: Mismatch();
  }
}

// Unlike ToBool, Null counts as False here, as does an object whose default value is Null.
bool Truth(const Value& value) {
  const Value& v = value.Deref();
  if (v.Type() == Vt::Boolean) return v.AsBool();
  if (v.Type() == Vt::Null) return false;
  if (v.Type() == Vt::Object) {
    Value d = DefaultValue(v);
    return d.IsNull() ? false : ToBool(d);
  }
  return ToBool(v);
}

double ToDate(const Value& value) {
  const Value& v = value.Deref();
  double serial;
  switch (v.Type()) {
    // A Date value is returned without the range check applied to the other types.
    case Vt::Date: return v.AsDate();
    case Vt::Null: InvalidNull();
    case Vt::String:
      // Text is tried as a date first and only then as a number.
      if (ParseDate(v.AsString(), serial)) return serial;
      if (!ParseNumberText(v.AsString(), serial)) Mismatch();
      break;
    case Vt::Object: return ToDate(ObjectDefault(v.AsObject()));
    default: serial = StrictDouble(v); break;
  }
  // Serials outside the valid date range raise an overflow.
  if (!IsValidDate(serial)) Overflow();
  return serial;
}

std::u16string DoubleText(double d) {
  // Zero is handled first, so negative zero also prints as "0".
  if (d == 0) return u"0";
  if (std::isnan(d)) return u"NaN";
  if (std::isinf(d)) return d > 0 ? u"Infinity" : u"-Infinity";
  char buf[40];
  // %G keeps 15 significant digits and switches to exponent form for very large or small values:
  // 1e20 prints as "1E+20".
  std::snprintf(buf, sizeof buf, "%.15G", d);
  return U16(buf);
}

std::u16string SingleText(float f) {
  if (f == 0) return u"0";
  if (std::isnan(f)) return u"NaN";
  if (std::isinf(f)) return f > 0 ? u"Infinity" : u"-Infinity";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(f));
  return U16(buf);
}

std::u16string CurrencyText(std::int64_t scaled) {
  bool neg = scaled < 0;
  // The magnitude is taken in unsigned arithmetic, so the most negative int64 is negated without
  // overflow.
  std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  std::string s = std::to_string(mag / 10000);
  std::uint64_t frac = mag % 10000;
  if (frac) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
    std::string f = buf;
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return U16((neg ? "-" : "") + s);
}

namespace {

// A number's text with the locale's decimal separator ("1,5" in de-DE).
std::u16string LocalNumber(std::u16string text) {
  // Only the first '.' ... every '.' is replaced, which is fine since the number texts passed here
  // hold at most one.
  const char16_t decimal = Locale::Active().decimal;
  if (decimal != u'.')
    for (char16_t& c : text)
      if (c == u'.') c = decimal;
  return text;
}

}  // namespace

std::u16string ToText(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Empty: return {};
    case Vt::Null: InvalidNull();
    case Vt::String: return v.AsString();
    // Integer, Long and Byte print plain digits; only Single, Double and Currency take the
    // locale's decimal separator.
    case Vt::Integer: return U16(std::to_string(v.AsInteger()));
    case Vt::Long: return U16(std::to_string(v.AsLong()));
    case Vt::Byte: return U16(std::to_string(v.AsByte()));
    case Vt::Single: return LocalNumber(SingleText(v.AsSingle()));
    case Vt::Double: return LocalNumber(DoubleText(v.AsDouble()));
    case Vt::Currency: return LocalNumber(CurrencyText(v.AsCurrency()));
    case Vt::Date: return DateText(v.AsDate());
    case Vt::Boolean: return v.AsBool() ? u"True" : u"False";
    case Vt::Error: return U16("Error " + std::to_string(v.AsError()));
    case Vt::Object: return ToText(ObjectDefault(v.AsObject()));
    default: Mismatch();
  }
}

std::u16string TypeNameOf(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Empty: return u"Empty";
    case Vt::Null: return u"Null";
    case Vt::Integer: return u"Integer";
    case Vt::Long: return u"Long";
    case Vt::Single: return u"Single";
    case Vt::Double: return u"Double";
    case Vt::Currency: return u"Currency";
    case Vt::Date: return u"Date";
    case Vt::String: return u"String";
    case Vt::Boolean: return u"Boolean";
    case Vt::Byte: return u"Byte";
    case Vt::Error: return u"Error";
    case Vt::Array: return u"Variant()";
    // A null object reports Nothing; any array reports Variant().
    case Vt::Object: return v.AsObject() ? FromUtf8(v.AsObject()->TypeName()) : u"Nothing";
    default: return u"Unknown";
  }
}

int VarTypeOf(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Array: return 8204;
    case Vt::Object:
      // A null object reports 9.
      if (!v.AsObject()) return 9;
      try {
        // An object with a default member reports the type of that member's value.
        Value d = DefaultValue(v);
        // An object with a default member reports the type of that member's value; if reading it
        // raises a script error, the result is 9.
        return VarTypeOf(d);
      } catch (const ScriptException&) {
        return 9;
      }
    case Vt::Missing: return 10;
    // All other types report their Vt value as a number.
    default: return static_cast<int>(v.Type());
  }
}

}  // namespace tf::vbs

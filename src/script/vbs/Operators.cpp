/*
 * Implements the script's operators on Values: arithmetic, division, power, concatenation,
 * negation, the bitwise logical operators and comparison, with Binary dispatching a BinOp to them.
 * Operands are first reduced to a number, logical or comparable form: references are followed,
 * objects give way to their default value, and Empty and Boolean become Integer. A result subtype
 * is then chosen from the rank order Byte, Integer, Long, Single, Double, Currency, Date.
 * Whole-number work is done in 64 bits and narrowed by IntegerResult, and Currency uses 128-bit
 * scaled integers. Failures throw ScriptException with the type-mismatch, overflow,
 * division-by-zero or invalid-call numbers.
 */
#include "script/vbs/Operators.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "script/vbs/Coerce.h"
#include "script/vbs/DateTime.h"
#include "script/vbs/Object.h"
#include "script/vbs/ScriptError.h"
#include "script/vbs/TextCase.h"

namespace tf::vbs {

namespace {

[[noreturn]] void Mismatch() { throw ScriptException(err::kTypeMismatch); }
[[noreturn]] void Overflow() { throw ScriptException(err::kOverflow); }

// Currency products need more than 64 bits before the scale is divided out.
__extension__ typedef __int128 Int128;

// Ordered so that the larger of two operands' ranks names the result type. RankOf returns 0 for
// anything that is not a number subtype.
enum Rank { kByte = 1, kInteger, kLong, kSingle, kDouble, kCurrency, kDate };

// An operand as a number subtype (or Null): Empty and Boolean become Integer, text becomes
// Double, an object its default value.
Value Numeric(const Value& value) {
  // Null passes through so that callers can return Null early, and True becomes Integer -1. An
  // object recurses, so a default value that is itself an object is unwrapped again.
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Empty: return Value::Integer(0);
    case Vt::Boolean: return Value::Integer(v.AsBool() ? -1 : 0);
    case Vt::Null:
    case Vt::Byte:
    case Vt::Integer:
    case Vt::Long:
    case Vt::Single:
    case Vt::Double:
    case Vt::Currency:
    case Vt::Date: return v;
    case Vt::String: return Value::Double(ToDouble(v));
    case Vt::Object: return Numeric(DefaultValue(v));
    default: Mismatch();
  }
}

int RankOf(const Value& v) {
  switch (v.Type()) {
    case Vt::Byte: return kByte;
    case Vt::Integer: return kInteger;
    case Vt::Long: return kLong;
    case Vt::Single: return kSingle;
    case Vt::Double: return kDouble;
    case Vt::Currency: return kCurrency;
    case Vt::Date: return kDate;
    default: return 0;
  }
}

double AsDoubleOf(const Value& v) {
  switch (v.Type()) {
    case Vt::Byte: return v.AsByte();
    case Vt::Integer: return v.AsInteger();
    case Vt::Long: return v.AsLong();
    case Vt::Single: return v.AsSingle();
    case Vt::Double:
    case Vt::Date: return v.AsDouble();
    case Vt::Currency: return CurrencyToDouble(v.AsCurrency());
    default: return 0;
  }
}

// Meaningful only for Byte, Integer and Long. Callers reach it only with those ranks, or after
// WholeOperand has turned the value into a Long.
std::int64_t AsIntOf(const Value& v) {
  switch (v.Type()) {
    case Vt::Byte: return v.AsByte();
    case Vt::Integer: return v.AsInteger();
    case Vt::Long: return v.AsLong();
    default: return 0;
  }
}

// An integer result in the smallest of Byte/Integer/Long at or above `rank` that holds it;
// beyond Long it becomes a Double, as the language promotes on overflow.
Value IntegerResult(std::int64_t r, int rank) {
  // With rank Byte, 300 fails the Byte test and becomes Integer 300. With rank Integer, 40000
  // becomes Long 40000, and 3000000000 becomes Double whatever the rank.
  if (rank <= kByte && r >= 0 && r <= 255) return Value::Byte(static_cast<std::uint8_t>(r));
  if (rank <= kInteger && r >= -32768 && r <= 32767) return Value::Integer(static_cast<std::int16_t>(r));
  if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
    return Value::Long(static_cast<std::int32_t>(r));
  return Value::Double(static_cast<double>(r));
}

Value DoubleResult(double r) {
  // Infinite or NaN results, such as 1E308 * 10, are reported as overflow rather than returned.
  if (!std::isfinite(r)) Overflow();
  return Value::Double(r);
}

Value DateResult(double r) {
  if (!IsValidDate(r)) Overflow();
  return Value::Date(r);
}

enum class ArithOp { Add, Sub, Mul };

Value Arith(ArithOp op, const Value& x, const Value& y) {
  Value a = Numeric(x);
  Value b = Numeric(y);
  if (a.IsNull() || b.IsNull()) return Value::Null();
  int ra = RankOf(a), rb = RankOf(b);
  int rank = ra > rb ? ra : rb;
  // Multiplying by a Date works on its day number as a Double, since only + and - keep the Date
  // subtype.
  if (op == ArithOp::Mul && rank == kDate) rank = kDouble;
  if (rank == kDate) {
    double r = op == ArithOp::Add ? AsDoubleOf(a) + AsDoubleOf(b) : AsDoubleOf(a) - AsDoubleOf(b);
    // Date minus Date is a count of days, so it stays a Double and is not checked against the date
    // range. Date plus or minus a number must still give a valid date.
    if (op == ArithOp::Sub && ra == kDate && rb == kDate) return DoubleResult(r);
    return DateResult(r);
  }
  if (rank == kCurrency) {
    int other = ra == kCurrency ? rb : ra;
    // Currency mixed with Single or Double is worked in Double; mixed with a whole type it stays
    // Currency.
    if (other == kSingle || other == kDouble) rank = kDouble;
  }
  switch (rank) {
    case kByte:
    case kInteger:
    case kLong: {
      // Both inputs fit in 32 bits, so the sum, difference and product all fit in 64 bits before
      // IntegerResult narrows or widens them. For example, Byte 200 * Byte 200 gives Long 40000.
      std::int64_t p = AsIntOf(a), q = AsIntOf(b);
      std::int64_t r = op == ArithOp::Add ? p + q : op == ArithOp::Sub ? p - q : p * q;
      return IntegerResult(r, rank);
    }
    case kSingle: {
      double r = op == ArithOp::Add   ? AsDoubleOf(a) + AsDoubleOf(b)
                 : op == ArithOp::Sub ? AsDoubleOf(a) - AsDoubleOf(b)
                                      : AsDoubleOf(a) * AsDoubleOf(b);
      // A result beyond Single's range falls back to Double instead of overflowing.
      if (std::fabs(r) <= std::numeric_limits<float>::max()) return Value::Single(static_cast<float>(r));
      return DoubleResult(r);
    }
    case kCurrency: {
      // A whole operand is scaled by 10000 to match Currency's four decimal places. Date and
      // fractional operands never reach this case.
      Int128 p = ra == kCurrency ? a.AsCurrency() : static_cast<Int128>(AsIntOf(a)) * 10000;
      Int128 q = rb == kCurrency ? b.AsCurrency() : static_cast<Int128>(AsIntOf(b)) * 10000;
      Int128 r;
      if (op == ArithOp::Add) {
        r = p + q;
      } else if (op == ArithOp::Sub) {
        r = p - q;
      } else {
        // Scaled times scaled carries the scale twice; divide it out, half to even.
        Int128 prod = p * q;
        Int128 quo = prod / 10000, rem = prod % 10000;
        if (rem < 0) rem = -rem;
        // Example: 0.0003 * 0.5 is 3 * 5000 = 15000, so quo is 1 and rem is 5000. Since quo is
        // odd, the result rounds to 2, that is 0.0002. For 0.0001 * 0.5, quo is 0, which is even,
        // so the result stays 0. Negative products step away from zero the same way.
        if (rem > 5000 || (rem == 5000 && (quo & 1))) quo += prod < 0 ? -1 : 1;
        r = quo;
      }
      // The sum, difference or rounded product must still fit Currency's 64-bit store.
      if (r > std::numeric_limits<std::int64_t>::max() || r < std::numeric_limits<std::int64_t>::min())
        Overflow();
      return Value::Currency(static_cast<std::int64_t>(r));
    }
    default: {
      double p = AsDoubleOf(a), q = AsDoubleOf(b);
      return DoubleResult(op == ArithOp::Add ? p + q : op == ArithOp::Sub ? p - q : p * q);
    }
  }
}

// Operands of \ and Mod: whole numbers of the narrowest fitting type.
Value WholeOperand(const Value& v, int& rank) {
  // Byte, Integer and Long keep their value and rank; every other number subtype is rounded to a
  // Long by RoundToLong.
  int r = RankOf(v);
  if (r == kByte || r == kInteger || r == kLong) {
    rank = r;
    return v;
  }
  rank = kLong;
  return Value::Long(RoundToLong(AsDoubleOf(v)));
}

Value IntegerDivision(bool modulo, const Value& x, const Value& y) {
  Value a = Numeric(x);
  Value b = Numeric(y);
  if (a.IsNull() || b.IsNull()) return Value::Null();
  int ra = 0, rb = 0;
  Value p = WholeOperand(a, ra);
  Value q = WholeOperand(b, rb);
  std::int64_t n = AsIntOf(p), d = AsIntOf(q);
  // Checked after rounding, so a fractional divisor that rounds to 0 also raises division by zero.
  if (d == 0) throw ScriptException(err::kDivByZero);
  std::int64_t r = modulo ? n % d : n / d;
  int rank = ra > rb ? ra : rb;
  Value out = IntegerResult(r, rank);
  if (out.Type() == Vt::Double) Overflow();
  return out;
}

// Logical operands: Boolean stays Boolean, whole types stay, everything else becomes Long.
struct LogicalOperand {
  bool null = false;
  bool boolean = false;
  // Integer is the default rank, which is what Empty keeps along with bits 0.
  int rank = kInteger;
  // Holds the operand sign-extended; a Boolean True is -1, with all bits set.
  std::int64_t bits = 0;
};

LogicalOperand ToLogical(const Value& value) {
  const Value& v = value.Deref();
  LogicalOperand o;
  switch (v.Type()) {
    case Vt::Null: o.null = true; return o;
    case Vt::Boolean:
      o.boolean = true;
      o.bits = v.AsBool() ? -1 : 0;
      return o;
    case Vt::Empty: return o;
    case Vt::Byte:
      o.rank = kByte;
      o.bits = v.AsByte();
      return o;
    case Vt::Integer: o.bits = v.AsInteger(); return o;
    case Vt::Long:
      o.rank = kLong;
      o.bits = v.AsLong();
      return o;
    case Vt::String: {
      bool truth;
      if (ParseBoolText(v.AsString(), truth)) {
        o.boolean = true;
        o.bits = truth ? -1 : 0;
        return o;
      }
      o.rank = kLong;
      o.bits = RoundToLong(ToDouble(v));
      return o;
    }
    case Vt::Object: return ToLogical(DefaultValue(v));
    case Vt::Single:
    case Vt::Double:
    case Vt::Currency:
    case Vt::Date:
      // Fractional, Currency and Date values go through ToLong and then operate as a Long.
      o.rank = kLong;
      o.bits = ToLong(v);
      return o;
    default: Mismatch();
  }
}

// The casts keep only the low bits of the rank. Not on Byte 0 gives ~0 = -1, stored as Byte 255,
// and Not on Integer 5 gives -6.
Value LogicalResult(std::int64_t bits, bool boolean, int rank) {
  if (boolean) return Value::Bool(bits != 0);
  if (rank == kByte) return Value::Byte(static_cast<std::uint8_t>(bits));
  if (rank == kInteger) return Value::Integer(static_cast<std::int16_t>(bits));
  return Value::Long(static_cast<std::int32_t>(bits));
}

}  // namespace

// Integer + Integer and Double + Double skip the Numeric and rank work. The Integer sum is still
// widened by IntegerResult, so 32767 + 1 gives Long 32768.
Value Add(const Value& x, const Value& y) {
  const Value& a = x.Deref();
  const Value& b = y.Deref();
  if (a.Type() == Vt::Integer && b.Type() == Vt::Integer)
    return IntegerResult(std::int64_t{a.AsInteger()} + b.AsInteger(), kInteger);
  if (a.Type() == Vt::Double && b.Type() == Vt::Double) return DoubleResult(a.AsDouble() + b.AsDouble());
  // Text with text (or with Empty) joins; text with a number adds.
  if (a.IsString() && (b.IsString() || b.IsEmpty())) return b.IsEmpty() ? a : Concat(a, b);
  if (b.IsString() && a.IsEmpty()) return b;
  // Objects are replaced by their default values and Add runs again, so two objects whose defaults
  // are texts join rather than add.
  if (a.IsObject() || b.IsObject()) return Add(DefaultValue(a), DefaultValue(b));
  return Arith(ArithOp::Add, a, b);
}

Value Subtract(const Value& x, const Value& y) {
  const Value& a = x.Deref();
  const Value& b = y.Deref();
  // -32768 - 1 becomes Long -32769 instead of overflowing.
  if (a.Type() == Vt::Integer && b.Type() == Vt::Integer)
    return IntegerResult(std::int64_t{a.AsInteger()} - b.AsInteger(), kInteger);
  return Arith(ArithOp::Sub, a, b);
}

Value Multiply(const Value& a, const Value& b) { return Arith(ArithOp::Mul, a, b); }

Value Divide(const Value& x, const Value& y) {
  Value a = Numeric(x);
  Value b = Numeric(y);
  if (a.IsNull() || b.IsNull()) return Value::Null();
  double p = AsDoubleOf(a), q = AsDoubleOf(b);
  // 0 / 0 raises overflow, and any other number divided by 0 raises division by zero.
  if (q == 0) throw ScriptException(p == 0 ? err::kOverflow : err::kDivByZero);
  int ra = RankOf(a), rb = RankOf(b);
  double r = p / q;
  // The result is Single only when one side is Single, the other is Byte, Integer, Long or Single,
  // and the quotient fits. Two Integers, as in 7 / 2, give Double 3.5.
  if ((ra == kSingle || rb == kSingle) && ra <= kSingle && rb <= kSingle &&
      std::fabs(r) <= std::numeric_limits<float>::max())
    return Value::Single(static_cast<float>(r));
  return DoubleResult(r);
}

Value IntDivide(const Value& a, const Value& b) { return IntegerDivision(false, a, b); }
Value Modulo(const Value& a, const Value& b) { return IntegerDivision(true, a, b); }

Value Power(const Value& x, const Value& y) {
  Value a = Numeric(x);
  Value b = Numeric(y);
  if (a.IsNull() || b.IsNull()) return Value::Null();
  double p = AsDoubleOf(a), q = AsDoubleOf(b);
  // A negative base with a fractional exponent, or 0 raised to a negative power, is an invalid
  // call. Everything else is computed in Double, so 2 ^ 3 gives Double 8.
  if ((p < 0 && q != std::floor(q)) || (p == 0 && q < 0)) throw ScriptException(err::kInvalidCall);
  return DoubleResult(std::pow(p, q));
}

Value Concat(const Value& x, const Value& y) {
  const Value& a = x.Deref();
  const Value& b = y.Deref();
  if (a.IsString() && b.IsString()) {
    std::u16string s;
    s.reserve(a.AsString().size() + b.AsString().size());
    s += a.AsString();
    s += b.AsString();
    return Value::String(std::move(s));
  }
  // Null & Null stays Null. A single Null side counts as empty text, so "a" & Null gives "a".
  if (a.IsNull() && b.IsNull()) return Value::Null();
  std::u16string s = a.IsNull() ? std::u16string() : ToText(a);
  if (!b.IsNull()) s += ToText(b);
  return Value::String(std::move(s));
}

Value Negate(const Value& value) {
  const Value& v = value.Deref();
  switch (v.Type()) {
    case Vt::Null: return Value::Null();
    case Vt::Empty: return Value::Integer(0);
    // True is -1, so -True is Integer 1. A Byte turns into an Integer because Byte holds no
    // negatives.
    case Vt::Boolean: return Value::Integer(v.AsBool() ? 1 : 0);
    case Vt::Byte: return Value::Integer(static_cast<std::int16_t>(-v.AsByte()));
    // -(-32768) does not fit an Integer and comes back as Long 32768; negating the Long minimum
    // likewise gives a Double.
    case Vt::Integer: return IntegerResult(-std::int64_t{v.AsInteger()}, kInteger);
    case Vt::Long: return IntegerResult(-std::int64_t{v.AsLong()}, kLong);
    case Vt::Single: return Value::Single(-v.AsSingle());
    case Vt::Double: return Value::Double(-v.AsDouble());
    case Vt::Currency:
      // The most negative Currency has no positive counterpart in 64 bits.
      if (v.AsCurrency() == std::numeric_limits<std::int64_t>::min()) Overflow();
      return Value::Currency(-v.AsCurrency());
    // The negated day number must still be a valid date, or the result is overflow.
    case Vt::Date: return DateResult(-v.AsDate());
    case Vt::String: return Value::Double(-ToDouble(v));
    case Vt::Object: return Negate(DefaultValue(v));
    default: Mismatch();
  }
}

Value Not(const Value& value) {
  LogicalOperand o = ToLogical(value);
  if (o.null) return Value::Null();
  return LogicalResult(~o.bits, o.boolean, o.rank);
}

Value Logical(BinOp op, const Value& x, const Value& y) {
  LogicalOperand a = ToLogical(x);
  LogicalOperand b = ToLogical(y);
  // A Boolean result needs each side to be Boolean or Null, so True And 1 gives Integer 1, not
  // True.
  const bool boolean = (a.boolean || a.null) && (b.boolean || b.null);
  auto rankOf = [](const LogicalOperand& o) { return o.boolean ? static_cast<int>(kInteger) : o.rank; };
  // A Boolean counts as Integer when the rank is chosen; when one side is Null, the rank is the
  // other side's.
  const int rank = a.null ? rankOf(b) : b.null ? rankOf(a) : std::max(rankOf(a), rankOf(b));
  auto result = [&](std::int64_t bits) { return LogicalResult(bits, boolean, rank); };
  if (a.null || b.null) {
    if (a.null && b.null) return Value::Null();
    const LogicalOperand& known = a.null ? b : a;
    // The mask covers the known side's width, so all-ones means True, Byte 255, or Integer or Long
    // -1.
    std::int64_t mask = known.boolean ? -1 : (rank == kByte ? 0xFF : rank == kInteger ? 0xFFFF : 0xFFFFFFFFll);
    bool allOnes = (known.bits & mask) == mask;
    switch (op) {
      // x And Null is 0 when x is 0, and x Or Null is all ones when x is; otherwise the result
      // depends on the unknown side and is Null. For example, Null Or Byte 255 gives Byte 255, but
      // Null Or Integer 255 gives Null.
      case BinOp::And: return known.bits == 0 ? result(0) : Value::Null();
      case BinOp::Or: return allOnes ? result(-1) : Value::Null();
      case BinOp::Imp:
        // Null Imp x is True only for x all ones; x Imp Null is True only for x = 0.
        if (a.null) return allOnes ? result(-1) : Value::Null();
        return known.bits == 0 ? result(-1) : Value::Null();
      // Xor and Eqv with a Null side are always Null.
      default: return Value::Null();
    }
  }
  switch (op) {
    case BinOp::And: return result(a.bits & b.bits);
    case BinOp::Or: return result(a.bits | b.bits);
    case BinOp::Xor: return result(a.bits ^ b.bits);
    case BinOp::Eqv: return result(~(a.bits ^ b.bits));
    // Imp is computed bitwise as (Not a) Or b.
    case BinOp::Imp: return result(~a.bits | b.bits);
    default: Mismatch();
  }
}

Cmp Compare(const Value& x, const Value& y, bool ignoreCase, std::uint8_t literals) {
  const Value* pa = &x.Deref();
  const Value* pb = &y.Deref();
  // The default values are kept in da and db so that the pointers stay valid for the rest of the
  // comparison.
  Value da, db;
  if (pa->IsObject()) {
    da = DefaultValue(*pa);
    pa = &da;
  }
  if (pb->IsObject()) {
    db = DefaultValue(*pb);
    pb = &db;
  }
  const Value& a = *pa;
  const Value& b = *pb;
  // Null on either side gives Cmp::Null, which CompareOp turns into a Null result.
  if (a.IsNull() || b.IsNull()) return Cmp::Null;
  auto order = [](int c) { return c < 0 ? Cmp::Less : c > 0 ? Cmp::Greater : Cmp::Equal; };
  auto numeric = [&](double p, double q) { return p < q ? Cmp::Less : p > q ? Cmp::Greater : Cmp::Equal; };
  // Groups the subtypes as 0 for Empty, 1 for text and 2 for anything numeric, including Boolean
  // and Date. Any other subtype throws type mismatch.
  auto kind = [](const Value& v) {
    switch (v.Type()) {
      case Vt::Empty: return 0;
      case Vt::String: return 1;
      case Vt::Byte:
      case Vt::Integer:
      case Vt::Long:
      case Vt::Single:
      case Vt::Double:
      case Vt::Currency:
      case Vt::Date:
      case Vt::Boolean: return 2;
      default: Mismatch();
    }
  };
  int ka = kind(a), kb = kind(b);
  if (ka == 1 && kb == 1) return order(CompareText(a.AsString(), b.AsString(), ignoreCase));
  if (ka == 0 && kb == 0) return Cmp::Equal;
  // Empty acts as an empty text against a text and as 0 against a number, so Empty = "" and Empty
  // = 0 are both True.
  if (ka == 0) return kb == 1 ? order(CompareText(u"", b.AsString(), ignoreCase)) : numeric(0, ToDouble(b));
  if (kb == 0) return ka == 1 ? order(CompareText(a.AsString(), u"", ignoreCase)) : numeric(ToDouble(a), 0);
  if (ka == 2 && kb == 2) {
    // Two Currency values compare as their 64-bit integers, which keeps differences that
    // converting both to Double could lose.
    if (a.Type() == Vt::Currency && b.Type() == Vt::Currency) {
      return a.AsCurrency() < b.AsCurrency() ? Cmp::Less : a.AsCurrency() > b.AsCurrency() ? Cmp::Greater : Cmp::Equal;
    }
    return numeric(ToDouble(a), ToDouble(b));
  }
  // A number and a text.
  const bool numLeft = ka == 2;
  const Value& num = numLeft ? a : b;
  const Value& text = numLeft ? b : a;
  // The literal bits, given for the left and right operands, are mapped here onto the number side
  // and the text side.
  const bool numLiteral = literals & (numLeft ? kLeftLiteral : kRightLiteral);
  const bool textLiteral = literals & (numLeft ? kRightLiteral : kLeftLiteral);
  if (numLiteral && num.Type() == Vt::Boolean) {
    // True or False written in the script meets a text as its own text: "True" = True, but
    // "true" <> True and "-1" <> True.
    const std::u16string n = ToText(num);
    return numLeft ? order(CompareText(n, text.AsString(), ignoreCase))
                   : order(CompareText(text.AsString(), n, ignoreCase));
  }
  if (numLiteral) {
    // A number written in the script reads the text as a number; a text that is no number
    // is never equal to it and, as between variables, stands after it (3 = "test" is False).
    double t;
    if (!ParseNumberText(text.AsString(), t)) return numLeft ? Cmp::Less : Cmp::Greater;
    Cmp c = numeric(ToDouble(num), t);
    // The order was found as number against text, so it is flipped when the number is on the
    // right. For example, "10" < 9 compares 9 with 10, gets Less, and returns Greater.
    if (!numLeft && c != Cmp::Equal) c = c == Cmp::Less ? Cmp::Greater : Cmp::Less;
    return c;
  }
  // A literal text against a number that is not a literal compares the number's text form as text,
  // so x = "5" is True for x = 5.
  if (textLiteral) {
    std::u16string n = ToText(num);
    return numLeft ? order(CompareText(n, text.AsString(), ignoreCase))
                   : order(CompareText(text.AsString(), n, ignoreCase));
  }
  // When neither side is a literal, a number always sorts before a text, so a variable holding 3
  // never equals a variable holding "3".
  return numLeft ? Cmp::Less : Cmp::Greater;
}

Value CompareOp(BinOp op, const Value& a, const Value& b, std::uint8_t literals) {
  // Operators always compare in binary, case-sensitive form. Le and Ge are taken as not Greater
  // and not Less.
  Cmp c = Compare(a, b, false, literals);
  if (c == Cmp::Null) return Value::Null();
  switch (op) {
    case BinOp::Eq: return Value::Bool(c == Cmp::Equal);
    case BinOp::Ne: return Value::Bool(c != Cmp::Equal);
    case BinOp::Lt: return Value::Bool(c == Cmp::Less);
    case BinOp::Le: return Value::Bool(c != Cmp::Greater);
    case BinOp::Gt: return Value::Bool(c == Cmp::Greater);
    case BinOp::Ge: return Value::Bool(c != Cmp::Less);
    default: Mismatch();
  }
}

bool SameObject(const Value& x, const Value& y) {
  const Value& a = x.Deref();
  const Value& b = y.Deref();
  // Is needs an object on both sides and tests whether they are the same object pointer, not
  // whether their values are equal.
  if (!a.IsObject() || !b.IsObject()) throw ScriptException(err::kObjectRequired);
  return a.AsObject() == b.AsObject();
}

Value Binary(BinOp op, const Value& a, const Value& b, std::uint8_t literals) {
  switch (op) {
    case BinOp::Add: return Add(a, b);
    case BinOp::Sub: return Subtract(a, b);
    case BinOp::Mul: return Multiply(a, b);
    case BinOp::Div: return Divide(a, b);
    case BinOp::IntDiv: return IntDivide(a, b);
    case BinOp::Mod: return Modulo(a, b);
    case BinOp::Pow: return Power(a, b);
    case BinOp::Concat: return Concat(a, b);
    case BinOp::Is: return Value::Bool(SameObject(a, b));
    case BinOp::And:
    case BinOp::Or:
    case BinOp::Xor:
    case BinOp::Eqv:
    case BinOp::Imp: return Logical(op, a, b);
    // Any op not named above is handled as a comparison; CompareOp throws type mismatch for an op
    // that is not one.
    default: return CompareOp(op, a, b, literals);
  }
}

}  // namespace tf::vbs

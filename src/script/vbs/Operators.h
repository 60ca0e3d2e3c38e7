#pragma once
// The language's operators on values: arithmetic with its result subtypes (Integer overflowing
// into Long, Long into Double), concatenation, comparison with the variant rules, and the
// logical operators, which are bitwise on numbers and follow the Null truth tables.

#include <cstdint>

#include "script/vbs/Value.h"

namespace tf::vbs {

enum class BinOp : std::uint8_t {
  Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
  Eq, Ne, Lt, Le, Gt, Ge, Is,
  And, Or, Xor, Eqv, Imp,
};

Value Add(const Value& a, const Value& b);
Value Subtract(const Value& a, const Value& b);
Value Multiply(const Value& a, const Value& b);
Value Divide(const Value& a, const Value& b);
Value IntDivide(const Value& a, const Value& b);
Value Modulo(const Value& a, const Value& b);
Value Power(const Value& a, const Value& b);
Value Concat(const Value& a, const Value& b);
Value Negate(const Value& a);
Value Not(const Value& a);
Value Logical(BinOp op, const Value& a, const Value& b);

enum class Cmp : std::uint8_t { Less, Equal, Greater, Null };

// Which side of a comparison is a literal in the script: a literal number compared with text
// converts the text to a number, a literal text compared with a number converts the number to
// text; between variables a number is always less than a text.
enum Literal : std::uint8_t { kNoLiteral = 0, kLeftLiteral = 1, kRightLiteral = 2 };

Cmp Compare(const Value& a, const Value& b, bool ignoreCase = false, std::uint8_t literals = kNoLiteral);
// The Boolean (or Null) result of =, <>, <, <=, >, >=.
Value CompareOp(BinOp op, const Value& a, const Value& b, std::uint8_t literals = kNoLiteral);
// `a Is b`: both must be objects (or Nothing); error 424 otherwise.
bool SameObject(const Value& a, const Value& b);

// Any binary operator.
Value Binary(BinOp op, const Value& a, const Value& b, std::uint8_t literals = kNoLiteral);

}  // namespace tf::vbs

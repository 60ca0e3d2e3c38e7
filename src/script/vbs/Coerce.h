#pragma once
// The language's conversion rules between subtypes: what CStr, CDbl, CLng, CBool, CDate and
// IsNumeric do, and what the operators use. Failures throw ScriptException with the language's
// numbers: 13 Type mismatch, 94 Invalid use of Null, 6 Overflow, 91 for Nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/vbs/Value.h"

namespace tf::vbs {

// The value an object stands for in an expression (its default member); other values as they
// are. Nothing gives error 91, an object without a default member error 438.
Value DefaultValue(const Value& value);

// A number written as text the way the language reads it: blanks around it, a sign before or
// after, "$", parentheses for a negative amount, "," thousands separators, a decimal point, an
// exponent (E or D), "&H" hexadecimal and "&O" octal. False when the text is not a number.
bool ParseNumberText(std::u16string_view text, double& out);
// As above; `tooLarge` tells a number-shaped text whose value no Double holds ("1e400").
bool ParseNumberText(std::u16string_view text, double& out, bool& tooLarge);
bool IsNumericValue(const Value& value);
// The texts CBool reads as a truth value: "True", "False", "#TRUE#", "#FALSE#" in any case,
// with blanks around them.
bool ParseBoolText(std::u16string_view text, bool& out);

double ToDouble(const Value& value);
float ToSingle(const Value& value);
std::int32_t ToLong(const Value& value);
std::int16_t ToInteger(const Value& value);
std::uint8_t ToByte(const Value& value);
std::int64_t ToCurrency(const Value& value);  // scaled by 10,000
bool ToBool(const Value& value);
double ToDate(const Value& value);
std::u16string ToText(const Value& value);
// The truth of an If or loop condition: like ToBool, but Null is false.
bool Truth(const Value& value);

// Half to even to a whole number; Overflow outside the target's range.
std::int32_t RoundToLong(double value);
std::int16_t RoundToInteger(double value);

// The general texts of numbers: up to 15 significant digits for a Double, 7 for a Single,
// "1E+15" style exponents, no trailing zeros.
std::u16string DoubleText(double value);
std::u16string SingleText(float value);
std::u16string CurrencyText(std::int64_t scaled);
inline double CurrencyToDouble(std::int64_t scaled) { return static_cast<double>(scaled) / 10000.0; }
// Currency of a double amount, half to even on the fourth decimal; Overflow out of range.
std::int64_t DoubleToCurrency(double amount);

// TypeName and VarType of a value.
std::u16string TypeNameOf(const Value& value);
int VarTypeOf(const Value& value);

// ASCII text as the engine's text.
std::u16string U16(std::string_view ascii);

}  // namespace tf::vbs

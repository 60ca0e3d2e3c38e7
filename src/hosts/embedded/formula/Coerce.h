#pragma once
// How formula operators and functions turn values into numbers, texts and truth values, and
// how they compare values. These are the spreadsheet's rules, not VB's: TRUE is 1 (not -1),
// "1"=1 is FALSE, texts compare without regard to letter case, and numbers sort before texts,
// texts before booleans.

#include <optional>
#include <string>
#include <string_view>

#include "base/Variant.h"

namespace tf::formula {

// A text read as a number the way a spreadsheet reads typed input: blanks around it, a sign,
// a leading "$", thousands separators in groups of three, a decimal point, an exponent, a
// trailing "%", parentheses for a negative amount; failing that, a time ("13:30", "1:30 PM")
// or a date ("2024-01-31", "1/31/2024", "Jan 31, 2024"), as its serial in the date system of
// the workbook being calculated (see SetTextDates1904). Nothing otherwise, and nothing for a
// date before the first day of that system (1900-01-01, or 1904-01-01).
std::optional<double> TextToNumber(std::string_view text);

// Whether texts read as dates give serials of the 1904 date system; returns the setting it
// replaces. The evaluator sets it for the workbook it calculates, for the length of a call.
bool SetTextDates1904(bool date1904);

// A value as a number for arithmetic: empty is 0, TRUE 1, FALSE 0, numeric text its number.
// False with err set for an error value (err is that error) or other text (#VALUE!).
bool CoerceToNumber(const Variant& value, double& out, ErrorCode& err);

// A value as text for "&" and text functions: numbers in general form, TRUE / FALSE, empty "".
// Error values give their error text; callers pass errors on before asking.
std::string CoerceToText(const Variant& value);

// A value as a truth value: numbers are TRUE unless 0, texts "TRUE" / "FALSE" (any case),
// empty is FALSE. False with err set otherwise.
bool CoerceToBool(const Variant& value, bool& out, ErrorCode& err);

// Order of two values that are not errors, as "=", "<" ... compare them: an empty value takes
// the kind of the other side (0, "" or FALSE); then numbers < texts < booleans; texts compare
// ignoring letter case; numbers that agree to 15 significant digits are equal. -1, 0 or 1.
int CompareForFormula(const Variant& a, const Variant& b);

// True when two values are of kinds that can be equal: number (or date) and number, text and
// text, boolean and boolean; an empty value goes with any (SWITCH and lookups use it).
bool SameKind(const Variant& a, const Variant& b);

// True when two numbers agree to about 15 significant digits, as the spreadsheet's "=" sees it.
bool NearlyEqual(double a, double b);

// A computed number as a cell value: #NUM! when it is not finite; -0 becomes 0.
Variant NumberResult(double value);

// x raised to y as "^" and POWER compute it: 0^0 and a negative base with a fractional
// exponent are #NUM!, 0 to a negative power #DIV/0!.
Variant PowerResult(double x, double y);

// The sum or difference with the last-bit noise of cancellation removed (0.3-0.1-0.2 is 0).
double CleanSum(double a, double b);

}  // namespace tf::formula

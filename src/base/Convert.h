#pragma once
// VB conversion rules between values: what CDbl, CStr, CDate and IsNumeric do, which every
// command relies on when it reads cells. A failed conversion is reported, never guessed.

#include <optional>
#include <string>
#include <string_view>

#include "base/Variant.h"

namespace tf {

// The number in a text as VB reads it: surrounding blanks, a leading or trailing sign,
// thousands separators (","), a decimal point, an exponent, a currency sign, "&H"/"&O"
// prefixes, parentheses for a negative amount. Empty or blank text is not a number.
// Examples: " 1,234.5 " -> 1234.5, "5-" -> -5, "($1,000)" -> -1000, "- $ 3" -> -3, "1E3" and
// "1D3" -> 1000, "&HFF" -> 255; "1 000", "1.2.3", "12abc", "(-5)" and "1E999" are not numbers.
std::optional<double> ParseNumber(std::string_view text);

// VB's Val: the number at the start of a text, blanks anywhere skipped, 0 when there is none
// ("12abc" -> 12, " 1 2 3" -> 123, "1,234" -> 1, "." and "abc" -> 0, "&HFF" -> 255).
double LeadingNumber(std::string_view text);

// IsNumeric: Empty, Double, Currency, Boolean and numeric text are numeric; Date, Error and
// other text are not.
bool IsNumeric(const Variant& value);

// CDbl: Empty -> 0, Boolean -> -1/0, Date -> serial, Currency -> amount, numeric text -> its
// number. Error values and non-numeric text fail.
std::optional<double> ToDouble(const Variant& value);

// CStr: Empty -> "", Double -> GeneralNumberText, Currency -> its amount in general form,
// Date -> GeneralDateText, Boolean -> "True"/"False", String as is. Error values fail.
std::optional<std::string> ToText(const Variant& value);
// Same, but an error value gives its error text ("#N/A"): for display and for joining.
std::string DisplayText(const Variant& value);

// CDate: numbers are serials; texts in the ISO form (yyyy-mm-dd or yyyy/mm/dd, with optional
// "T"/" " and hh:mm[:ss[.fff]]) and the en-US form (m/d/yyyy, m/d/yy, m-d-yyyy, with optional
// time and AM/PM), month names ("Jan 5, 2024", "Monday, January 5, 2024", "5 January 2024",
// "5-Jan-24", "January 2024" = the 1st), and a time alone ("13:45", "1:45 PM" -> a fraction).
// Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999. Impossible dates (2/30/2024,
// 13/1/2024: day and month are never swapped), numeric text ("45000") and anything outside
// VB's date range (years 100-9999) fail. Empty gives 0. The result is a serial of the 1900
// date system, so "2/29/1900" is 60.
std::optional<double> ToDateSerial(const Variant& value);

// The general text form of a double: up to 15 significant digits, no trailing zeros,
// scientific notation when the decimal exponent is 15 or more or below -4, as VB writes it
// ("1E+15", "1E+20", "1.5E-07", "1E-05", but "0.0001"), "-0" never written.
std::string GeneralNumberText(double value);

// Digits after the decimal point of the general text form (0 when there is none). Used for the
// decimals of a column. For a scientific form it counts the decimals of the number it stands
// for ("1.5E-07" -> 8, "1E+20" -> 0) rather than the characters after its ".".
int DecimalsOf(double value);

}  // namespace tf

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
std::optional<double> ParseNumber(std::string_view text);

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

// CDate: numbers are serials; texts in the ISO form (yyyy-mm-dd, with optional "T"/" " and
// hh:mm[:ss]) and the en-US form (m/d/yyyy, m/d/yy, with optional time and AM/PM), and month
// names ("Jan 5, 2024", "5 January 2024"). The result is a serial of the 1900 date system.
std::optional<double> ToDateSerial(const Variant& value);

// The general text form of a double: up to 15 significant digits, no trailing zeros,
// scientific notation ("1E+20", "1.5E-07") where VB uses it, "-0" never written.
std::string GeneralNumberText(double value);

// Digits after the first "." of the general text form (0 when there is none). Used for the
// decimals of a column.
int DecimalsOf(double value);

}  // namespace tf

#pragma once
// VB's Format(value, code) for number and date format codes: a general engine of sections
// (";"), digit placeholders (0 # ?), decimal point, thousands separator and scaling, percent,
// exponent, literals (quoted, backslash-escaped), date and time parts (d dd ddd dddd m mm mmm
// mmmm yy yyyy q ww y h hh n nn s ss AM/PM), and the named formats ("General Number",
// "Currency", "Fixed", "Standard", "Percent", "Short Date", "Long Date", "General Date" ...).
//
// Rounding: Format rounds the digits it drops half away from zero, on the value's decimal form
// of 15 significant digits, as VB's Format and the host's cell display do: "#.00" of 2.675 is
// "2.68" and of 2.665 "2.67", "0" of 2.5 is "3", "#.0000" of 9.99996 is "10.0000". (Round and
// CInt round half to even instead: see Rounding.h.)
//
// Sections: positive;negative;zero. A negative value in a one-section code (or with an empty
// negative section) gets a leading "-", unless every digit shown is zero ("0.00" of -0.001 is
// "0.00"). "#" shows no digit where "0" shows a zero: "#.0000" of 0.5 is ".5000", "#" of 0 is
// "". In the whole part every placeholder right of the first "0" shows a digit ("0###" of 5 is
// "0005"). Commas between placeholders group thousands; after the last placeholder each one
// divides by 1000. Colours, conditions and locale tags in brackets are ignored; [h] [mm] [ss]
// are elapsed time. "m"/"mm" right after an hour or before a second are minutes. "?/?" after
// digit placeholders is a fraction: "# ?/?" of 1.25 is "1 1/4", "?/?" of 1.25 "5/4", "# ?/8"
// of 0.5 " 4/8" (the nearest fraction with that many denominator digits, or that denominator).
// A fourth section is the text section, shown for texts even without an "@".
//
// Date codes count serials before 1 March 1900 as the spreadsheet does: 0 is "1900-01-00",
// 1 a Sunday, 60 the 29th of February 1900.
//
// Values: Empty gives ""; an error value its text ("#N/A"); Boolean "True"/"False" for the
// general format and -1/0 for number codes; Date the general date form for "" and "General";
// numeric text is formatted as its number, date text under a date code as its date, other text
// is returned as it is unless the code has an "@". A date code applied to a number outside the
// date range (years 100-9999) gives the number's general form.

#include <string>
#include <string_view>

#include "base/Variant.h"

namespace tf {

std::string Format(const Variant& value, std::string_view code);
std::string Format(double value, std::string_view code);

// True when a number-format code shows dates or times (used to recognise date cells): its
// first section holds a date or time part, or it is a named date or time format.
bool IsDateFormatCode(std::string_view code);

}  // namespace tf

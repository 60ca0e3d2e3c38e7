#pragma once
// The texts a cell shows: Range.Text (the value through the number format, as displayed) and
// the formula text of a constant cell (Range.Formula of a cell without formula: the value as
// the user would type it again).

#include <string>
#include <string_view>

#include "base/Variant.h"

namespace tf::embedded {

// The displayed text of a value under a number format. Booleans show as TRUE/FALSE, errors as
// their text, an empty cell as "". (Column width plays no part: a number never shows "###".)
std::string DisplayText(const Variant& value, std::string_view numberFormat);

// The formula text of a constant: numbers in general form (a percentage as "10%"), dates in
// the general date form, booleans TRUE/FALSE, errors as their text, texts as they are.
std::string ConstantFormulaText(const Variant& value, std::string_view numberFormat);

// True when a number-format code shows a percentage (a "%" outside quotes).
bool IsPercentFormat(std::string_view code);

}  // namespace tf::embedded

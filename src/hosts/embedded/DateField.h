#pragma once
// A text read as a date whose day, month and year come in a known order, as text to columns
// reads a date field: "31/12/2024", "31.12.24", "31-Dec-2024" or "31122024" with DMY,
// "2024-12-31 13:45" with YMD. The parts are separated by "/", "-", ".", "," or blanks, or
// written together as 6 or 8 digits (two for the day and month, two or four for the year). A
// month may be written as its English name or its first three letters. Years of one or two
// digits are 2000-2029 for 0-29 and 1930-1999 for 30-99. A time ("13:45", "1:45 PM") may
// follow the date.

#include <optional>
#include <string_view>

#include "addin/host/TextToColumns.h"

namespace tf::embedded {

// The date serial (1900 system) of the text, or nothing when it is not a real date of that
// order from 1900-01-01 to 9999-12-31. `order` is one of MDY ... YDM.
std::optional<double> ReadDateField(std::string_view text, host::ColumnDataType order);

}  // namespace tf::embedded

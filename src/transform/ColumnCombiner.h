#pragma once
// The text Combine Columns makes of one row: the row's values of the chosen columns in their
// order, with the separator between every pair of columns even where a value is empty (two
// empty cells joined by "," give ","). A value adds its text form: a number (a date arrives as
// its serial number) as VB writes it, a boolean "True"/"False", an error value its error text,
// an empty cell nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Block.h"
#include "base/Variant.h"

namespace tf {

std::string CombinedPiece(const Variant& value);

// Row `row` of each column block (rows x 1), joined.
std::string CombineRow(const std::vector<Block>& columns, std::int32_t row, std::string_view separator);

}  // namespace tf

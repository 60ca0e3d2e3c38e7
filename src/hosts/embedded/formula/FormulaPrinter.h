#pragma once
// Writes a formula tree back as A1 text for the cell it sits in: the inverse of the parser,
// used when a formula has been moved or its references adjusted.

#include <cstdint>
#include <string>

#include "hosts/embedded/formula/Ast.h"

namespace tf::formula {

// "=" followed by the formula as it reads in cell (row, col).
std::string PrintFormula(const Ast& ast, std::int32_t row, std::int32_t col);

}  // namespace tf::formula

#pragma once
// The formula texts files carry, as the file layer needs them: moving the relative references
// of a shared formula to each cell that shares it, and the "_xlfn." prefixes that files put
// before functions newer than the original file format (read without them, written with them,
// so formulas show as the user typed them and older readers still see them as unknown).

#include <cstdint>
#include <string>
#include <string_view>

namespace tf::embedded::io {

// The formula with its relative references moved by the offsets (absolute parts stay). A
// reference moved off the sheet becomes #REF!. Texts, sheet names and structured references
// are left as they are.
std::string ShiftFormula(std::string_view formula, std::int32_t rowOffset, std::int32_t colOffset);

// "_xlfn.STDEV.S(A1:A9)" -> "STDEV.S(A1:A9)" (outside texts), for the prefixes
// AddFuturePrefixes puts back exactly; any other prefixed name ("_xlfn.FIELDVALUE", LAMBDA
// parameters "_xlpm.x") is kept as the file holds it.
std::string StripFuturePrefixes(std::string_view formula);
// "STDEV.S(A1:A9)" -> "_xlfn.STDEV.S(A1:A9)", for the functions that need it in a file.
std::string AddFuturePrefixes(std::string_view formula);

}  // namespace tf::embedded::io

#pragma once
// The formula texts files carry, as the file layer needs them: moving the relative references
// of a shared formula to each cell that shares it, the structured references to tables, and
// the "_xlfn." prefixes that files put
// before functions newer than the original file format (read without them, written with them,
// so formulas show as the user typed them and older readers still see them as unknown).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/embedded/TableRef.h"

namespace tf::embedded::io {

// The formula with its relative references moved by the offsets (absolute parts stay). A
// reference moved off the sheet becomes #REF!. Texts, sheet names and structured references
// are left as they are.
std::string ShiftFormula(std::string_view formula, std::int32_t rowOffset, std::int32_t colOffset);

// A structured reference to a table ("Table1[[#This Row],[Amount]]") by its parts.
using StructuredRef = TableRef;
// The formula with each structured reference (outside texts, and not one to another
// workbook's table) replaced by what `replace` gives for it, or kept when it gives nothing.
std::string ReplaceStructuredRefs(std::string_view formula,
                                  const std::function<std::optional<std::string>(const StructuredRef&)>& replace);

// The formula with the name of `table` put before each structured reference that names no
// table ("[@Amount]" -> "Sales[@Amount]"), as files always name it.
std::string NameBareStructuredRefs(std::string_view formula, std::string_view table);

// True when the formula refers to another workbook through a link ("[1]Sheet1!A1",
// "'[2]My sheet'!B2", "[1]!Rate").
bool UsesExternalLink(std::string_view formula);

// "_xlfn.STDEV.S(A1:A9)" -> "STDEV.S(A1:A9)", "_xlfn.LET(_xlpm.x,2,_xlpm.x*3)" ->
// "LET(x,2,x*3)" (outside texts): the prefixes AddFuturePrefixes puts back exactly; any other
// prefixed function name ("_xlfn.FIELDVALUE") is kept as the file holds it.
std::string StripFuturePrefixes(std::string_view formula);
// The formula as a file holds it: "_xlfn." before the functions that need it, "_xlpm." before
// the names LET binds and LAMBDA's parameters, "[@Amount]" spelled "[[#This Row],[Amount]]",
// "A1#" as _xlfn.ANCHORARRAY(A1).
std::string AddFuturePrefixes(std::string_view formula);

}  // namespace tf::embedded::io

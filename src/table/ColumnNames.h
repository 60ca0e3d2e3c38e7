#pragma once
// Column names made from header texts. A header is cleaned into a name that commands can use as
// an identifier (in formulas, macros and field lists): comparison signs and "%" become words,
// everything but letters, digits and "_" is dropped, and a name that would not start with a
// letter or "_" gets a leading "_":
//   "Net Amount %" -> "NetAmountPct", "Qty>=10" -> "QtyGEq10", "1st Quarter" -> "_1stQuarter",
//   " Amount" -> "_Amount", "(?)" -> "_", "" -> "".
// Letters beyond ASCII ("Montant réel" -> "Montantréel") are kept, and a header starting with
// one gets no "_"; spaces beyond ASCII (no-break and typographic spaces) are dropped.

#include <cstdint>
#include <string>
#include <string_view>

namespace tf {

std::string CleanColumnName(std::string_view header);

// The name of a column without a usable header: "Column" and its letters ("ColumnAB").
std::string DefaultColumnName(std::int32_t column);

}  // namespace tf

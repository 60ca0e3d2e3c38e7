#pragma once
// The fields of one text as text to columns cuts it: at every delimiter character, or at a run
// of them when consecutive delimiters count as one, with fields that may be enclosed in the
// text qualifier (a doubled qualifier inside stands for itself, and delimiters inside do not
// cut). A text with no delimiter is one field.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/host/TextToColumns.h"
#include "base/Block.h"

namespace tf::embedded {

std::vector<std::string> SplitTextFields(std::string_view text, const host::TextToColumnsSpec& spec);

// What text to columns enters for a column of values: texts cut into fields and read by their
// field types, other values kept as they are. Hosts write `cells` to the destination.
struct TextFieldLayout {
  Block cells;                                                 // one row per value, as wide as the widest
  std::vector<bool> textColumns;                               // destination columns of text fields
  std::vector<std::pair<std::int32_t, std::int32_t>> literal;  // (row, column) of texts that must stay texts
};
TextFieldLayout LayOutTextFields(const Block& values, const host::TextToColumnsSpec& spec);

}  // namespace tf::embedded

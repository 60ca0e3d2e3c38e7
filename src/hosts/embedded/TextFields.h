#pragma once
// The fields of one text as text to columns cuts it: at every delimiter character, or at a run
// of them when consecutive delimiters count as one, with fields that may be enclosed in the
// text qualifier (a doubled qualifier inside stands for itself, and delimiters inside do not
// cut). A text with no delimiter is one field.

#include <string>
#include <string_view>
#include <vector>

#include "addin/host/TextToColumns.h"

namespace tf::embedded {

std::vector<std::string> SplitTextFields(std::string_view text, const host::TextToColumnsSpec& spec);

}  // namespace tf::embedded

#pragma once
// Text helpers on UTF-8 strings: trimming, splitting, counting characters. Letter case and
// the case-insensitive order of texts come with them (base/TextCase.h, base/TextOrder.h),
// since nearly every user of these helpers needs them too.

#include <string>
#include <string_view>
#include <vector>

#include "base/TextCase.h"
#include "base/TextOrder.h"

namespace tf {

// Removes spaces (only " ") at both ends, as VB's Trim does.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Trim without a copy.
std::string_view TrimView(std::string_view text);

// Splits on a separator text; an empty text gives one empty field.
std::vector<std::string> Split(std::string_view text, std::string_view separator);
// Replaces every occurrence (case-sensitive) of what by with.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);

// Number of characters in UTF-8 text (an invalid byte sequence counts as one, as base/Utf8.h
// reads it), and the first / last n characters.
std::size_t CharCount(std::string_view text);
std::string LeftChars(std::string_view text, std::size_t n);
std::string RightChars(std::string_view text, std::size_t n);
// Characters start (1-based) .. start + n - 1, as VB's Mid does.
std::string MidChars(std::string_view text, std::size_t start, std::size_t n = std::string::npos);

}  // namespace tf

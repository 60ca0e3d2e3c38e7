#pragma once
// UTF-8 to code points and back, for the text functions that count characters. Invalid bytes
// are read as single characters (U+FFFD) so that no input can throw or stall.

#include <string>
#include <string_view>

namespace tf::formula {

// The most characters a cell's text holds; text functions give #VALUE! beyond it.
constexpr std::size_t kMaxTextChars = 32767;

std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);

// Number of characters, and the byte offset reached after skipping n characters from byte
// offset from (the end of the text when it has fewer). Continuation bytes do not start a
// character, so counting never splits one.
std::size_t Utf8Length(std::string_view text);
std::size_t Utf8Skip(std::string_view text, std::size_t from, std::size_t n);

}  // namespace tf::formula

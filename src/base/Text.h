#pragma once
// Text helpers on UTF-8 strings. Case-insensitive work folds ASCII and the Latin (Latin-1,
// Extended-A, much of Extended-B and Extended Additional), Greek and Cyrillic letters one to
// one, as the host does when it compares cell texts: final sigma, long s and dotless i compare
// as their plain letters; "ß" stays one letter (it is not "SS"). Folded texts compare code point
// by code point, so punctuation such as "_" sorts before letters. ASCII texts are compared
// without any allocation. Bytes that are not valid UTF-8 are kept and compared as themselves.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
// -1, 0, 1 comparing case-insensitively (then, as the host does, by nothing else:
// "apple" equals "APPLE").
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
// -1, 0, 1 comparing the upper-case forms code point by code point: the order of texts that were
// normalised with ToUpper, without building them.
int CompareUpperCase(std::string_view a, std::string_view b);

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

// Number of characters (code points) in UTF-8 text, and the first / last n characters.
std::size_t CharCount(std::string_view text);
std::string LeftChars(std::string_view text, std::size_t n);
std::string RightChars(std::string_view text, std::size_t n);
// Characters start (1-based) .. start + n - 1, as VB's Mid does.
std::string MidChars(std::string_view text, std::size_t start, std::size_t n = std::string::npos);

// The code point at offset, which moves past it (0 at the end). A byte that is not valid UTF-8
// comes back alone as 0xDC00 + byte, and AppendChar writes it back as that byte.
char32_t DecodeChar(std::string_view text, std::size_t& offset);
void AppendChar(std::string& out, char32_t cp);

}  // namespace tf

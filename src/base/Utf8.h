#pragma once
// UTF-8, the form of every text in a cell, a name, a message or a file we write, and its
// conversions to code points and to the UTF-16 of the script engine.
//
// Invalid bytes: wherever text is decoded, each maximal ill-formed subsequence (a byte that
// cannot start a character, or the longest start of a character that breaks off) reads as
// one U+FFFD REPLACEMENT CHARACTER. That is the Unicode Standard's recommended practice, which
// ICU and the WHATWG decoders follow, so our decoding, ICU's and a browser's agree character
// for character. Encoding never makes invalid UTF-8: a surrogate code point, which has no
// UTF-8 form, is written as U+FFFD. Helpers that only move bytes (trimming, splitting,
// joining) leave invalid bytes as they are; counting, case mapping and comparing see U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace tf {

constexpr char32_t kReplacementChar = 0xFFFD;

// The character at offset, which moves past it; 0 at the end of the text.
char32_t DecodeChar(std::string_view text, std::size_t& offset);
void AppendChar(std::string& out, char32_t cp);

bool IsValidUtf8(std::string_view bytes);
// The offset of the first byte of the first ill-formed part, or npos when there is none.
std::size_t FirstInvalidUtf8(std::string_view bytes);
bool IsAscii(std::string_view text);

// Characters in the text, and the byte offset reached after n characters from byte offset
// `from` (the end of the text when it has fewer).
std::size_t Utf8Length(std::string_view text);
std::size_t Utf8Skip(std::string_view text, std::size_t from, std::size_t n);

std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace tf

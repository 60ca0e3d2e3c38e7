#include "base/TextCase.h"

#include <unicode/uchar.h>

#include "base/Utf8.h"

namespace tf {

namespace {

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

template <char32_t (*Map)(char32_t), char (*Ascii)(char)>
std::string MapUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80u) {
      out.push_back(Ascii(c));
      ++i;
      continue;
    }
    AppendChar(out, Map(DecodeChar(text, i)));
  }
  return out;
}

// UTF-16 keeps its length: a mapping that would move a character into or out of the Basic
// Multilingual Plane (Unicode has none today) leaves it as it is.
template <char32_t (*Map)(char32_t)>
std::u16string MapUtf16(std::u16string_view text) {
  std::u16string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t u = out[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (out[i + 1] - 0xDC00);
      const char32_t m = Map(cp);
      if (m >= 0x10000) {
        out[i] = static_cast<char16_t>(0xD800 + ((m - 0x10000) >> 10));
        out[i + 1] = static_cast<char16_t>(0xDC00 + ((m - 0x10000) & 0x3FF));
      }
      ++i;
      continue;
    }
    const char32_t m = Map(u);
    if (m < 0x10000) out[i] = static_cast<char16_t>(m);
  }
  return out;
}

bool IsLetter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)) != 0; }
bool IsMark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

}  // namespace

char32_t UpperChar(char32_t c) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))); }
char32_t LowerChar(char32_t c) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))); }
char32_t TitleChar(char32_t c) { return static_cast<char32_t>(u_totitle(static_cast<UChar32>(c))); }
char32_t FoldChar(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return LowerChar(UpperChar(c));
}

std::string ToUpper(std::string_view text) { return MapUtf8<UpperChar, AsciiUpper>(text); }
std::string ToLower(std::string_view text) { return MapUtf8<LowerChar, AsciiLower>(text); }
std::string FoldCase(std::string_view text) { return MapUtf8<FoldChar, AsciiLower>(text); }

std::string ToProper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool afterLetter = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = DecodeChar(text, i);
    if (IsMark(c)) {
      AppendChar(out, LowerChar(c));
      continue;
    }
    const bool letter = IsLetter(c);
    AppendChar(out, letter && !afterLetter ? TitleChar(c) : LowerChar(c));
    afterLetter = letter;
  }
  return out;
}

std::u16string ToUpper(std::u16string_view text) { return MapUtf16<UpperChar>(text); }
std::u16string ToLower(std::u16string_view text) { return MapUtf16<LowerChar>(text); }
std::u16string FoldCase(std::u16string_view text) { return MapUtf16<FoldChar>(text); }

}  // namespace tf

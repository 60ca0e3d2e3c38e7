#include "base/Utf8.h"

#include <cstdint>
#include <cstring>

namespace tf {

namespace {

inline unsigned char Byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Reads the character at i (not ASCII) into cp and returns its length in bytes, or 0 when the
// bytes there are ill-formed; `taken` is then the length of the ill-formed part. Each byte
// must lie in the range that the Unicode Standard's table of well-formed sequences allows at
// its place, which excludes overlong forms, surrogates and code points past U+10FFFF; the first
// byte out of range ends the ill-formed part.
std::size_t ReadSequence(std::string_view s, std::size_t i, char32_t& cp, std::size_t& taken) {
  const unsigned char b0 = Byte(s, i);
  int extra = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    taken = 1;
    return 0;
  }
  std::size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size() || Byte(s, j) < lo || Byte(s, j) > hi) {
      taken = j - i;
      return 0;
    }
    cp = (cp << 6) | (Byte(s, j) & 0x3Fu);
    lo = 0x80;
    hi = 0xBF;
  }
  taken = j - i;
  return taken;
}

// Decodes the character at i (not ASCII) and moves past it; an ill-formed part is one U+FFFD.
char32_t DecodeMultiByte(std::string_view s, std::size_t& i) {
  char32_t cp = 0;
  std::size_t taken = 0;
  const bool valid = ReadSequence(s, i, cp, taken) != 0;
  i += taken;
  return valid ? cp : kReplacementChar;
}

// Whether the eight bytes at i are all ASCII.
inline bool AsciiWord(std::string_view s, std::size_t i) {
  std::uint64_t w;
  std::memcpy(&w, s.data() + i, 8);
  return (w & 0x8080808080808080ull) == 0;
}

}  // namespace

char32_t DecodeChar(std::string_view text, std::size_t& offset) {
  if (offset >= text.size()) return 0;
  const unsigned char b = Byte(text, offset);
  if (b < 0x80) {
    ++offset;
    return b;
  }
  return DecodeMultiByte(text, offset);
}

void AppendChar(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsAscii(std::string_view text) {
  // No early exit and no branch per byte: short texts, the common case, take a few loads.
  const char* p = text.data();
  std::size_t n = text.size();
  std::uint64_t any = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    any |= w;
  }
  if (n >= 4) {
    std::uint32_t x, y;  // the first and last four, which may overlap
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + n - 4, 4);
    any |= x | y;
  } else if (n > 0) {
    any |= static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) |
           static_cast<unsigned char>(p[n - 1]);
  }
  return (any & 0x8080808080808080ull) == 0;
}

std::size_t FirstInvalidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (i + 8 <= bytes.size() && AsciiWord(bytes, i)) {
      i += 8;
      continue;
    }
    if (Byte(bytes, i) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    std::size_t taken = 0;
    if (ReadSequence(bytes, i, cp, taken) == 0) return i;
    i += taken;
  }
  return std::string_view::npos;
}

bool IsValidUtf8(std::string_view bytes) { return FirstInvalidUtf8(bytes) == std::string_view::npos; }

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (Byte(text, i) < 0x80) ++i;
    else DecodeMultiByte(text, i);
    ++n;
  }
  return n;
}

std::size_t Utf8Skip(std::string_view text, std::size_t from, std::size_t n) {
  std::size_t i = from < text.size() ? from : text.size();
  for (; n > 0 && i < text.size(); --n) {
    if (Byte(text, i) < 0x80) ++i;
    else DecodeMultiByte(text, i);
  }
  return i;
}

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) out.push_back(DecodeChar(text, i));
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendChar(out, c);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = DecodeChar(text, i);
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendChar(out, cp);  // a lone surrogate comes out as U+FFFD
  }
  return out;
}

}  // namespace tf

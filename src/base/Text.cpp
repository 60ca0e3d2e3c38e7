#include "base/Text.h"

#include <array>
#include <cstdint>

namespace tf {

namespace {

// A byte that does not start a valid UTF-8 sequence decodes as 0xDC00 + byte (the same
// "surrogate escape" Python uses), so broken text still compares and round-trips byte for byte.
constexpr char32_t kEscapeBase = 0xDC00;

inline bool IsCont(unsigned char b) { return (b & 0xC0u) == 0x80u; }

char32_t Decode(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80u) {
    ++i;
    return b0;
  }
  const std::size_t n = s.size();
  if (b0 >= 0xC2u && b0 <= 0xDFu && i + 1 < n && IsCont(static_cast<unsigned char>(s[i + 1]))) {
    const char32_t cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    i += 2;
    return cp;
  }
  if (b0 >= 0xE0u && b0 <= 0xEFu && i + 2 < n && IsCont(static_cast<unsigned char>(s[i + 1])) &&
      IsCont(static_cast<unsigned char>(s[i + 2]))) {
    const char32_t cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
    // Overlong forms and encoded surrogates are not valid text.
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
      i += 3;
      return cp;
    }
  }
  if (b0 >= 0xF0u && b0 <= 0xF4u && i + 3 < n && IsCont(static_cast<unsigned char>(s[i + 1])) &&
      IsCont(static_cast<unsigned char>(s[i + 2])) && IsCont(static_cast<unsigned char>(s[i + 3]))) {
    const char32_t cp = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                        ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      i += 4;
      return cp;
    }
  }
  ++i;
  return kEscapeBase + b0;
}

void Encode(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF) {
    out.push_back(static_cast<char>(cp - kEscapeBase));  // an escaped invalid byte
  } else if (cp < 0x800) {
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

inline bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
inline bool Even(char32_t c) { return (c & 1u) == 0; }

// Simple (one to one) case mappings of the Latin, Greek and Cyrillic blocks.
char32_t LowerOf(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (In(c, 0xC0, 0xDE)) return c == 0xD7 ? c : c + 32;
  if (c < 0x100) return c;
  if (c == 0x130) return 'i';
  if (In(c, 0x100, 0x137)) return Even(c) ? c + 1 : c;
  if (In(c, 0x139, 0x148)) return Even(c) ? c : c + 1;
  if (In(c, 0x14A, 0x177)) return Even(c) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (In(c, 0x179, 0x17E)) return Even(c) ? c : c + 1;
  if (In(c, 0x1CD, 0x1DC)) return Even(c) ? c : c + 1;
  if (In(c, 0x1DE, 0x1EF) || In(c, 0x1F8, 0x21F) || In(c, 0x222, 0x233)) return Even(c) ? c + 1 : c;
  if (c == 0x386) return 0x3AC;
  if (In(c, 0x388, 0x38A)) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (In(c, 0x38E, 0x38F)) return c + 63;
  if (In(c, 0x391, 0x3A1) || In(c, 0x3A3, 0x3AB)) return c + 32;
  if (In(c, 0x400, 0x40F)) return c + 80;
  if (In(c, 0x410, 0x42F)) return c + 32;
  if (In(c, 0x460, 0x481) || In(c, 0x48A, 0x4BF)) return Even(c) ? c + 1 : c;
  if (c == 0x4C0) return 0x4CF;
  if (In(c, 0x4C1, 0x4CE)) return Even(c) ? c : c + 1;
  if (In(c, 0x4D0, 0x52F)) return Even(c) ? c + 1 : c;
  if (c == 0x1E9E) return 0xDF;
  if (In(c, 0x1E00, 0x1E95) || In(c, 0x1EA0, 0x1EFF)) return Even(c) ? c + 1 : c;
  return c;
}

char32_t UpperOf(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (In(c, 0xE0, 0xFE)) return c == 0xF7 ? c : c - 32;
  if (c == 0xFF) return 0x178;
  if (c < 0x100) return c;
  if (c == 0x131) return 'I';
  if (In(c, 0x100, 0x137)) return Even(c) ? c : c - 1;
  if (In(c, 0x139, 0x148)) return Even(c) ? c - 1 : c;
  if (In(c, 0x14A, 0x177)) return Even(c) ? c : c - 1;
  if (In(c, 0x179, 0x17E)) return Even(c) ? c - 1 : c;
  if (c == 0x17F) return 'S';
  if (In(c, 0x1CD, 0x1DC)) return Even(c) ? c - 1 : c;
  if (In(c, 0x1DE, 0x1EF) || In(c, 0x1F8, 0x21F) || In(c, 0x222, 0x233)) return Even(c) ? c : c - 1;
  if (c == 0x3AC) return 0x386;
  if (In(c, 0x3AD, 0x3AF)) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (In(c, 0x3CD, 0x3CE)) return c - 63;
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (In(c, 0x3B1, 0x3C1) || In(c, 0x3C3, 0x3CB)) return c - 32;
  if (In(c, 0x450, 0x45F)) return c - 80;
  if (In(c, 0x430, 0x44F)) return c - 32;
  if (In(c, 0x460, 0x481) || In(c, 0x48A, 0x4BF)) return Even(c) ? c : c - 1;
  if (c == 0x4CF) return 0x4C0;
  if (In(c, 0x4C1, 0x4CE)) return Even(c) ? c - 1 : c;
  if (In(c, 0x4D0, 0x52F)) return Even(c) ? c : c - 1;
  if (In(c, 0x1E00, 0x1E95) || In(c, 0x1EA0, 0x1EFF)) return Even(c) ? c : c - 1;
  return c;
}

// The key texts are compared by: lower case of the upper case, so that final sigma, long s and
// dotless i fold together with their ordinary forms.
inline char32_t FoldLower(char32_t c) { return LowerOf(UpperOf(c)); }
inline char32_t FoldUpper(char32_t c) { return UpperOf(LowerOf(c)); }

constexpr std::array<unsigned char, 128> MakeAsciiTable(bool upper) {
  std::array<unsigned char, 128> t{};
  for (int i = 0; i < 128; ++i) {
    int c = i;
    if (!upper && c >= 'A' && c <= 'Z') c += 32;
    if (upper && c >= 'a' && c <= 'z') c -= 32;
    t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(c);
  }
  return t;
}
constexpr auto kAsciiLower = MakeAsciiTable(false);
constexpr auto kAsciiUpper = MakeAsciiTable(true);

template <bool Upper>
int CompareFolded(std::string_view a, std::string_view b) {
  const auto& table = Upper ? kAsciiUpper : kAsciiLower;
  const std::size_t na = a.size();
  const std::size_t nb = b.size();
  std::size_t i = 0;
  // ASCII fast path: both sides advance one byte at a time, so they stay at the same offset.
  const std::size_t common = na < nb ? na : nb;
  for (; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if ((ca | cb) & 0x80u) break;
    if (ca == cb) continue;
    const unsigned char fa = table[ca];
    const unsigned char fb = table[cb];
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (i == common && (i == na || i == nb)) {
    if (na == nb) return 0;
    return na < nb ? -1 : 1;
  }
  std::size_t j = i;
  while (i < na && j < nb) {
    char32_t ca = Decode(a, i);
    char32_t cb = Decode(b, j);
    if (ca == cb) continue;
    ca = Upper ? FoldUpper(ca) : FoldLower(ca);
    cb = Upper ? FoldUpper(cb) : FoldLower(cb);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

template <char32_t (*Map)(char32_t)>
std::string MapText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80u) {
      out.push_back(static_cast<char>(Map(b)));
      ++i;
      continue;
    }
    Encode(out, Map(Decode(text, i)));
  }
  return out;
}

// Byte offset of the n-th character (0-based), or the text size when there are fewer.
std::size_t OffsetOfChar(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  while (n > 0 && i < text.size()) {
    Decode(text, i);
    --n;
  }
  return i;
}

}  // namespace

std::string ToLower(std::string_view text) { return MapText<LowerOf>(text); }
std::string ToUpper(std::string_view text) { return MapText<UpperOf>(text); }

int CompareNoCase(std::string_view a, std::string_view b) { return CompareFolded<false>(a, b); }
int CompareUpperCase(std::string_view a, std::string_view b) { return CompareFolded<true>(a, b); }

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareFolded<false>(a, b) == 0; }

std::string_view TrimView(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  std::size_t last = text.size();
  while (last > 0 && text[last - 1] == ' ') --last;
  return std::string(text.substr(0, last));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> fields;
  if (separator.empty()) {
    fields.emplace_back(text);
    return fields;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t pos = text.find(separator, start);
    if (pos == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, pos - start));
    start = pos + separator.size();
  }
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t pos = text.find(what, start);
    if (pos == std::string_view::npos) break;
    out.append(text.substr(start, pos - start));
    out.append(with);
    start = pos + what.size();
  }
  out.append(text.substr(start));
  return out;
}

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80u) {
      ++i;
    } else {
      Decode(text, i);
    }
    ++count;
  }
  return count;
}

std::string LeftChars(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, OffsetOfChar(text, n)));
}

std::string RightChars(std::string_view text, std::size_t n) {
  const std::size_t total = CharCount(text);
  if (n >= total) return std::string(text);
  return std::string(text.substr(OffsetOfChar(text, total - n)));
}

std::string MidChars(std::string_view text, std::size_t start, std::size_t n) {
  if (start < 1) start = 1;
  const std::size_t from = OffsetOfChar(text, start - 1);
  const std::string_view rest = text.substr(from);
  if (n == std::string::npos) return std::string(rest);
  return std::string(rest.substr(0, OffsetOfChar(rest, n)));
}

char32_t DecodeChar(std::string_view text, std::size_t& offset) {
  if (offset >= text.size()) return 0;
  return Decode(text, offset);
}

void AppendChar(std::string& out, char32_t cp) { Encode(out, cp); }

}  // namespace tf

#include "base/TextOrder.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>

#include "base/TextCase.h"
#include "base/Utf8.h"

namespace tf {

namespace {

// The root collator, and the order it gives each ASCII character, read from it once: 0 for
// the control characters it ignores, otherwise a rank from 1 that equal characters share.
// Among ASCII texts the collation is that of these ranks, character by character (ASCII has
// no contractions, no expansions and no accents), which is what the ASCII paths use.
struct Collation {
  UCollator* collator = nullptr;
  std::array<unsigned char, 128> rank{};
};

const Collation& Root() {
  static const Collation* const root = [] {
    auto* c = new Collation;  // never freed: it lives as long as the process
    UErrorCode status = U_ZERO_ERROR;
    c->collator = ucol_open("", &status);
    if (U_FAILURE(status) || c->collator == nullptr) {
      throw std::runtime_error(std::string("The text collation could not be loaded: ") + u_errorName(status));
    }
    ucol_setStrength(c->collator, UCOL_SECONDARY);
    std::array<UChar, 128> chars{};
    std::array<int, 128> order{};
    int n = 0;
    for (int ch = 0; ch < 128; ++ch) {
      chars[ch] = static_cast<UChar>(FoldChar(static_cast<char32_t>(ch)));
      if (ucol_strcoll(c->collator, &chars[ch], 1, nullptr, 0) != UCOL_EQUAL) order[n++] = ch;
    }
    std::stable_sort(order.begin(), order.begin() + n, [&](int x, int y) {
      return ucol_strcoll(c->collator, &chars[x], 1, &chars[y], 1) == UCOL_LESS;
    });
    unsigned char rank = 0;
    for (int k = 0; k < n; ++k) {
      if (k == 0 || ucol_strcoll(c->collator, &chars[order[k - 1]], 1, &chars[order[k]], 1) != UCOL_EQUAL) ++rank;
      c->rank[order[k]] = rank;
    }
    return c;
  }();
  return *root;
}

inline int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

inline unsigned char AsciiFold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// The slow paths stay out of line, so that the common one sets up no more than it needs.
template <class Text>
[[gnu::noinline]] int CompareAscii(Text a, Text b) {
  const auto& rank = Root().rank;
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && rank[static_cast<unsigned char>(a[i])] == 0) ++i;
    while (j < b.size() && rank[static_cast<unsigned char>(b[j])] == 0) ++j;
    if (i == a.size() || j == b.size()) {
      if (i != a.size()) return 1;
      if (j != b.size()) return -1;
      break;
    }
    const unsigned char ra = rank[static_cast<unsigned char>(a[i++])];
    const unsigned char rb = rank[static_cast<unsigned char>(b[j++])];
    if (ra != rb) return ra < rb ? -1 : 1;
  }
  // Equal to the collation: the folded texts decide.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char fa = AsciiFold(static_cast<unsigned char>(a[k]));
    const unsigned char fb = AsciiFold(static_cast<unsigned char>(b[k]));
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int32_t Length(std::size_t n) {
  if (n > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("A text is too long to compare");
  return static_cast<int32_t>(n);
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  }
}

void FoldInto(std::u16string& out, std::string_view text) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) AppendUtf16(out, FoldChar(DecodeChar(text, i)));
}

// Folded texts: the collation first, then the code points.
int CompareFolded(std::u16string_view a, std::u16string_view b) {
  const UCollationResult r = ucol_strcoll(Root().collator, reinterpret_cast<const UChar*>(a.data()), Length(a.size()),
                                          reinterpret_cast<const UChar*>(b.data()), Length(b.size()));
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  return Sign(u_strCompare(reinterpret_cast<const UChar*>(a.data()), Length(a.size()),
                           reinterpret_cast<const UChar*>(b.data()), Length(b.size()), true));
}

struct FoldBuffers {
  std::u16string a, b;
};

FoldBuffers& Buffers() {
  thread_local FoldBuffers buffers;
  return buffers;
}

bool AsciiUnits(std::u16string_view s) {
  for (char16_t u : s)
    if (u >= 0x80) return false;
  return true;
}

[[gnu::noinline]] int CompareFull(std::string_view a, std::string_view b) {
  FoldBuffers& f = Buffers();
  FoldInto(f.a, a);
  FoldInto(f.b, b);
  return CompareFolded(f.a, f.b);
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  // One pass over the common start, which is all most comparisons read. While both texts are
  // ASCII and stay aligned (neither side holds an ignored character where the other holds
  // none), the first pair of different ranks decides.
  const auto& rank = Root().rank;
  const std::size_t n = std::min(a.size(), b.size());
  int folded = 0;  // the first difference of the folded texts, for texts the collation calls equal
  for (std::size_t k = 0; k < n; ++k) {
    const auto ca = static_cast<unsigned char>(a[k]);
    const auto cb = static_cast<unsigned char>(b[k]);
    if (((ca | cb) & 0x80u) != 0) return a == b ? 0 : CompareFull(a, b);
    if (ca == cb) continue;
    const unsigned char ra = rank[ca];
    const unsigned char rb = rank[cb];
    if (ra == rb) {
      // Letters that differ in case only, or two ignored characters.
      const unsigned char fa = AsciiFold(ca), fb = AsciiFold(cb);
      if (folded == 0 && fa != fb) folded = fa < fb ? -1 : 1;
      continue;
    }
    if (ra == 0 || rb == 0) return IsAscii(a) && IsAscii(b) ? CompareAscii(a, b) : CompareFull(a, b);
    // The first different primary decides the collation, unless the character is the start
    // of a contraction ("=" and a combining long solidus are "≠"), which needs a non-ASCII
    // character right after it.
    const bool nextAscii = (k + 1 >= a.size() || (static_cast<unsigned char>(a[k + 1]) & 0x80u) == 0) &&
                           (k + 1 >= b.size() || (static_cast<unsigned char>(b[k + 1]) & 0x80u) == 0);
    if (!nextAscii) return CompareFull(a, b);
    return ra < rb ? -1 : 1;
  }
  const std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
  if (!IsAscii(rest)) return CompareFull(a, b);
  for (char c : rest) {
    if (rank[static_cast<unsigned char>(c)] != 0) return a.size() > n ? 1 : -1;
  }
  if (folded != 0) return folded;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  if (a == b) return 0;
  if (AsciiUnits(a) && AsciiUnits(b)) return CompareAscii(a, b);
  FoldBuffers& f = Buffers();
  f.a = FoldCase(a);
  f.b = FoldCase(b);
  return CompareFolded(f.a, f.b);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if ((ca | cb) < 0x80u) {
      if (AsciiFold(ca) != AsciiFold(cb)) return false;
      ++i;
      ++j;
      continue;
    }
    if (FoldChar(DecodeChar(a, i)) != FoldChar(DecodeChar(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;  // folding keeps the length in code units
  if (a == b) return true;
  return FoldCase(a) == FoldCase(b);
}

int CompareUpperCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = UpperChar(DecodeChar(a, i));
    const char32_t cb = UpperChar(DecodeChar(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

void AppendOrderKey(std::string& out, std::string_view text) {
  FoldBuffers& f = Buffers();
  FoldInto(f.a, text);
  const UChar* s = reinterpret_cast<const UChar*>(f.a.data());
  const int32_t n = Length(f.a.size());
  const std::size_t at = out.size();
  out.resize(at + f.a.size() * 3 + 16);
  int32_t need = ucol_getSortKey(Root().collator, s, n, reinterpret_cast<uint8_t*>(out.data() + at),
                                 Length(out.size() - at));
  if (static_cast<std::size_t>(need) > out.size() - at) {
    out.resize(at + static_cast<std::size_t>(need));
    need = ucol_getSortKey(Root().collator, s, n, reinterpret_cast<uint8_t*>(out.data() + at), need);
  }
  // The key ends in its one zero byte; the folded text follows to order what it leaves equal.
  out.resize(at + static_cast<std::size_t>(need));
  std::size_t i = 0;
  while (i < text.size()) AppendChar(out, FoldChar(DecodeChar(text, i)));
}

void AppendAsciiOrderKey(std::string& out, std::string_view asciiText) {
  const auto& rank = Root().rank;
  for (char c : asciiText) {
    const unsigned char r = rank[static_cast<unsigned char>(c) & 0x7Fu];
    if (r != 0) out.push_back(static_cast<char>(r));
  }
  out.push_back('\0');  // ranks start at 1: a text that runs out first sorts first
  for (char c : asciiText) out.push_back(static_cast<char>(AsciiFold(static_cast<unsigned char>(c))));
}

}  // namespace tf

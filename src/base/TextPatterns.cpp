#include "base/TextPatterns.h"

#include <utility>
#include <vector>

#include "base/TextCase.h"

namespace tf {

namespace {

enum class ElementKind { Literal, AnyOne, AnyRun, Digit, Set };

struct Element {
  ElementKind kind = ElementKind::Literal;
  char32_t c = 0;
  bool negate = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool Matches(char32_t x) const {
    switch (kind) {
      case ElementKind::Literal: return x == c;
      case ElementKind::AnyOne: return true;
      case ElementKind::Digit: return x >= U'0' && x <= U'9';
      case ElementKind::Set: {
        bool in = false;
        for (const auto& r : ranges)
          if (x >= r.first && x <= r.second) in = true;
        return in != negate;
      }
      case ElementKind::AnyRun: return false;
    }
    return false;
  }
};

// Greedy matching with one back-tracking point per "*", which is enough because a later "*"
// can absorb whatever an earlier one would have.
bool MatchElements(const std::vector<Element>& pattern, std::u32string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starP = std::u32string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p].kind != ElementKind::AnyRun && pattern[p].Matches(text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p].kind == ElementKind::AnyRun) {
      starP = p++;
      starT = t;
    } else if (starP != std::u32string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p].kind == ElementKind::AnyRun) ++p;
  return p == pattern.size();
}

}  // namespace

bool HasWildcards(std::u32string_view pattern) {
  for (char32_t c : pattern)
    if (c == U'*' || c == U'?' || c == U'~') return true;
  return false;
}

bool WildcardMatch(std::u32string_view pattern, std::u32string_view text) {
  std::vector<Element> elements;
  elements.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    Element e;
    const char32_t c = pattern[i];
    if (c == U'~' && i + 1 < pattern.size() &&
        (pattern[i + 1] == U'*' || pattern[i + 1] == U'?' || pattern[i + 1] == U'~')) {
      e.c = pattern[++i];
    } else if (c == U'*') {
      if (!elements.empty() && elements.back().kind == ElementKind::AnyRun) continue;
      e.kind = ElementKind::AnyRun;
    } else if (c == U'?') {
      e.kind = ElementKind::AnyOne;
    } else {
      e.c = c;
    }
    elements.push_back(std::move(e));
  }
  return MatchElements(elements, text);
}

LikeResult LikeMatch(std::u32string_view text, std::u32string_view pattern) {
  std::vector<Element> elements;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    Element e;
    const char32_t c = pattern[i];
    if (c == U'?') {
      e.kind = ElementKind::AnyOne;
    } else if (c == U'*') {
      if (!elements.empty() && elements.back().kind == ElementKind::AnyRun) continue;
      e.kind = ElementKind::AnyRun;
    } else if (c == U'#') {
      e.kind = ElementKind::Digit;
    } else if (c == U'[') {
      std::size_t j = i + 1;
      e.kind = ElementKind::Set;
      if (j < pattern.size() && pattern[j] == U'!') {
        e.negate = true;
        ++j;
      }
      const std::size_t listStart = j;
      while (j < pattern.size() && pattern[j] != U']') ++j;
      if (j >= pattern.size()) return LikeResult::BadPattern;
      const std::u32string_view list = pattern.substr(listStart, j - listStart);
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (k + 2 < list.size() && list[k + 1] == U'-') {
          if (list[k + 2] < list[k]) return LikeResult::BadPattern;
          e.ranges.emplace_back(list[k], list[k + 2]);
          k += 2;
        } else {
          e.ranges.emplace_back(list[k], list[k]);
        }
      }
      i = j;
      // "[]" stands for nothing at all.
      if (list.empty() && !e.negate) continue;
      // "[!]" is any one character.
      if (list.empty()) {
        e = Element();
        e.kind = ElementKind::AnyOne;
      }
    } else {
      e.c = c;
    }
    elements.push_back(std::move(e));
  }
  return MatchElements(elements, text) ? LikeResult::Match : LikeResult::NoMatch;
}

std::string SoundEx(std::string_view text) {
  // 1. Upper case; everything but A-Z becomes a blank; trim.
  std::string s = ToUpper(text);
  std::string letters;
  letters.reserve(s.size());
  for (char c : s) letters.push_back(c >= 'A' && c <= 'Z' ? c : ' ');
  const std::size_t first = letters.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  letters = letters.substr(first, letters.find_last_not_of(' ') - first + 1);
  // 2. The first letter F; an H or W there is held by a "-" that later steps leave alone.
  const char f = letters[0];
  if (f == 'H' || f == 'W') letters[0] = '-';
  // 3 and 4. Remaining H and W become "."; letters become digits; blanks stay.
  for (char& c : letters) {
    switch (c) {
      case 'H': case 'W': c = '.'; break;
      case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y': c = '0'; break;
      case 'B': case 'P': case 'F': case 'V': c = '1'; break;
      case 'C': case 'S': case 'G': case 'J': case 'K': case 'Q': case 'X': case 'Z': c = '2'; break;
      case 'D': case 'T': c = '3'; break;
      case 'L': c = '4'; break;
      case 'M': case 'N': c = '5'; break;
      case 'R': c = '6'; break;
      default: break;
    }
  }
  // 5. Drop the "." marks, so that letters on either side of an H or W meet.
  std::string joined;
  for (char c : letters)
    if (c != '.') joined.push_back(c);
  // 6. Collapse runs: keep a character only when the next one differs.
  std::string collapsed;
  for (std::size_t i = 0; i < joined.size(); ++i)
    if (i + 1 == joined.size() || joined[i] != joined[i + 1]) collapsed.push_back(joined[i]);
  // 7. Drop blanks and zeros.
  std::string code;
  for (char c : collapsed)
    if (c != ' ' && c != '0') code.push_back(c);
  // 8. Pad to four; a vowel F leads the first three, otherwise F takes the first place.
  code += "0000";
  code.resize(4);
  const bool vowel = f == 'A' || f == 'E' || f == 'I' || f == 'O' || f == 'U' || f == 'Y';
  if (vowel) {
    code.pop_back();
    code.insert(code.begin(), f);
    return code;
  }
  code[0] = f;
  return code;
}

}  // namespace tf

/*
 * Compiles a Find/Replace pattern into tokens once and matches it against cell texts. The
 * constructor reads escapes, wildcards and whole UTF-8 characters into literal, one-character and
 * any-run tokens. For a pattern without wildcards it also keeps the unescaped text. Such patterns
 * are matched by a direct scan. The others split the text into characters with Split and run
 * LongestFrom, which follows the set of character positions the tokens so far can reach.
 */
#include "transform/FindPattern.h"

#include <algorithm>

#include "base/TextCase.h"
#include "base/TextOrder.h"

namespace tf {

namespace {

// The length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::size_t CharLength(std::string_view text, std::size_t i) {
  // Clamped to the bytes left, so a sequence cut off at the end of the text never reads past it.
  return std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
}

}  // namespace

FindPattern::FindPattern(std::string_view pattern, bool matchCase) : matchCase_(matchCase) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '~' && i + 1 < pattern.size() && (pattern[i + 1] == '*' || pattern[i + 1] == '?' || pattern[i + 1] == '~')) {
      tokens_.push_back({Kind::Literal, std::string(1, pattern[i + 1])});
      literal_ += pattern[i + 1];
      i += 2;
      continue;
    }
    if (c == '*' || c == '?') {
      wildcards_ = true;
      // A run of stars is one star.
      if (c == '*' && !tokens_.empty() && tokens_.back().kind == Kind::Any) {
        ++i;
        continue;
      }
      tokens_.push_back({c == '*' ? Kind::Any : Kind::One, {}});
      ++i;
      continue;
    }
    const std::size_t n = CharLength(pattern, i);
    const std::string_view ch = pattern.substr(i, n);
    tokens_.push_back({Kind::Literal, std::string(ch)});
    literal_.append(ch);
    i += n;
  }
  if (!matchCase_) {
    for (Token& t : tokens_) {
      // Literals are folded here once, to compare against the characters Split folds the same way.
      if (t.kind == Kind::Literal) t.text = Fold(t.text);
    }
  }
}

std::string FindPattern::Fold(std::string_view c) const { return matchCase_ ? std::string(c) : FoldCase(c); }

void FindPattern::Split(std::string_view text, std::vector<std::string>& chars, std::vector<std::size_t>& starts) const {
  chars.clear();
  starts.clear();
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    starts.push_back(i);
    chars.push_back(Fold(text.substr(i, n)));
    i += n;
  }
  // The extra start lets starts[end] give the byte end of a match that reaches the last character.
  starts.push_back(text.size());
}

long FindPattern::LongestFrom(const std::vector<std::string>& chars, std::size_t from) const {
  const std::size_t n = chars.size();
  // The character positions the pattern so far can end at.
  std::vector<char> at(n + 1, 0), next(n + 1, 0);
  at[from] = 1;
  for (const Token& t : tokens_) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    if (t.kind == Kind::Any) {
      const auto first = std::find(at.begin(), at.end(), 1);
      // A star keeps every position from the first reachable one onward, since it can absorb any
      // number of characters.
      for (auto it = first; it != at.end(); ++it) *(next.begin() + (it - at.begin())) = 1;
      any = first != at.end();
    } else {
      for (std::size_t p = 0; p < n; ++p) {
        if (at[p] && (t.kind == Kind::One || chars[p] == t.text)) {
          next[p + 1] = 1;
          any = true;
        }
      }
    }
    // No reachable position left means there is no match from here.
    if (!any) return -1;
    at.swap(next);
  }
  // Scanning down from the end finds the longest end first; an end at `from` would be an empty
  // match. Example: "a*c" on "abcabc" from 0 reaches {1}, then {1..6}, then ends {3, 6}, giving 6.
  for (std::size_t p = n + 1; p-- > from + 1;) {
    if (at[p]) return static_cast<long>(p);
  }
  return -1;  // only an empty match
}

std::vector<std::pair<std::size_t, std::size_t>> FindPattern::Matches(std::string_view text) const {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  if (tokens_.empty() || text.empty()) return out;
  if (!wildcards_) {
    // Matches start on character boundaries only, so a match never splits a character.
    const std::size_t len = literal_.size();
    std::size_t i = 0;
    while (i < text.size()) {
      if (i + len <= text.size()) {
        const std::string_view part = text.substr(i, len);
        if (matchCase_ ? part == literal_ : EqualsNoCase(part, literal_)) {
          out.emplace_back(i, i + len);
          // Skipping past a match keeps matches from overlapping.
          i += len;
          continue;
        }
      }
      i += CharLength(text, i);
    }
    return out;
  }
  std::vector<std::string> chars;
  std::vector<std::size_t> starts;
  Split(text, chars, starts);
  std::size_t from = 0;
  while (from < chars.size()) {
    const long end = LongestFrom(chars, from);
    if (end > 0) {
      out.emplace_back(starts[from], starts[static_cast<std::size_t>(end)]);
      from = static_cast<std::size_t>(end);
      continue;
    }
    // A pattern that starts with a star matches from here if from anywhere later.
    if (tokens_.front().kind == Kind::Any) break;
    ++from;
  }
  return out;
}

bool FindPattern::MatchesWhole(std::string_view text) const {
  if (tokens_.empty()) return false;
  if (!wildcards_) return matchCase_ ? text == literal_ : EqualsNoCase(text, literal_);
  // With wildcards an empty text never matches, so "*" does not match an empty cell.
  if (text.empty()) return false;
  std::vector<std::string> chars;
  std::vector<std::size_t> starts;
  Split(text, chars, starts);
  // The longest match equals the character count exactly when some match spans the whole text.
  return LongestFrom(chars, 0) == static_cast<long>(chars.size());
}

}  // namespace tf

#pragma once
// What Global Find/Replace looks for, as spreadsheet users write it: "*" stands for any run of
// characters, "?" for one character, and "~" before "*", "?" or "~" takes that character
// literally (a "~" before anything else is itself). Matching ignores case unless asked; "?"
// is one character, not one byte, and a match never splits a character.
//
// Matches are the leftmost and, from there, the longest ("a*c" in "abcabc" is the whole text),
// never empty and never overlapping, as a replace-all in a spreadsheet finds them.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tf {

class FindPattern {
 public:
  FindPattern(std::string_view pattern, bool matchCase);

  bool Empty() const { return tokens_.empty(); }
  bool HasWildcards() const { return wildcards_; }
  // The byte ranges [begin, end) of every match, in order.
  std::vector<std::pair<std::size_t, std::size_t>> Matches(std::string_view text) const;
  // Whether the pattern matches the whole text.
  bool MatchesWhole(std::string_view text) const;

 private:
  enum class Kind { Literal, One, Any };
  struct Token {
    Kind kind;
    std::string text;  // a literal character, case-folded unless matching case
  };
  // The text's characters (case-folded unless matching case) and the byte where each starts,
  // with the text's length after the last.
  void Split(std::string_view text, std::vector<std::string>& chars, std::vector<std::size_t>& starts) const;
  // The end (in characters) of the longest match starting at character `from`; -1 when none.
  long LongestFrom(const std::vector<std::string>& chars, std::size_t from) const;
  std::string Fold(std::string_view c) const;

  std::vector<Token> tokens_;
  std::string literal_;  // the whole pattern when it has no wildcards, escapes resolved
  bool matchCase_ = false;
  bool wildcards_ = false;
};

}  // namespace tf

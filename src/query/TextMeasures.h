#pragma once
// The text measures of the matching commands, all on normalised texts: upper case, with every
// character outside A-Z and 0-9 dropped (blanks, punctuation, accented and other letters), so
// "Smith, J." and "SMITH J" are both "SMITHJ".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tf {

std::string NormalizeMatchText(std::string_view text);

// Edit distance (insertions, deletions, substitutions, each 1) of two normalised texts; with
// one empty the other's length.
int LevenshteinDistance(std::string_view a, std::string_view b);
// The same by the plain dynamic-programming table, as the reference of the fast one.
int LevenshteinReference(std::string_view a, std::string_view b);

// Longest common prefix (suffix) of the two normalised texts over the shorter length; 0 when
// either is empty.
double LeftToRightFactor(std::string_view a, std::string_view b);
double RightToLeftFactor(std::string_view a, std::string_view b);

// One normalised text prepared for many distance computations against others: the
// bit-parallel algorithm (Myers/Hyyrö) for texts of up to 64 characters, the table beyond.
class LevenshteinPattern {
 public:
  explicit LevenshteinPattern(std::string_view pattern);
  // The distance to `text`, or limit + 1 when it is certainly above `limit`.
  int Distance(std::string_view text, int limit) const;
  std::size_t Length() const { return pattern_.size(); }

 private:
  std::string pattern_;
  std::array<std::uint64_t, 256> peq_{};
};

}  // namespace tf

/*
 * Each text is first normalised: upper-cased ASCII letters and digits only. Edit distance comes
 * from a bit-parallel pattern, or from the table when the pattern exceeds 64 characters. The
 * prefix and suffix factors compare the two texts' shared ends.
 */
#include "query/TextMeasures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/TextCase.h"

namespace tf {

std::string NormalizeMatchText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool ascii = true;
  // All-ASCII texts skip ToUpper and are upper-cased by hand below. Other texts go through
  // ToUpper, and any character left outside A-Z and 0-9 is dropped.
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  const std::string upper = ascii ? std::string(text) : ToUpper(text);
  for (char c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out.push_back(c);
  }
  return out;
}

// Keeps one row of the table. diagonal carries the previous row's value at j-1 before it is
// overwritten.
int LevenshteinReference(std::string_view a, std::string_view b) {
  std::vector<int> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

int LevenshteinDistance(std::string_view a, std::string_view b) {
  // The shorter text becomes the pattern. The limit a+b can never be exceeded, so the returned
  // distance is exact.
  if (a.size() > b.size()) std::swap(a, b);
  if (a.empty()) return static_cast<int>(b.size());
  return LevenshteinPattern(a).Distance(b, static_cast<int>(a.size() + b.size()));
}

namespace {
std::size_t CommonPrefix(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}
std::size_t CommonSuffix(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}
}  // namespace

double LeftToRightFactor(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return 0.0;
  return static_cast<double>(CommonPrefix(a, b)) / static_cast<double>(std::min(a.size(), b.size()));
}

double RightToLeftFactor(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return 0.0;
  return static_cast<double>(CommonSuffix(a, b)) / static_cast<double>(std::min(a.size(), b.size()));
}

// peq_ holds, for each byte, a bit per pattern position where it occurs. It is built only for
// patterns of up to 64 characters, which Distance checks before using it.
LevenshteinPattern::LevenshteinPattern(std::string_view pattern) : pattern_(pattern) {
  if (pattern_.size() <= 64) {
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
      peq_[static_cast<unsigned char>(pattern_[i])] |= std::uint64_t{1} << i;
    }
  }
}

int LevenshteinPattern::Distance(std::string_view text, int limit) const {
  const std::size_t m = pattern_.size();
  const std::size_t n = text.size();
  // The distance is at least the difference of the lengths.
  if (static_cast<long>(std::labs(static_cast<long>(m) - static_cast<long>(n))) > limit) return limit + 1;
  if (m == 0) return static_cast<int>(n);
  if (n == 0) return static_cast<int>(m);
  if (m > 64) return LevenshteinReference(pattern_, text);
  // Myers' bit-vector algorithm as Hyyrö gives it for the global distance: one column of the
  // table per character of the text, its vertical differences held in Pv/Mv.
  const std::uint64_t high = std::uint64_t{1} << (m - 1);
  std::uint64_t pv = ~std::uint64_t{0};
  std::uint64_t mv = 0;
  int score = static_cast<int>(m);
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint64_t eq = peq_[static_cast<unsigned char>(text[j])];
    const std::uint64_t xv = eq | mv;
    const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    std::uint64_t ph = mv | ~(xh | pv);
    std::uint64_t mh = pv & xh;
    if (ph & high) {
      ++score;
    } else if (mh & high) {
      --score;
    }
    // Shifting in a 1 gives row 0 a rise of one per text character, as in the global distance
    // table.
    ph = (ph << 1) | 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
    // The last row can fall by at most one per remaining column.
    if (score - static_cast<int>(n - 1 - j) > limit) return limit + 1;
  }
  return score;
}

}  // namespace tf

/*
 * Parses an auto-filter criterion into an operator, an operand text and, when the operand reads as
 * a number or date, its numeric value. Matches then tests a cell's value and displayed text
 * against it. Text equality uses the case-folding wildcard matcher defined here. A criterion made
 * from an empty text matches every cell.
 */
#include "hosts/embedded/FilterCriteria.h"

#include <cmath>
#include <vector>

#include "base/Convert.h"
#include "base/Text.h"
#include "base/Utf8.h"

namespace tf::embedded {

namespace {
// Splits a text into characters for wildcard matching, folded as the comparisons fold it.
std::vector<std::string> CodePoints(std::string_view s, bool fold) {
  std::vector<std::string> out;
  // Folding comes before splitting, so the pattern and the text are cut into characters that
  // compare alike.
  const std::string t = fold ? FoldCase(s) : std::string(s);
  // Each element holds one whole UTF-8 character, so a ? token consumes a multi-byte character as
  // one.
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t at = i;
    DecodeChar(t, i);
    out.push_back(t.substr(at, i - at));
  }
  return out;
}
}  // namespace

bool HasWildcards(std::string_view p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    // A ~ hides the character after it, so "5~*" has no wildcard while "5*" does.
    if (p[i] == '~') ++i;
    else if (p[i] == '*' || p[i] == '?') return true;
  }
  return false;
}

bool WildcardMatch(std::string_view pattern, std::string_view text, bool ignoreCase) {
  // Pattern tokens: 0 = any run, 1 = any one, 2 = literal.
  struct Tok {
    int kind;
    std::string ch;
  };
  std::vector<Tok> toks;
  const auto pcs = CodePoints(pattern, ignoreCase);
  for (std::size_t i = 0; i < pcs.size(); ++i) {
    // A ~ escapes the next character into a literal; a ~ that ends the pattern stays a literal ~.
    if (pcs[i] == "~" && i + 1 < pcs.size()) toks.push_back({2, pcs[++i]});
    else if (pcs[i] == "*") toks.push_back({0, {}});
    else if (pcs[i] == "?") toks.push_back({1, {}});
    else toks.push_back({2, pcs[i]});
  }
  const auto tcs = CodePoints(text, ignoreCase);
  // Greedy matching with backtracking to the last star.
  std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  // Trace of "a*c" against "abc": a matches, then * records star = 1 and mark = 1. Next, b fails
  // against c, so the star takes b (t = 2). Then c matches, and every token is consumed: true.
  while (t < tcs.size()) {
    if (p < toks.size() && (toks[p].kind == 1 || (toks[p].kind == 2 && toks[p].ch == tcs[t]))) {
      ++p;
      ++t;
    } else if (p < toks.size() && toks[p].kind == 0) {
      // A star first matches nothing; star and mark remember where to resume if later tokens fail.
      star = p++;
      mark = t;
    } else if (star != std::string::npos) {
      // Backtracking makes the last star absorb one more text character and retries the tokens
      // after it.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < toks.size() && toks[p].kind == 0) ++p;
  // Only trailing stars may be left over; any other unused token means no match.
  return p == toks.size();
}

FilterCriterion::FilterCriterion(std::string_view text) {
  // An empty criterion leaves empty_ true and matches everything.
  if (text.empty()) return;
  empty_ = false;
  std::string_view rest = text;
  // Two-character operators are tested first, so "<>x" is not read as "<" with operand ">x".
  if (rest.substr(0, 2) == "<>") { op_ = Op::NotEqual; rest.remove_prefix(2); }
  else if (rest.substr(0, 2) == ">=") { op_ = Op::GreaterEqual; rest.remove_prefix(2); }
  else if (rest.substr(0, 2) == "<=") { op_ = Op::LessEqual; rest.remove_prefix(2); }
  else if (rest.substr(0, 1) == "=") { op_ = Op::Equal; rest.remove_prefix(1); }
  else if (rest.substr(0, 1) == ">") { op_ = Op::Greater; rest.remove_prefix(1); }
  else if (rest.substr(0, 1) == "<") { op_ = Op::Less; rest.remove_prefix(1); }
  operand_ = std::string(rest);
  if (auto n = ParseNumber(operand_)) {
    numeric_ = true;
    number_ = *n;
  } else if (operand_.find_first_of("/-") != std::string::npos) {
    if (auto d = ToDateSerial(Variant(operand_))) {
      numeric_ = true;
      number_ = *d;
    }
  }
}

bool FilterCriterion::Matches(const Variant& value, std::string_view shown) const {
  if (empty_) return true;
  const bool blank = value.IsEmpty() || (value.IsString() && value.Text().empty());
  // "=" alone matches blank cells, "<>" alone non-blank ones. An empty operand with an ordering
  // operator falls through to a text comparison with "".
  if (operand_.empty() && (op_ == Op::Equal || op_ == Op::NotEqual)) return (op_ == Op::Equal) == blank;
  if (op_ == Op::Equal || op_ == Op::NotEqual) {
    bool equal;
    if (numeric_ && value.IsNumber()) {
      const double x = value.IsDate() ? std::floor(value.Number()) : value.Number();
      // For a date cell and a whole-number operand, only the day is compared, so a date with a
      // time still equals its day's serial; otherwise numbers must be exactly equal.
      equal = value.IsDate() && number_ == std::floor(number_) ? x == number_ : value.Number() == number_;
    } else {
      // This path compares the displayed text, so a number cell against a text operand matches by
      // how it is shown.
      equal = HasWildcards(operand_) ? WildcardMatch(operand_, shown, true) : EqualsNoCase(shown, operand_);
    }
    return (op_ == Op::Equal) == equal;
  }
  int c;
  if (numeric_) {
    // Ordering tests never match across types: a numeric operand rejects text, boolean and empty
    // cells, and a text operand rejects numbers.
    if (!value.IsNumber()) return false;
    c = value.Number() < number_ ? -1 : (value.Number() > number_ ? 1 : 0);
  } else {
    if (!value.IsString()) return false;
    c = CompareNoCase(value.Text(), operand_);
  }
  switch (op_) {
    case Op::Greater: return c > 0;
    case Op::Less: return c < 0;
    case Op::GreaterEqual: return c >= 0;
    case Op::LessEqual: return c <= 0;
    // Equal and NotEqual returned above, so only ordering operators reach this switch.
    default: return false;
  }
}

}  // namespace tf::embedded

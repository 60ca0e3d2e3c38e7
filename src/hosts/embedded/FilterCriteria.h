#pragma once
// Auto-filter criteria as the host reads them: "value" or "=value" (equal), "<>value",
// ">value", "<value", ">=value", "<=value"; "=" alone matches empty cells and "<>" alone
// cells that are not empty. Equality with a number compares numbers (dates by serial); with
// a text it compares the cell's displayed text without regard to case, with * and ? as
// wildcards (~ escapes them). Ordering tests compare numbers with numbers and texts with texts.

#include <string>
#include <string_view>

#include "base/Variant.h"

namespace tf::embedded {

class FilterCriterion {
 public:
  explicit FilterCriterion(std::string_view text);
  bool IsEmpty() const { return empty_; }
  // `value` is the cell's value, `shown` its displayed text.
  bool Matches(const Variant& value, std::string_view shown) const;

 private:
  enum class Op { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };
  bool empty_ = true;
  Op op_ = Op::Equal;
  std::string operand_;
  bool numeric_ = false;
  double number_ = 0.0;
};

// Wildcard match of a whole text (* any run, ? one character, ~ escapes), optionally
// without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view text, bool ignoreCase);
// True when a pattern holds an unescaped * or ?.
bool HasWildcards(std::string_view pattern);

}  // namespace tf::embedded

#pragma once
// The test of COUNTIF, SUMIF and AVERAGEIF: a value such as 5 or "abc", or a text with a
// comparison in front (">100", "<>done", "<=1/31/2024"). Texts match without regard to letter
// case and with the wildcards "*" "?" "~"; a number also matches a text that reads as that
// number; "" matches blank cells and empty texts, "=" blank cells only, "<>" non-blank ones.

#include <string>

#include "base/Variant.h"
#include "hosts/embedded/formula/Ast.h"

namespace tf::formula {

class Criterion {
 public:
  explicit Criterion(const Variant& criteria);

  bool Matches(const Variant& cell) const;

 private:
  enum class Kind { Number, Text, Bool, Error, Blank };

  bool MatchesText(const std::string& text) const;

  Op op_ = Op::Eq;
  Kind kind_ = Kind::Number;
  double number_ = 0.0;
  bool bool_ = false;
  ErrorCode error_ = ErrorCode::NA;
  std::string text_;            // the operand
  std::u32string pattern_;      // lower-cased, when the operand holds wildcards
  bool wildcard_ = false;
  bool explicitEquals_ = false;  // written with "=": "=" alone asks for truly blank cells
};

}  // namespace tf::formula

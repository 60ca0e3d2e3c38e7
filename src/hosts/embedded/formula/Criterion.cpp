#include "hosts/embedded/formula/Criterion.h"

#include "base/Text.h"
#include "base/Utf8.h"
#include "hosts/embedded/formula/Coerce.h"
#include "hosts/embedded/formula/Wildcard.h"

namespace tf::formula {

namespace {

bool Holds(Op op, int c) {
  switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Le: return c <= 0;
    case Op::Gt: return c > 0;
    case Op::Ge: return c >= 0;
    default: return false;
  }
}

}  // namespace

Criterion::Criterion(const Variant& criteria) {
  switch (criteria.Type()) {
    case VarType::Empty: kind_ = Kind::Number; return;  // an empty criteria cell asks for 0
    case VarType::Double:
    case VarType::Date:
    case VarType::Currency: number_ = criteria.Number(); return;
    case VarType::Boolean: kind_ = Kind::Bool; bool_ = criteria.Bool(); return;
    case VarType::Error: kind_ = Kind::Error; error_ = criteria.Error(); return;
    case VarType::String: break;
  }
  std::string_view s = criteria.Text();
  if (s.starts_with("<=")) { op_ = Op::Le; s.remove_prefix(2); }
  else if (s.starts_with(">=")) { op_ = Op::Ge; s.remove_prefix(2); }
  else if (s.starts_with("<>")) { op_ = Op::Ne; s.remove_prefix(2); }
  else if (s.starts_with("<")) { op_ = Op::Lt; s.remove_prefix(1); }
  else if (s.starts_with(">")) { op_ = Op::Gt; s.remove_prefix(1); }
  else if (s.starts_with("=")) { op_ = Op::Eq; s.remove_prefix(1); explicitEquals_ = true; }
  text_ = std::string(s);
  if (s.empty()) {
    kind_ = Kind::Blank;
    return;
  }
  if (auto n = TextToNumber(s)) {
    kind_ = Kind::Number;
    number_ = *n;
    return;
  }
  if (EqualsNoCase(s, "TRUE") || EqualsNoCase(s, "FALSE")) {
    kind_ = Kind::Bool;
    bool_ = EqualsNoCase(s, "TRUE");
    return;
  }
  ErrorCode code = ErrorCode::NA;
  if (ParseErrorText(s, code)) {
    kind_ = Kind::Error;
    error_ = code;
    return;
  }
  kind_ = Kind::Text;
  pattern_ = Utf8ToUtf32(FoldCase(s));
  wildcard_ = (op_ == Op::Eq || op_ == Op::Ne) && HasWildcards(pattern_);
}

bool Criterion::MatchesText(const std::string& text) const {
  if (op_ == Op::Eq || op_ == Op::Ne) {
    const bool same = wildcard_ ? WildcardMatch(pattern_, Utf8ToUtf32(FoldCase(text))) : EqualsNoCase(text, text_);
    return op_ == Op::Eq ? same : !same;
  }
  return Holds(op_, CompareNoCase(text, text_));
}

bool Criterion::Matches(const Variant& cell) const {
  switch (kind_) {
    case Kind::Blank: {
      // "" matches blank cells and empty texts, "=" blank cells only; "<>" everything else.
      const bool blank = cell.IsEmpty() || (!explicitEquals_ && cell.IsString() && cell.Text().empty());
      if (op_ == Op::Eq) return blank;
      if (op_ == Op::Ne) return !cell.IsEmpty();
      return false;
    }
    case Kind::Number: {
      double value = 0.0;
      if (cell.IsNumber()) {
        value = cell.Number();
      } else if (cell.IsString() && (op_ == Op::Eq || op_ == Op::Ne)) {
        const auto n = TextToNumber(cell.Text());
        if (!n) return op_ == Op::Ne;
        value = *n;
      } else {
        return op_ == Op::Ne;
      }
      const int c = NearlyEqual(value, number_) ? 0 : (value < number_ ? -1 : 1);
      return Holds(op_, c);
    }
    case Kind::Bool:
      if (!cell.IsBoolean()) return op_ == Op::Ne;
      return Holds(op_, cell.Bool() == bool_ ? 0 : (cell.Bool() ? 1 : -1));
    case Kind::Error:
      if (op_ == Op::Eq) return cell.IsError() && cell.Error() == error_;
      if (op_ == Op::Ne) return !(cell.IsError() && cell.Error() == error_);
      return false;
    case Kind::Text:
      if (!cell.IsString()) return op_ == Op::Ne;
      return MatchesText(cell.Text());
  }
  return false;
}

}  // namespace tf::formula

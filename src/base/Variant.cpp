#include "base/Variant.h"

#include <cmath>

#include "base/Rounding.h"
#include "base/Text.h"

namespace tf {

namespace {
constexpr std::string_view kErrorTexts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                            "#NAME?", "#NUM!",   "#N/A",    "#GETTING_DATA",
                                            "#SPILL!", "#CALC!"};
}

std::string_view ErrorText(ErrorCode code) { return kErrorTexts[static_cast<int>(code)]; }

bool ParseErrorText(std::string_view text, ErrorCode& code) {
  for (int i = 0; i < static_cast<int>(std::size(kErrorTexts)); ++i) {
    if (EqualsNoCase(text, kErrorTexts[i])) {
      code = static_cast<ErrorCode>(i);
      return true;
    }
  }
  return false;
}

Variant Variant::Date(double serial) {
  Variant v;
  v.type_ = VarType::Date;
  v.num_ = serial;
  return v;
}

Variant Variant::Currency(std::int64_t scaled) {
  Variant v;
  v.type_ = VarType::Currency;
  v.cur_ = scaled;
  return v;
}

Variant Variant::CurrencyFromDouble(double amount) {
  // Half to even on the fourth decimal, as VB's CCur does.
  const double scaled = RoundHalfEven(amount, 4) * 10000.0;
  // Outside the currency range (or NaN) VB raises an overflow; converting would be undefined.
  if (!(std::fabs(scaled) < 9.2233720368547758e18)) return Error(ErrorCode::Num);
  return Currency(static_cast<std::int64_t>(std::nearbyint(scaled)));
}

Variant Variant::Error(ErrorCode code) {
  Variant v;
  v.type_ = VarType::Error;
  v.err_ = code;
  return v;
}

const char* Variant::TypeName() const {
  switch (type_) {
    case VarType::Empty: return "Empty";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Boolean: return "Boolean";
    case VarType::Error: return "Error";
  }
  return "Empty";
}

double Variant::Number() const {
  switch (type_) {
    case VarType::Double:
    case VarType::Date: return num_;
    case VarType::Currency: return static_cast<double>(cur_) / 10000.0;
    case VarType::Boolean: return bool_ ? -1.0 : 0.0;
    default: return 0.0;
  }
}

bool Variant::operator==(const Variant& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case VarType::Empty: return true;
    case VarType::Double:
    case VarType::Date: return num_ == other.num_;
    case VarType::Currency: return cur_ == other.cur_;
    case VarType::String: return text_ == other.text_;
    case VarType::Boolean: return bool_ == other.bool_;
    case VarType::Error: return err_ == other.err_;
  }
  return false;
}

}  // namespace tf

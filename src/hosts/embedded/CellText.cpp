/*
 * Turns a cell value into two texts: the text it shows under its number format, and the text a
 * constant cell gives as its formula. Both pass booleans, errors and empty cells through the same
 * fixed forms. Only the formula text reads the format just to find a percentage.
 */
#include "hosts/embedded/CellText.h"

#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Format.h"

namespace tf::embedded {

bool IsPercentFormat(std::string_view code) {
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    // A '%' inside quotes is not counted, and a backslash outside quotes skips the next character.
    // So "0%" is a percentage, while 0"%" and 0\% are not.
    if (c == '"') quoted = !quoted;
    else if (!quoted && c == '\\') ++i;
    else if (!quoted && c == '%') return true;
  }
  return false;
}

std::string DisplayText(const Variant& value, std::string_view numberFormat) {
  switch (value.Type()) {
    case VarType::Empty: return std::string();
    case VarType::Boolean: return value.Bool() ? "TRUE" : "FALSE";
    case VarType::Error: return std::string(ErrorText(value.Error()));
    case VarType::String:
      // A text shows as it is unless the format has a text section ("@" or a fourth section).
      if (numberFormat.find('@') == std::string_view::npos) return value.Text();
      return Format(value, numberFormat);
    // A value with no format is formatted as "General", so a number never comes out through an
    // empty code.
    default: return Format(value, numberFormat.empty() ? std::string_view("General") : numberFormat);
  }
}

std::string ConstantFormulaText(const Variant& value, std::string_view numberFormat) {
  switch (value.Type()) {
    case VarType::Empty: return std::string();
    case VarType::Boolean: return value.Bool() ? "TRUE" : "FALSE";
    case VarType::Error: return std::string(ErrorText(value.Error()));
    case VarType::String: return value.Text();
    // A date ignores the cell's format and always takes the general date form.
    case VarType::Date: return GeneralDateText(value.Number());
    default:
      // The stored fraction is scaled back to what the user typed. For example, 0.1 under "0%"
      // gives GeneralNumberText(10) plus "%", that is "10%".
      if (IsPercentFormat(numberFormat)) return GeneralNumberText(value.Number() * 100.0) + "%";
      return GeneralNumberText(value.Number());
  }
}

}  // namespace tf::embedded

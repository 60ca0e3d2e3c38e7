/*
 * Converts between the add-in's values and UNO's for the Calc host: UTF-8 text and OUString,
 * Variants and cell Anys, office error codes and error values, the two formula notations, 1-based
 * areas and 0-based range addresses, and the two colour layouts. Each function is a standalone
 * conversion with no shared state.
 */
#include "hosts/calc/UnoValues.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace tf::calc {

OUString ToOUString(const std::string& text) {
  return OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

std::string FromOUString(const OUString& text) {
  OString utf8 = OUStringToOString(text, RTL_TEXTENCODING_UTF8);
  return std::string(utf8.getStr(), static_cast<std::size_t>(utf8.getLength()));
}

css::uno::Any ToCellAny(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty: return css::uno::Any(OUString());
    case VarType::String: return css::uno::Any(ToOUString(value.Text()));
    case VarType::Boolean: return css::uno::Any(value.Bool() ? 1.0 : 0.0);
    // An error goes into the block as the text ErrorText gives for it, not as an error cell.
    case VarType::Error: return css::uno::Any(ToOUString(std::string(ErrorText(value.Error()))));
    // Every other type, dates and currency included, is taken through Number().
    default: {
      double n = value.Number();
      // A non-finite number has no cell form; the office shows such a result as #NUM!.
      if (!std::isfinite(n)) return css::uno::Any(OUString("#NUM!"));
      return css::uno::Any(n);
    }
  }
}

ErrorCode ErrorFromOfficeCode(sal_Int32 code) {
  switch (code) {
    case 532: return ErrorCode::Div0;
    case 519: return ErrorCode::Value;
    case 524: return ErrorCode::Ref;
    case 525: return ErrorCode::Name;
    case 503: case 523: return ErrorCode::Num;
    case 526: return ErrorCode::Null;  // no intersection of two ranges
    case 32767: return ErrorCode::NA;
    default: return ErrorCode::Value;
  }
}

// Each formula is chosen so that evaluating it in the office produces that error; codes without a
// case, #N/A among them, use NA().
std::string ErrorFormula(ErrorCode code) {
  switch (code) {
    case ErrorCode::Div0: return "=1/0";
    case ErrorCode::Value: return "=\"a\"+1";
    case ErrorCode::Ref: return "=#REF!";
    case ErrorCode::Name: return "=NoSuchFunctionName()";
    case ErrorCode::Num: return "=SQRT(-1)";
    case ErrorCode::Null: return "=A1 B2";
    default: return "=NA()";
  }
}

bool NeedsInputParsing(const std::string& text) {
  // An empty text needs no parsing; otherwise the first character decides, so "12abc" goes to
  // parsing because it starts with a digit.
  if (text.empty()) return false;
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (c == '=' || c == '\'' || c == '+' || c == '-' || c == '.' || c == '#' || c == '(' || c == '$' ||
      std::isdigit(c))
    return true;
  // Only a whole-text TRUE or FALSE, in any case, counts as a boolean: "True" does, "TRUEx" does
  // not.
  std::string upper;
  for (char ch : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper == "TRUE" || upper == "FALSE";
}

namespace {
// Swaps separators outside quoted texts and quoted sheet names.
std::string SwapSeparators(const std::string& formula, char fromArg, char toArg, char fromRow, char toRow) {
  std::string out;
  out.reserve(formula.size());
  // Holds the opening quote character while inside a quoted run; the same character closes it, so
  // a doubled quote closes and reopens and is copied unchanged.
  char quote = 0;
  // Depth of array-constant braces; row separators are swapped only at a depth above zero.
  int braces = 0;
  for (char c : formula) {
    if (quote) {
      if (c == quote) quote = 0;
      out += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{') {
      ++braces;
    } else if (c == '}') {
      --braces;
    } else if (braces > 0 && c == fromRow) {
      out += toRow;
      continue;
    } else if (c == fromArg) {
      out += toArg;
      continue;
    }
    out += c;
  }
  return out;
}
}  // namespace

std::string FormulaToOffice(const std::string& formula) {
  // Only texts starting with '=' are formulas; anything else, an empty text included, comes back
  // unchanged.
  if (formula.empty() || formula[0] != '=') return formula;
  // Array constants: rows are ';' in the add-in's notation and '|' in the office's; columns ','
  // and ';'. Arguments are ',' and ';'.
  return SwapSeparators(formula, ',', ';', ';', '|');
}

std::string FormulaFromOffice(const std::string& formula) {
  if (formula.empty() || formula[0] != '=') return formula;
  return SwapSeparators(formula, ';', ',', '|', ';');
}

css::table::CellRangeAddress ToAddress(sal_Int16 sheet, const host::Area& area) {
  // CellRangeAddress takes sheet, start column, start row, end column, end row, all 0-based: A1:B2
  // becomes (sheet, 0, 0, 1, 1).
  return css::table::CellRangeAddress(sheet, area.col1 - 1, area.row1 - 1, area.col2 - 1, area.row2 - 1);
}

host::Area FromAddress(const css::table::CellRangeAddress& a) {
  return {a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1};
}

sal_Int32 ColorToOffice(double hostColor) {
  // Example: host 255 (red only) gives r 255, g 0, b 0 and office 0xFF0000; ColorFromOffice turns
  // that back into 255.
  auto v = static_cast<std::int64_t>(hostColor);
  std::int32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

double ColorFromOffice(sal_Int32 c) {
  std::int32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return r + g * 256.0 + b * 65536.0;
}

}  // namespace tf::calc

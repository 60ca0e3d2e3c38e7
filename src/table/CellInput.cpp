#include "table/CellInput.h"

#include <cstring>

#include "base/Convert.h"
#include "base/Text.h"

namespace tf {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the text's leading word is a month or day name, full or cut to three letters or
// more ("Jan", "Sept", "Monday"): only such texts can be dates when they start with a letter.
bool StartsWithCalendarWord(std::string_view text) {
  static const char* const kNames[] = {"january", "february", "march",    "april",    "may",    "june",
                                       "july",    "august",   "september", "october", "november", "december",
                                       "monday",  "tuesday",  "wednesday", "thursday", "friday", "saturday",
                                       "sunday"};
  char word[10];
  std::size_t n = 0;
  while (n < text.size() && IsAsciiLetter(text[n])) {
    if (n == sizeof word) return false;  // longer than any name
    word[n] = static_cast<char>(text[n] | 0x20);
    ++n;
  }
  if (n < 3) return false;
  for (const char* name : kNames) {
    if (std::strncmp(name, word, n) == 0) return true;  // a shorter name differs at its end
  }
  return false;
}
}  // namespace

bool TextNeedsQuote(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  // Numbers, signs, formulas, error values, a typed apostrophe, amounts in parentheses or
  // with a currency sign, and anything with leading blanks (the host trims typed numbers).
  if (IsDigit(first) || std::strchr("=+-'#.($ \t", first) != nullptr) return true;
  bool digit = false;
  for (char c : text) {
    if (IsDigit(c)) {
      digit = true;
      break;
    }
  }
  if (IsAsciiLetter(first)) {
    if (EqualsNoCase(text, "TRUE") || EqualsNoCase(text, "FALSE")) return true;
    // Month and day names make dates only together with a number ("Jan 5", "May 2024").
    return digit && StartsWithCalendarWord(text) && ToDateSerial(Variant(text)).has_value();
  }
  // A currency sign or other symbol beyond ASCII in front of a number.
  if (static_cast<unsigned char>(first) >= 0x80) return digit;
  return ParseNumber(text).has_value();
}

Variant CellInput(const Variant& value) {
  if (value.IsString() && TextNeedsQuote(value.Text())) return Variant("'" + value.Text());
  return value;
}

void QuoteTexts(Variant& value) {
  if (value.IsString() && TextNeedsQuote(value.Text())) value = Variant("'" + value.Text());
}

void QuoteTexts(Block& block) {
  for (Variant& v : block.Cells()) QuoteTexts(v);
}

}  // namespace tf

#pragma once
// A number-format code parsed once into sections of tokens, for Format() to render. Codes are
// cached per thread, since commands format many cells with the same few codes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class FmtKind : std::uint8_t {
  Literal,         // text shown as is
  Digit,           // 0 # ? placeholder (see ch)
  Point,           // the decimal point
  Comma,           // "," in a number section: grouping or scaling, decided by its place
  Percent,         // "%": shown, and the value is multiplied by 100
  Exponent,        // E+ E- e+ e-: ch is 'E' or 'e', sign is '+' or '-'
  General,         // "General" inside a section
  Text,            // "@": the text of a text value
  Fraction,        // "?/?", "??/100": the numerator, "/" and the denominator (see FmtSection)
  // Date and time parts.
  Day, Day2, DayAbbr, DayName, ShortDate, LongDate, WeekdayNumber, WeekOfYear,
  Month, Month2, MonthAbbr, MonthName, MonthLetter, Quarter, DayOfYear, Year2, Year4,
  Hour, Hour2, Minute, Minute2, Second, Second2, AmPm, GeneralDate, LongTime,
  ElapsedHours, ElapsedMinutes, ElapsedSeconds,
};

struct FmtToken {
  FmtKind kind = FmtKind::Literal;
  char ch = 0;       // Digit: '0', '#' or '?'; Exponent: 'E' or 'e'
  char sign = 0;     // Exponent: '+' or '-'
  int position = 0;  // Digit in the whole part: its place counted from the right (1 = units)
  std::string text;  // Literal text; AmPm: the spelling ("AM/PM", "am/pm", "A/P", "a/p", "AMPM")
};

struct FmtSection {
  std::vector<FmtToken> tokens;
  bool isDate = false;       // holds date or time parts
  bool empty = true;         // nothing between the semicolons
  bool hasDigits = false;    // any digit placeholder at all
  bool hasText = false;      // an "@" placeholder
  bool twelveHour = false;   // an AM/PM part makes hours 1-12
  // Number layout.
  int intDigits = 0;         // placeholders of the whole part
  bool intAllZero = true;    // the whole part's placeholders are all "0"
  int forcedWidth = 0;       // places from the right up to the leftmost "0" of the whole part
  int decDigits = 0;         // placeholders after the point
  bool grouping = false;     // thousands separators
  int scaleCommas = 0;       // each divides by 1000
  int percents = 0;          // each multiplies by 100
  bool hasExponent = false;
  int expMinDigits = 0;      // "0" placeholders after E
  // Fractions ("# ?/?", "?/8"): the placeholders of the numerator and of the denominator, or
  // a fixed denominator written as digits. Without whole-part placeholders before it the
  // fraction is improper ("5/4").
  bool fraction = false;
  std::string numerator;
  std::string denominator;
  int fixedDenominator = 0;
};

class FormatCode {
 public:
  // Parses any text; what is not a known part becomes a literal, so parsing never fails.
  explicit FormatCode(std::string_view code);

  // The cached parse of a code (per thread).
  static std::shared_ptr<const FormatCode> Get(std::string_view code);

  const std::vector<FmtSection>& Sections() const { return sections_; }

 private:
  std::vector<FmtSection> sections_;
};

}  // namespace tf

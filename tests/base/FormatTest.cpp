/*
 * Tests Format, which renders a number or Variant through a format code. Codes cover the digit
 * placeholders 0, # and ?, grouping and scaling commas, percent, exponents, ;-separated sections,
 * literals, brackets, named formats, date and time codes, and fractions. Check runs a table of
 * value, code and expected text and names each failing pair. IsDateFormatCode decides whether a
 * code is read as a date code.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/DateSerial.h"
#include "base/Format.h"

namespace tf {
namespace {

// One table row holds the value, the format code and the exact text expected, spaces included.
struct Case {
  double value;
  const char* code;
  std::string expected;
};

// EXPECT rather than ASSERT lets every failing row of a table be reported in one run.
void Check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(Format(c->value, c->code), c->expected) << "Format(" << c->value << ", \"" << c->code << "\")";
  }
}

// # drops a zero integer part, so 0 under "#,###" is empty and 0.5 under "#.0000" is ".5000". A
// leading 0 pads to the width of the placeholders, so 5 under "0###" gives 0005. A negative that
// rounds to zero loses its sign.
TEST(Format, NumberCodesTheCommandsUse) {
  // Digits are rounded half away from zero on the 15-digit decimal form, as VB's Format does.
  const Case cases[] = {
      {1234.5, "General", "1234.5"},
      {0.1 + 0.2, "", "0.3"},
      {1234567.891, "#,##0", "1,234,568"},
      {0, "#,##0", "0"},
      {-1234.5, "#,##0", "-1,235"},
      {999.5, "#,##0", "1,000"},
      {-0.4, "#,##0", "0"},
      {1234.565, "#,##0.00", "1,234.57"},
      {2.675, "#,##0.00", "2.68"},
      {-1234.5, "#,##0.00", "-1,234.50"},
      {1.005, "#,##0.00", "1.01"},
      {-0.001, "#,##0.00", "0.00"},
      {3.14159265, "#,##0.0000", "3.1416"},
      {0, "#,###", ""},
      {1234, "#,###", "1,234"},
      {1234.5, "#,###.0000", "1,234.5000"},
      {0.5, "#,###.0000", ".5000"},
      {0, "#,###.00", ".00"},
      {1234567.125, "#,###.00", "1,234,567.13"},
      {0.5, "#.0000", ".5000"},
      {9.99996, "#.0000", "10.0000"},
      {0, "#.0000", ".0000"},
      {123.45678, "#.0000", "123.4568"},
      {0.00005, "#.0000", ".0001"},
      {-0.5, "#.0000", "-.5000"},
      {2.675, "#.00", "2.68"},
      {2.665, "#.00", "2.67"},
      {17.25, "#.00", "17.25"},
      {0.001, "#.00", ".00"},
      {0.30103, "#.00000", ".30103"},
      {0.0123456789, "#.0000000", ".0123457"},
      {0, "#0.00", "0.00"},
      {5.555, "#0.00", "5.56"},
      {0.12345, "#0.0000", "0.1235"},
      {0.5, "##0.00", "0.50"},
      {12.3456, "##0.00", "12.35"},
      {0, "#", ""},
      {0.4, "#", ""},
      {7.5, "#", "8"},
      {6.5, "#", "7"},
      {1234.5, "#", "1235"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.4, "0", "0"},
      {1e-300, "0.00", "0.00"},
      {0.285, "0.00%", "28.50%"},
      {1, "0.00%", "100.00%"},
      {-0.12345, "0.00%", "-12.35%"},
      {5, "0###", "0005"},
      {2005, "0###", "2005"},
      {12345, "0###", "12345"},
      {42, "0#####", "000042"},
      {42, "0############", "0000000000042"},
      {7.25, "#0", "7"},
      {7.26, "#0.0", "7.3"},
  };
  // 2.675 and 1.005 sit just below their ties as doubles, yet they round up, because rounding
  // works on the 15-digit decimal form.
  Check(std::begin(cases), std::end(cases));
}

TEST(Format, VeryLargeAndVerySmall) {
  // Integer digits past the fifteenth significant one come out as zeros, and huge magnitudes are
  // written out in full rather than switched to exponent form.
  const Case cases[] = {
      {1e20, "#,##0", "100,000,000,000,000,000,000"},
      {123456789012345678.0, "0.00", "123456789012346000.00"},
      {1e300, "0", "1" + std::string(300, '0')},
      {1e300, "0.00E+00", "1.00E+300"},
      {1e-300, "0.00E+00", "1.00E-300"},
      {5e-324, "#,##0.00", "0.00"},
      {-1e300, "#,##0.00", "-1" + [] {
         // This builds the 100 groups of ",000" that follow the leading 1 of -1E+300.
         std::string s;
         for (int i = 0; i < 100; ++i) s += ",000";
         return s;
       }() + ".00"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(Format, SectionsLiteralsScalingExponents) {
  // A second section formats negatives without a minus sign, a third formats zero, and an empty
  // section falls back to the first. _ leaves a space the width of the next character, ? pads with
  // a space, and each trailing comma divides by 1000.
  const Case cases[] = {
      {-5, "0.00;(0.00)", "(5.00)"},
      {5, "0.00;(0.00)", "5.00"},
      {0, "0;-0;\\Z\\e\\r\\o", "Zero"},
      {0, "0;-0;\"nil\"", "nil"},
      {-5, "0;;\"nil\"", "-5"},  // an empty section takes the first one
      {0, "0.00;(0.00)", "0.00"},
      {-1234.5, "$#,##0.00", "-$1,234.50"},
      {-1234.5, "Currency", "($1,234.50)"},
      {1234.5, "Currency", "$1,234.50"},
      {1234.5, "Standard", "1,234.50"},
      {0.125, "Fixed", "0.13"},
      {0.5, "Percent", "50.00%"},
      {12345, "Scientific", "1.23E+04"},
      {0, "Yes/No", "No"},
      {-3, "Yes/No", "Yes"},
      {1, "True/False", "True"},
      {0, "On/Off", "Off"},
      {1234.5, "General Number", "1234.5"},
      {1000, "\"USD \"#,##0", "USD 1,000"},
      {3, "0 \"items\"", "3 items"},
      {123456789, "000-00-0000", "123-45-6789"},
      {1234567, "#,##0,", "1,235"},
      {1234567, "0.0,,", "1.2"},
      {-5, "#,##0.00_);(#,##0.00)", "(5.00)"},
      {5, "#,##0.00_);(#,##0.00)", "5.00 "},
      {5, "[Red]0.00", "5.00"},
      {-5, "[Blue]0;[Red]-0", "-5"},
      {1.5, "?.??", "1.5 "},
      {1.5, "0.0#", "1.5"},
      {1.05, "0.0#", "1.05"},
      {1, "#.##", "1."},
      {12345, "0.0E+00", "1.2E+04"},
      {0.00012345, "0.0E+00", "1.2E-04"},
      {0, "0.0E+00", "0.0E+00"},
      {9.96, "0.0E+00", "1.0E+01"},
      {12345, "0.0e-0", "1.2e4"},
      {12345, "##0.0E+0", "12.3E+3"},
      {0.5, ".00", ".50"},
      {12.5, ".00", "12.50"},
      {5, "General;(General)", "5"},
      {-5, "General;(General)", "(5)"},
  };
  // In exponent codes the mantissa is rounded first, so 9.96 under "0.0E+00" becomes 1.0E+01, and
  // 12345 under "##0.0E+0" gives 12.3E+3.
  Check(std::begin(cases), std::end(cases));
}

TEST(Format, DateCodes) {
  const double feb29 = DateSerial(2024, 2, 29);  // a Thursday
  // m right after h or before s means minutes, and n always does. y is the day of the year, w the
  // weekday, ww the week and q the quarter. [h] and [mm] count elapsed time without wrapping, so
  // 0.75 day is 1080 minutes. A number outside the date range prints as a general number.
  const Case cases[] = {
      {feb29, "MM/DD/YYYY", "02/29/2024"},
      {feb29, "mmm", "Feb"},
      {feb29, "mmmm", "February"},
      {feb29, "mmmmm", "F"},
      {feb29, "ddd", "Thu"},
      {feb29, "dddd", "Thursday"},
      {feb29, "d", "29"},
      {feb29, "yyyy", "2024"},
      {feb29, "yy", "24"},
      {feb29, "q", "1"},
      {feb29, "ww", "9"},
      {feb29, "y", "60"},
      {feb29, "w", "5"},
      {feb29, "yyyy-mm-dd", "2024-02-29"},
      {feb29, "\"Q\"q yyyy", "Q1 2024"},
      {45292, "dd-mmm-yy", "01-Jan-24"},
      {45292, "d/m/yy", "1/1/24"},
      {feb29 + 0.75, "h:mm:ss AM/PM", "6:00:00 PM"},
      {feb29 + 0.75, "hh:mm", "18:00"},
      {feb29 + 0.25, "h:mm am/pm", "6:00 am"},
      {feb29 + 0.5, "h A/P", "12 P"},
      {feb29, "h AMPM", "12 AM"},
      {feb29 + TimeSerial(7, 5, 9), "h:m:s", "7:5:9"},
      {feb29 + TimeSerial(7, 5, 9), "mm:ss", "05:09"},
      {feb29 + TimeSerial(7, 5, 9), "hh:nn", "07:05"},
      {1.5, "[h]:mm", "36:00"},
      {0.75, "[mm]", "1080"},
      {feb29, "Long Date", "Thursday, February 29, 2024"},
      {feb29, "Medium Date", "29-Feb-24"},
      {feb29, "Short Date", "2/29/2024"},
      {feb29 + 0.5, "General Date", "2/29/2024 12:00:00 PM"},
      {feb29 + 0.5, "c", "2/29/2024 12:00:00 PM"},
      {feb29, "ddddd", "2/29/2024"},
      {feb29, "dddddd", "Thursday, February 29, 2024"},
      {feb29 + 0.75, "ttttt", "6:00:00 PM"},
      {60, "MM/DD/YYYY", "02/29/1900"},
      {61, "MM/DD/YYYY ddd", "03/01/1900 Thu"},
      {1e300, "yyyy", "1E+300"},  // no date: the number as it is
      {45292, "[$-409]mmm d, yyyy", "Jan 1, 2024"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(Format, Fractions) {
  // A fraction's whole part shows only if the code has one. ? pads the numerator on the left and
  // the denominator on the right, and the count of ? caps the denominator searched, 99 for two and
  // 113 found with three. A fixed denominator leaves the numerator unreduced.
  const Case cases[] = {
      {1.25, "# ?/?", "1 1/4"},
      {1.25, "?/?", "5/4"},           // no whole part: an improper fraction
      {0.5, "# ?/?", " 1/2"},          // "#" shows no zero whole part
      {0.5, "0 ?/?", "0 1/2"},
      {2, "# ?/?", "2    "},           // a whole number: blanks where the fraction goes
      {0, "# ?/?", "0    "},
      {-1.5, "# ?/?", "-1 1/2"},
      {1.0 / 3, "# ?\?/?\?", "  1/3 "},  // "?" pads the numerator before, the denominator after ("?\?": no trigraph)
      {3.14159265358979, "# ?\?/?\?", "3 14/99"},
      {3.14159265358979, "# ??\?/??\?", "3  16/113"},
      {0.99, "# ?/?", "1    "},        // rounds up into the whole part
      {0.5, "# ?/8", " 4/8"},          // a fixed denominator is not reduced
      {0.37, "?\?/100", "37/100"},
      {1234.5, "#,##0 ?/?", "1,234 1/2"},
      {0.75, "# ?/? \"in\"", " 3/4 in"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(Format, TheSpreadsheetCalendarBeforeMarch1900) {
  // Serial 0 is the 0th of January 1900, serial 1 a Sunday and serial 60 the 29th of February
  // 1900, as the spreadsheet counts them (and WEEKDAY and DAY in formulas).
  const Case cases[] = {
      {0, "yyyy-mm-dd", "1900-01-00"},
      {0.5, "yyyy-mm-dd hh:mm", "1900-01-00 12:00"},
      {1, "yyyy-mm-dd dddd", "1900-01-01 Sunday"},
      {2, "ddd", "Mon"},
      {59, "mm/dd ddd", "02/28 Tue"},
      {60, "mm/dd ddd", "02/29 Wed"},
      {61, "mm/dd ddd", "03/01 Thu"},
      {60, "y", "60"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(Format, VariantsOfEveryType) {
  // Under a number code, empty gives nothing, errors give their code, booleans give -1 or 0 and
  // dates give their serial. Under an empty or General code, booleans give True/False. Text is
  // read as a number or date when it can be, and is otherwise passed through or placed at the @ of
  // a fourth section.
  EXPECT_EQ(Format(Variant(), "0.00"), "");
  EXPECT_EQ(Format(Variant::Error(ErrorCode::NA), "0"), "#N/A");
  EXPECT_EQ(Format(Variant(true), "0"), "-1");
  EXPECT_EQ(Format(Variant(true), ""), "True");
  EXPECT_EQ(Format(Variant(false), "General"), "False");
  EXPECT_EQ(Format(Variant::Date(45292), ""), "1/1/2024");
  EXPECT_EQ(Format(Variant::Date(45292.25), "General"), "1/1/2024 6:00:00 AM");
  EXPECT_EQ(Format(Variant::Date(45292), "0.00"), "45292.00");
  EXPECT_EQ(Format(Variant::Currency(12345678), ""), "1234.5678");
  EXPECT_EQ(Format(Variant::Currency(12345678), "#,##0.00"), "1,234.57");
  EXPECT_EQ(Format(Variant(" 1,234.5 "), "#,##0.00"), "1,234.50");
  EXPECT_EQ(Format(Variant("2024-02-29"), "mmm"), "Feb");
  EXPECT_EQ(Format(Variant("abc"), "0.00"), "abc");
  // Text that is not a date passes through unchanged, even under a date code.
  EXPECT_EQ(Format(Variant("abc"), "mmm"), "abc");
  EXPECT_EQ(Format(Variant("abc"), "\"[\"@\"]\""), "[abc]");
  EXPECT_EQ(Format(Variant("abc"), "0;-0;0;\"text: \"@"), "text: abc");
  EXPECT_EQ(Format(Variant("abc"), "0;0;0;\"t:\"@"), "t:abc");
  EXPECT_EQ(Format(Variant("abc"), "0;0;0;\"no text\""), "no text");  // a text section without "@"
  EXPECT_EQ(Format(Variant("abc"), "0;0;0"), "abc");
  EXPECT_EQ(Format(Variant(2.675), "#.00"), "2.68");
}

TEST(Format, RecognisesDateCodes) {
  // Codes with day, month, year, hour, quarter or week letters, or elapsed-time brackets, count as
  // dates, including after a locale prefix.
  for (const char* code : {"MM/DD/YYYY", "mmm", "ddd", "d", "yyyy", "q", "ww", "y", "h:mm", "[h]:mm",
                           "[$-409]d-mmm-yy", "Short Date", "General Date", "m/d/yyyy h:mm AM/PM"}) {
    EXPECT_TRUE(IsDateFormatCode(code)) << code;
  }
  // Letters inside quotes, in General or colour names, and the exponent E do not make a code a
  // date code.
  for (const char* code : {"", "General", "General Number", "#,##0.00", "0.00%", "Standard", "Currency", "@",
                           "\"day\" 0", "0.00E+00", "Yes/No", "[Red]0.00"}) {
    EXPECT_FALSE(IsDateFormatCode(code)) << code;
  }
}

}  // namespace
}  // namespace tf

#include <gtest/gtest.h>

#include <cmath>

#include "base/Convert.h"
#include "base/DateSerial.h"

namespace tf {
namespace {

TEST(Convert, ParseNumberReadsTextAsVbDoes) {
  struct Case {
    const char* text;
    double value;
  } good[] = {
      {"12", 12},          {" 12 ", 12},        {"-12", -12},        {"+12", 12},       {"12-", -12},
      {"12 -", -12},       {"- 12", -12},       {"1,234.50", 1234.5}, {"1,2,3", 123},   {"$1,000", 1000},
      {"-$5", -5},         {"$-5", -5},         {"(100)", -100},     {"($1,234.5)", -1234.5},
      {".5", 0.5},         {"5.", 5},           {"1E3", 1000},       {"1.5e-3", 0.0015}, {"2D2", 200},
      {"&HFF", 255},       {"&o17", 15},        {"\t7\n", 7},        {"0", 0},          {"-0", 0},
      {"00012", 12},
  };
  for (const auto& c : good) {
    // Accepted forms include a sign before or after the digits or the currency sign, and
    // parentheses for a negative. Thousands commas may sit anywhere in the integer part, D works
    // as an exponent letter, and &H and &O prefixes mark hexadecimal and octal.
    const auto v = ParseNumber(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
  // Negative zero comes back as plain zero, with its sign bit cleared.
  EXPECT_FALSE(std::signbit(*ParseNumber("-0")));
  for (const char* bad : {"", "   ", "abc", "12abc", "1 000", "1.2.3", "-", ".", "$", "(-5)", "1E", "1E+",
                          "5%", ",5", "--5", "5--", "-5-", "1E999", "&H", "&HFG", "&H123456789", "True",
                          "0x10", "inf", "nan", "1/2"}) {
    // These all fail: spaces inside the digits, a second point, a sign inside parentheses, a lone
    // sign, point or currency sign, and a dangling exponent. So do an exponent past the double
    // range, a nine-digit hexadecimal literal, and C-style or named numbers.
    EXPECT_FALSE(ParseNumber(bad)) << bad;
  }
}

TEST(Convert, LeadingNumberIsVal) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"12abc", 12}, {" 1 2 3", 123}, {"1,234", 1}, {".", 0},   {"abc", 0},   {"", 0},
               {"-3.5x", -3.5}, {"1e3", 1000}, {"1e", 1},    {"&HFF", 255}, {"0.5000", 0.5}, {"10.0000", 10},
               {".5000", 0.5}};
  // LeadingNumber skips spaces between digits and stops at the first other character, so " 1 2 3"
  // gives 123 and "1,234" gives 1. A dangling "1e" keeps 1, and text with no digits gives 0.
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(Convert, IsNumericAndToDoubleByType) {
  struct Case {
    Variant value;
    bool numeric;
    std::optional<double> number;
  } cases[] = {
      {Variant(), true, 0.0},
      {Variant(2.5), true, 2.5},
      {Variant::Currency(12345), true, 1.2345},
      {Variant(true), true, -1.0},
      {Variant(false), true, 0.0},
      {Variant(" 1,000 "), true, 1000.0},
      {Variant("abc"), false, std::nullopt},
      {Variant(""), false, std::nullopt},
      {Variant::Date(45292), false, 45292.0},  // not IsNumeric, yet CDbl gives the serial
      {Variant::Error(ErrorCode::NA), false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumeric(c.value), c.numeric) << c.value.TypeName();
    EXPECT_EQ(ToDouble(c.value), c.number) << c.value.TypeName();
  }
}

TEST(Convert, GeneralNumberText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-1234.5, "-1234.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {100, "100"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1.23456789012346E+15"},
      {1e15, "1E+15"},
      {1e20, "1E+20"},
      {-1e20, "-1E+20"},
      {1e300, "1E+300"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.5e-7, "1.5E-07"},
      {1.23456e-10, "1.23456E-10"},
      {5e-324, "4.94065645841247E-324"},
      {2.675, "2.675"},
  };
  // Numbers are rounded to 15 significant digits with trailing zeros dropped, so 0.1+0.2 prints as
  // 0.3. From 1E+15 up, or below 0.0001, the exponent form with a sign and at least two digits is
  // used.
  for (const auto& c : cases) EXPECT_EQ(GeneralNumberText(c.value), c.text) << c.text;
}

TEST(Convert, DecimalsOfTheGeneralForm) {
  struct Case {
    double value;
    int decimals;
  } cases[] = {{1.5, 1},    {2.25, 2},   {1.125, 3}, {100, 0}, {-0.5, 1}, {0.1 + 0.2, 1},
               {1.5e-7, 8}, {1e20, 0},   {1.5e15, 0}, {0, 0},  {123.456789, 6}};
  // DecimalsOf counts the digits after the point in the general text, so 1.5e-7, which is
  // 0.00000015, gives 8, and 1e20 gives 0.
  for (const auto& c : cases) EXPECT_EQ(DecimalsOf(c.value), c.decimals) << c.value;
}

TEST(Convert, ToTextAndDisplayText) {
  EXPECT_EQ(ToText(Variant()), "");
  EXPECT_EQ(ToText(Variant(2.5)), "2.5");
  EXPECT_EQ(ToText(Variant::Currency(15000)), "1.5");
  // A double becomes currency rounded to four decimals, so -1234.56789 keeps -1234.5679.
  EXPECT_EQ(ToText(Variant::CurrencyFromDouble(-1234.56789)), "-1234.5679");
  // INT64_MIN has no positive int64 counterpart, yet its text must still carry every digit.
  EXPECT_EQ(ToText(Variant::Currency(INT64_MIN)), "-922337203685477.5808");
  EXPECT_EQ(ToText(Variant::Date(45292.5)), "1/1/2024 12:00:00 PM");
  EXPECT_EQ(ToText(Variant(true)), "True");
  EXPECT_EQ(ToText(Variant("x")), "x");
  // An error has no ToText form, so the result is empty; DisplayText shows the error code instead.
  EXPECT_FALSE(ToText(Variant::Error(ErrorCode::Div0)));
  EXPECT_EQ(DisplayText(Variant::Error(ErrorCode::Div0)), "#DIV/0!");
  EXPECT_EQ(DisplayText(Variant(false)), "False");
}

TEST(Convert, ToDateSerialFromText) {
  const double jan5 = DateSerial(2024, 1, 5);
  struct Case {
    const char* text;
    double serial;
  } good[] = {
      {"2024-01-05", jan5},
      {"2024/1/5", jan5},
      {"2024-01-05T18:00", jan5 + 0.75},
      {"2024-01-05 18:00:00", jan5 + 0.75},
      {"1/5/2024", jan5},
      {"01/05/24", jan5},
      {"1-5-2024", jan5},
      {"1/5/2024 6:00 PM", jan5 + 0.75},
      {"1/5/2024 12:00 AM", jan5},
      {"1/5/2024 12:30:00 PM", jan5 + TimeSerial(12, 30, 0)},
      {"Jan 5, 2024", jan5},
      {"January 5 2024", jan5},
      {"Friday, January 5, 2024", jan5},
      {"5 January 2024", jan5},
      {"5-Jan-2024", jan5},
      {"05-Jan-24", jan5},
      {"Sept 5, 2024", DateSerial(2024, 9, 5)},
      {"January 2024", DateSerial(2024, 1, 1)},
      {"1/1/30", DateSerial(1930, 1, 1)},
      {"12/31/29", DateSerial(2029, 12, 31)},
      {"2/29/1900", 60},
      {"2/29/2024", DateSerial(2024, 2, 29)},
      {"13:45", TimeSerial(13, 45, 0)},
      {"1:45 PM", TimeSerial(13, 45, 0)},
      {"3 PM", TimeSerial(15, 0, 0)},
      {"  1/5/2024  ", jan5},
      // names in any case, and the longest ones
      {"WEDNESDAY, SEPTEMBER 5, 2024", DateSerial(2024, 9, 5)},
      {"jAN 5 2024 1:45 pm", jan5 + TimeSerial(13, 45, 0)},
  };
  for (const auto& c : good) {
    // Accepted spellings include ISO order with - or /, US month/day/year, and month names full,
    // abbreviated or "Sept" on either side of the day, with an optional weekday. Times may appear
    // with or without AM/PM, and a time alone gives a fraction of a day. A two-digit year of 29
    // gives 2029 and 30 gives 1930.
    const auto v = ToDateSerial(Variant(c.text));
    ASSERT_TRUE(v) << c.text;
    EXPECT_NEAR(*v, c.serial, 1e-9) << c.text;
  }
  for (const char* bad : {"", "abc", "45000", "2024", "2/30/2024", "2/29/2023", "13/1/2024", "0/1/2024",
                          "1/5/2024 25:00", "1/5/2024 13:00 PM", "1/5/2024 10:61", "2024-01-05Z", "Foo 5, 2024",
                          "1.5.2024", "1/5", "1/5/024", "99/99/9999", "12/31/99999", "Septembers 5, 2024",
                          "Septemberxyz 5, 2024", "Wednesdays, Jan 5, 2024"}) {
    // These are refused: bare numbers, impossible days such as 2/30 or 2/29/2023, hour 25, minute
    // 61 and PM after a 24-hour time. So are a trailing zone letter, dots as separators, a missing
    // or three-digit year, and words that only begin with a month or weekday name.
    EXPECT_FALSE(ToDateSerial(Variant(bad))) << bad;
  }
}

TEST(Convert, ToDateSerialFromOtherTypes) {
  // Non-text types convert by value: empty is 0, a double is taken as a serial and True is -1.
  // Magnitudes outside the calendar, NaN and errors give no date.
  EXPECT_EQ(ToDateSerial(Variant()), 0.0);
  EXPECT_EQ(ToDateSerial(Variant(45292.25)), 45292.25);
  EXPECT_EQ(ToDateSerial(Variant::Date(61)), 61.0);
  EXPECT_EQ(ToDateSerial(Variant(true)), -1.0);
  EXPECT_FALSE(ToDateSerial(Variant(1e300)));  // beyond 9999-12-31
  EXPECT_FALSE(ToDateSerial(Variant(-1e7)));   // before the year 100
  EXPECT_FALSE(ToDateSerial(Variant(NAN)));
  EXPECT_FALSE(ToDateSerial(Variant::Error(ErrorCode::Value)));
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

TEST(Convert, CurrencyFromDoubleRoundsAndRefusesOverflow) {
  // CurrencyFromDouble rounds to four decimals half to even, so 1.00005 goes down to 10000 and
  // 1.00015 up to 10002, while 2.675 lands on 26750. Overflow and NaN give an error Variant.
  EXPECT_EQ(Variant::CurrencyFromDouble(1.00005).CurrencyScaled(), 10000);  // half to even
  EXPECT_EQ(Variant::CurrencyFromDouble(1.00015).CurrencyScaled(), 10002);
  EXPECT_EQ(Variant::CurrencyFromDouble(2.675).CurrencyScaled(), 26750);
  EXPECT_TRUE(Variant::CurrencyFromDouble(1e300).IsError());
  EXPECT_TRUE(Variant::CurrencyFromDouble(NAN).IsError());
}

}  // namespace
}  // namespace tf

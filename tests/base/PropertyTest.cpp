// Properties checked over many generated values: round trips between the text and number
// forms, the consistency of the value order that sorting relies on, and that no input makes a
// parser or the format engine misbehave (the sanitizers watch these runs).

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/Address.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace tf {
namespace {

// Every day from 1800 to 2200 must survive SplitSerial and DateSerial. From serial 1 on, it must
// also read back from its general date text and from its yyyy-mm-dd form.
TEST(Properties, EveryDayRoundTripsThroughPartsAndText) {
  for (int serial = DateSerial(1800, 1, 1); serial <= DateSerial(2200, 12, 31); ++serial) {
    const DateParts p = SplitSerial(serial);
    ASSERT_EQ(DateSerial(p.year, p.month, p.day), serial) << serial;
    if (serial >= 1) {
      const auto back = ToDateSerial(Variant(GeneralDateText(serial)));
      ASSERT_TRUE(back) << serial;
      ASSERT_EQ(*back, serial) << GeneralDateText(serial);
      ASSERT_EQ(ToDateSerial(Variant(Format(static_cast<double>(serial), "yyyy-mm-dd"))), serial);
    }
    // Weekdays follow each other, except around the fictitious 1900-02-29, which shares
    // Wednesday with the real February 28 before it.
    if (serial > 1 && serial != 60 && serial != 61) {
      // Weekday runs from 1 to 7, so the next day is the previous one plus one, with % 7 wrapping
      // 7 back to 1.
      ASSERT_EQ(Weekday(serial), Weekday(serial - 1) % 7 + 1) << serial;
    }
  }
}

TEST(Properties, GeneralNumberTextReadsBackAsTheSameNumber) {
  // Fixed seeds give every run the same values, so a failure repeats.
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-320, 300);
  for (int i = 0; i < 20000; ++i) {
    // Exponents down to -320 reach subnormal magnitudes.
    const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
    if (!std::isfinite(x)) continue;
    const std::string text = GeneralNumberText(x);
    const auto back = ParseNumber(text);
    ASSERT_TRUE(back) << text;
    // Printing the parsed text again must give the identical text, so the 15-digit form is a fixed
    // point.
    ASSERT_EQ(GeneralNumberText(*back), text);
    // Fifteen digits keep the value to within a part in 10^14.
    if (std::fabs(x) > 1e-300) {
      ASSERT_LE(std::fabs(*back - x), std::fabs(x) * 1e-14) << text;
    }
  }
}

TEST(Properties, RoundingModesDifferOnlyAtTies) {
  std::mt19937_64 rng(2);
  std::uniform_int_distribution<long long> cents(-10000000, 10000000);
  for (int i = 0; i < 20000; ++i) {
    const long long thousandths = cents(rng);
    // Values are whole thousandths, so a tie at two decimals is exactly a last digit of 5; for
    // example, 12345 thousandths is 12.345.
    const double x = static_cast<double>(thousandths) / 1000.0;  // three decimals
    const double even = RoundHalfEven(x, 2);
    const double away = RoundHalfAwayFromZero(x, 2);
    if (std::llabs(thousandths) % 10 != 5) {
      ASSERT_EQ(even, away) << x;
    } else {
      // At a tie, 12.345 gives 12.35 away from zero and 12.34 to even.
      ASSERT_GT(std::fabs(away), std::fabs(x)) << x;  // away from zero
      // Half to even keeps an even last digit.
      ASSERT_EQ(std::llabs(std::llround(even * 100)) % 2, 0) << x;
    }
    // Half to even never moves x by more than half a cent, and the 1e-9 factor allows for the
    // binary error in x.
    ASSERT_LE(std::fabs(even - x), 0.005 * (1 + 1e-9)) << x;
    // Format shows what RoundHalfAwayFromZero computes.
    ASSERT_EQ(Format(away, "0.00"), Format(x, "0.00")) << x;
  }
}

TEST(Properties, ValueOrderIsAStrictWeakOrder) {
  // The test checks reflexivity, antisymmetry and transitivity of both order and equality over
  // every triple, which std::sort needs. The pool mixes every type with NaN, case variants,
  // accented letters and a lone high byte.
  std::mt19937 rng(3);
  std::vector<Variant> pool = {Variant(),          Variant(0),        Variant(-1),      Variant(true),
                               Variant(false),     Variant(NAN),      Variant(1e300),   Variant::Date(45292),
                               Variant::Currency(10000), Variant(""),  Variant("a"),     Variant("A"),
                               Variant("b"),       Variant("É"),      Variant("é"),     Variant("_"),
                               Variant("10"),      Variant::Error(ErrorCode::NA), Variant::Error(ErrorCode::Div0),
                               Variant(1),         Variant(" a"),     Variant("ß"),     Variant("\xff")};
  for (const Variant& a : pool) {
    EXPECT_EQ(CompareValues(a, a), 0) << a.TypeName();
    for (const Variant& b : pool) {
      EXPECT_EQ(CompareValues(a, b), -CompareValues(b, a));
      for (const Variant& c : pool) {
        const int ab = CompareValues(a, b);
        const int bc = CompareValues(b, c);
        const int ac = CompareValues(a, c);
        if (ab <= 0 && bc <= 0) {
          EXPECT_LE(ac, 0) << DisplayText(a) << " " << DisplayText(b) << " " << DisplayText(c);
        }
        if (ab == 0 && bc == 0) {
          EXPECT_EQ(ac, 0);
        }
      }
    }
  }
}

TEST(Properties, AddressesRoundTrip) {
  std::mt19937 rng(4);
  for (int i = 0; i < 5000; ++i) {
    // Rows and columns are drawn from 1 up to kMaxRows and kMaxCols.
    const std::int32_t r1 = static_cast<std::int32_t>(rng() % kMaxRows) + 1;
    const std::int32_t r2 = static_cast<std::int32_t>(rng() % kMaxRows) + 1;
    const std::int32_t c1 = static_cast<std::int32_t>(rng() % kMaxCols) + 1;
    const std::int32_t c2 = static_cast<std::int32_t>(rng() % kMaxCols) + 1;
    // The corners may come in either order, and the parsed range must come back as the top-left
    // and bottom-right corners.
    const auto parsed = ParseA1(RangeAddress(r1, c1, r2, c2, i % 2 == 0));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->first.row, std::min(r1, r2));
    ASSERT_EQ(parsed->last.row, std::max(r1, r2));
    ASSERT_EQ(parsed->first.col, std::min(c1, c2));
    ASSERT_EQ(parsed->last.col, std::max(c1, c2));
    ASSERT_EQ(ColumnFromLetters(ColumnLetters(c1)), c1);
  }
}

std::string RandomText(std::mt19937& rng, std::string_view alphabet, std::size_t maxLen) {
  std::string s;
  // The length is drawn from 0 to maxLen inclusive, so empty strings occur.
  const std::size_t len = rng() % (maxLen + 1);
  for (std::size_t i = 0; i < len; ++i) s.push_back(alphabet[rng() % alphabet.size()]);
  return s;
}

TEST(Properties, ArbitraryInputNeverBreaksTheParsers) {
  std::mt19937 rng(5);
  // Six rounds in seven draw from characters each parser expects, so inputs get deep into the
  // grammar; the seventh uses every byte value.
  const std::string_view numberChars = "0123456789.,+-$()eEdD &HhOo\t";
  const std::string_view dateChars = "0123456789/-:., TtAPMapmJanFebSeptDecMonday";
  const std::string_view codeChars = "0#?.,%E+-e;\"\\[]*_@dmyhnsqwcAM/PtGeneral$ ()";
  const std::string_view refChars = "AZaz$019:!'R C";
  std::string everything;
  // The loop starts at 1, so the text never holds a NUL byte.
  for (int b = 1; b < 256; ++b) everything.push_back(static_cast<char>(b));
  const double values[] = {0, -0.0, 1, -1, 0.5, 2.675, 9.99996, 1e300, -1e300, 1e-300, 5e-324, 45292.75,
                           -657435, 2958465.9, 1e15, 123456.789, NAN, INFINITY, -INFINITY};
  for (int i = 0; i < 20000; ++i) {
    const std::string n = RandomText(rng, i % 7 ? numberChars : everything, 16);
    const auto num = ParseNumber(n);
    if (num) {
      // Whatever ParseNumber accepts must be finite.
      ASSERT_TRUE(std::isfinite(*num)) << n;
    }
    (void)LeadingNumber(n);
    const std::string d = RandomText(rng, i % 7 ? dateChars : everything, 24);
    const auto date = ToDateSerial(Variant(d));
    if (date) {
      ASSERT_TRUE(std::isfinite(*date)) << d;
      (void)GeneralDateText(*date);
    }
    const std::string code = RandomText(rng, i % 7 ? codeChars : everything, 20);
    // Each round sends two values, possibly NaN or infinite, through the random code.
    for (double v : {values[rng() % std::size(values)], values[rng() % std::size(values)]}) {
      (void)Format(v, code);
    }
    (void)Format(Variant(d), code);
    (void)IsDateFormatCode(code);
    const std::string ref = RandomText(rng, i % 7 ? refChars : everything, 14);
    (void)ParseA1(ref);
    (void)ParseR1C1(ref);
    (void)QuoteSheetName(ref);
    const std::string u = RandomText(rng, everything, 12);
    // CompareNoCase and EqualsNoCase must agree on whether the upper and lower forms match,
    // whatever bytes u holds.
    ASSERT_EQ(CompareNoCase(ToUpper(u), ToLower(u)) == 0, EqualsNoCase(ToLower(u), ToUpper(u)));
    (void)MidChars(u, rng() % 14, rng() % 14);
    (void)RightChars(u, rng() % 14);
  }
}

}  // namespace
}  // namespace tf

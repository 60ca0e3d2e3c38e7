// The numbers of cells as read from their text: the common plain form is read on a quick path,
// which must give the very double the general reader gives, bit for bit.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <optional>
#include <cstdint>
#include <string>

#include "base/RandomGenerator.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {
namespace {

// The double from_chars reads from the whole text, or nullopt.
std::optional<double> Reference(const std::string& text) {
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars must use up the whole text: for "12a" it stops at 'a' with no error, so a partial
  // read counts as no number rather than as 12.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// Each case gives the outcome ParseCellNumber must report, and the value is checked only when that
// outcome is Ok. The list covers forms the quick path cannot take (exponents, surrounding blanks,
// a leading plus, a bare point), so those must still match the general reader.
TEST(CellNumberTextTest, ReadsEachFormAsTheGeneralReaderDoes) {
  struct Case {
    std::string text;
    CellNumber read;
    double value;
  };
  // "1e-400" underflows to 0 and still counts as Ok. "1e309" is past the largest double and gives
  // TooLarge, so overflow and underflow are told apart.
  const Case cases[] = {
      {"12", CellNumber::Ok, 12.0},
      {"-0", CellNumber::Ok, -0.0},
      {"0.1", CellNumber::Ok, 0.1},
      {"88905.63", CellNumber::Ok, 88905.63},
      {"-448.7", CellNumber::Ok, -448.7},
      {"00012.50", CellNumber::Ok, 12.5},
      {"123456789012345", CellNumber::Ok, 123456789012345.0},
      {"9007199254740993", CellNumber::Ok, 9007199254740992.0},  // 16 digits: rounded as from_chars rounds
      {"0.0000000000000000000001", CellNumber::Ok, 1e-22},
      {"0.30000000000000004", CellNumber::Ok, 0.30000000000000004},
      {"1e5", CellNumber::Ok, 1e5},
      {" 12 ", CellNumber::Ok, 12.0},
      {"+3", CellNumber::Ok, 3.0},
      {".5", CellNumber::Ok, 0.5},
      {"5.", CellNumber::Ok, 5.0},
      {"1e-400", CellNumber::Ok, 0.0},
      {"1e309", CellNumber::TooLarge, 0.0},
      {"", CellNumber::NotANumber, 0.0},
      {"-", CellNumber::NotANumber, 0.0},
      {"1.2.3", CellNumber::NotANumber, 0.0},
      {"12a", CellNumber::NotANumber, 0.0},
      {"INF", CellNumber::NotANumber, 0.0},
      {"--1", CellNumber::NotANumber, 0.0},
  };
  for (const Case& c : cases) {
    double v = 0.0;
    EXPECT_EQ(ParseCellNumber(c.text, v), c.read) << c.text;
    if (c.read == CellNumber::Ok) {
      // The bit patterns are compared, not the doubles, because -0.0 == 0.0 as doubles. This way
      // "-0" must come back with its sign bit set, and a result one unit off in the last place
      // fails.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << c.text;
    }
  }
}

TEST(CellNumberTextTest, PlainDecimalsMatchFromCharsBitForBit) {
  // A fixed seed makes every run try the same 200000 texts, so a failure can be repeated from the
  // printed text.
  RandomGenerator random(20261213);
  for (int i = 0; i < 200000; ++i) {
    std::string text = random.NextInteger(0, 3) == 0 ? "-" : "";
    // There is always at least one whole digit, so no text starts with a point. With no fraction
    // digits no point is written, which also produces plain integers.
    const auto whole = random.NextInteger(1, 17), fraction = random.NextInteger(0, 12);
    for (std::int64_t d = 0; d < whole; ++d) text += static_cast<char>('0' + random.NextInteger(0, 9));
    if (fraction > 0) text += '.';
    for (std::int64_t d = 0; d < fraction; ++d) text += static_cast<char>('0' + random.NextInteger(0, 9));
    const auto expected = Reference(text);
    // Every generated text is a plain decimal the reference must read. ASSERT stops at the first
    // mismatch instead of reporting thousands.
    ASSERT_TRUE(expected.has_value()) << text;
    double v = 0.0;
    ASSERT_EQ(ParseCellNumber(text, v), CellNumber::Ok) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(*expected)) << text;
  }
}

// "9223372036854775808" is one past INT64_MAX and must be refused rather than wrap. "1.5" and
// "12x" fail because the whole text must be a whole number.
TEST(CellNumberTextTest, ReadsWholeNumbers) {
  const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
      {"0", 0}, {"5003", 5003}, {"999999999999999999", 999999999999999999}, {"9223372036854775807", INT64_MAX},
      {" 7 ", 7}, {"+7", 7}, {"-7", -7}, {"9223372036854775808", std::nullopt}, {"", std::nullopt}, {"1.5", std::nullopt},
      {"12x", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    // v starts at -1, so the "0" case proves a successful parse really wrote v.
    std::int64_t v = -1;
    EXPECT_EQ(ParseInt(text, v), expected.has_value()) << text;
    if (expected) {
      EXPECT_EQ(v, *expected) << text;
    }
  }
}

}  // namespace
}  // namespace tf::embedded::io

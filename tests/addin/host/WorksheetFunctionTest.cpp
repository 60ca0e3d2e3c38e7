// MEDIAN and MODE as the host's worksheet functions compute them over value blocks.

#include <gtest/gtest.h>

#include <cmath>

#include "addin/host/HostError.h"
#include "addin/host/WorksheetFunction.h"

namespace tf::host {
namespace {

// Builds an n-by-1 block, with 1-based row i holding the i-th value.
Block Column(std::initializer_list<Variant> values) {
  Block b(static_cast<std::int32_t>(values.size()), 1);
  std::int32_t i = 1;
  for (const Variant& v : values) b(i++, 1) = v;
  return b;
}

struct Case {
  const char* name;
  Block values;
  double median;  // NAN: fails
  double mode;    // NAN: fails
};

TEST(WorksheetFunction, MedianAndMode) {
  // Traced: in the ignored case only 5, 1 and 1 count, so the median and the mode are both 1. In
  // the tie case 1, 2, 2, 1 sorts to 1, 1, 2, 2, so the median is 1.5; both values occur twice and
  // 1 comes first.
  const Case cases[] = {
      {"odd count", Column({3.0, 1.0, 2.0}), 2.0, NAN},
      {"even count averages the middle two", Column({4.0, 1.0, 3.0, 2.0}), 2.5, NAN},
      {"text, booleans and blanks are ignored",
       Column({Variant(5.0), Variant("7"), Variant(true), Variant(), Variant(1.0), Variant(1.0)}), 1.0, 1.0},
      {"dates count by serial", Column({Variant::Date(10.0), Variant(20.0), Variant(20.0)}), 20.0, 20.0},
      {"ties go to the first value to occur", Column({1.0, 2.0, 2.0, 1.0}), 1.5, 1.0},
      {"most frequent wins", Column({3.0, 1.0, 1.0, 3.0, 3.0}), 3.0, 3.0},
      {"no numbers", Column({Variant("a"), Variant()}), NAN, NAN},
      {"an error value fails both", Column({Variant(1.0), Variant(1.0), Variant::Error(ErrorCode::NA)}), NAN, NAN},
  };
  const WorksheetFunction f;
  for (const Case& c : cases) {
    // NAN never equals itself, so isnan is used to choose the throw check.
    if (std::isnan(c.median)) {
      EXPECT_THROW(f.Median(c.values), HostError) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(f.Median(c.values), c.median) << c.name;
    }
    if (std::isnan(c.mode)) {
      EXPECT_THROW(f.Mode(c.values), HostError) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(f.Mode(c.values), c.mode) << c.name;
    }
  }
}

TEST(WorksheetFunction, ModeWithoutRepeatNamesNotAvailable) {
  try {
    WorksheetFunction().Mode(Column({1.0, 2.0, 3.0}));
    FAIL() << "MODE of distinct values must fail";
  } catch (const HostError& e) {
    // The failure is a HostError with number 1004 and a message that contains "#N/A".
    EXPECT_EQ(e.Number(), 1004);
    EXPECT_NE(std::string(e.what()).find("#N/A"), std::string::npos);
  }
}

}  // namespace
}  // namespace tf::host

/*
 * Tests CompareValues, the three-way order used to sort cell values, along with ValuesEqual and
 * VariantAdd, the summing rule. Numbers, dates, currency, booleans and empty cells share one
 * numeric scale, text sorts after them and errors come last. Text compares without regard to case,
 * and the optional third argument normalises text first. Each table row is also checked with its
 * operands swapped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/Compare.h"

namespace tf {
namespace {

TEST(Compare, NumbersBeforeTextEmptyAsZero) {
  std::vector<Variant> values = {Variant(10), Variant(), Variant("abc"), Variant(-5)};
  // stable_sort needs a strict less-than, so the three-way result is reduced to < 0. The empty
  // cell counts as zero and lands between -5 and 10.
  std::stable_sort(values.begin(), values.end(),
                   [](const Variant& a, const Variant& b) { return CompareValues(a, b) < 0; });
  EXPECT_EQ(values[0], Variant(-5));
  EXPECT_TRUE(values[1].IsEmpty());
  EXPECT_EQ(values[2], Variant(10));
  EXPECT_EQ(values[3], Variant("abc"));
}

TEST(Compare, ValueComparisonTable) {
  struct Case {
    Variant a;
    Variant b;
    int expected;
  } cases[] = {
      {Variant("apple"), Variant("APPLE"), 0},
      {Variant("Apple"), Variant("banana"), -1},
      {Variant::Date(45292), Variant(45292), 0},  // a date compares by its serial
      {Variant::Date(45292), Variant(45293.5), -1},
      {Variant(), Variant(0), 0},
      {Variant(), Variant(""), -1},  // an empty cell is a number, empty text is text
      {Variant(true), Variant(0), -1},  // True is -1
      {Variant(false), Variant(), 0},
      {Variant::Currency(15000), Variant(1.5), 0},
      {Variant::Currency(15000), Variant::Currency(15001), -1},
      {Variant(1e300), Variant("0"), -1},  // numeric text is still text here
      {Variant("zzz"), Variant::Error(ErrorCode::NA), -1},
      {Variant::Error(ErrorCode::NA), Variant::Error(ErrorCode::NA), 0},
      {Variant::Error(ErrorCode::Div0), Variant::Error(ErrorCode::NA), -1},
      {Variant(), Variant::Error(ErrorCode::Null), -1},
  };
  for (const auto& c : cases) {
    // CompareValues must return exactly -1, 0 or 1, and the negated value when the operands are
    // swapped.
    EXPECT_EQ(CompareValues(c.a, c.b), c.expected) << c.a.TypeName() << " vs " << c.b.TypeName();
    EXPECT_EQ(CompareValues(c.b, c.a), -c.expected) << c.b.TypeName() << " vs " << c.a.TypeName();
    EXPECT_EQ(ValuesEqual(c.a, c.b), c.expected == 0);
  }
}

TEST(Compare, NormalisedText) {
  // With normalising on, one leading apostrophe and the surrounding spaces are dropped and case is
  // ignored, so "'  apple " equals "APPLE".
  EXPECT_EQ(CompareValues(Variant("'  apple "), Variant("APPLE"), true), 0);
  EXPECT_NE(CompareValues(Variant("'  apple "), Variant("APPLE"), false), 0);
  EXPECT_EQ(CompareValues(Variant("''x"), Variant("x"), true), -1);  // only one apostrophe goes
  EXPECT_EQ(CompareValues(Variant(5), Variant("'a"), true), -1);
  // Letters compare in their upper-case form, so "Ab" reads as "AB". Underscore follows 'A' in
  // ASCII, giving 1; in lower case it would precede 'a'.
  EXPECT_EQ(CompareValues(Variant("_a"), Variant("Ab"), true), 1);  // upper-case order
}

TEST(Compare, VariantAddition) {
  struct Case {
    Variant sum;
    Variant value;
    Variant expected;
  } cases[] = {
      {Variant(), Variant(), Variant()},
      {Variant(), Variant(5), Variant(5.0)},
      {Variant(2), Variant(), Variant(2)},
      {Variant(2), Variant("3"), Variant(5.0)},
      {Variant(2), Variant(" 1,000 "), Variant(1002.0)},
      {Variant(2), Variant("abc"), Variant(2)},
      {Variant(2), Variant::Error(ErrorCode::NA), Variant(2)},
      {Variant(2), Variant(true), Variant(1.0)},
      {Variant(2), Variant::Date(45292), Variant(45294.0)},
      {Variant(), Variant::Currency(15000), Variant::Currency(15000)},
      {Variant::Currency(1), Variant::Currency(2), Variant::Currency(3)},
      {Variant::Currency(INT64_MAX), Variant::Currency(1), Variant(static_cast<double>(INT64_MAX) / 10000 + 0.0001)},
      {Variant(0.5), Variant::Currency(10000), Variant(1.5)},
      {Variant("abc"), Variant(4), Variant(4.0)},
  };
  for (const auto& c : cases) {
    // An empty or text sum counts as no total yet, so the value's numeric form takes over.
    // Non-numeric text, errors and empties leave an existing sum as it is. Currency overflow falls
    // back to a double. For example, 2 + True gives 1.0, because True is -1.
    const Variant r = VariantAdd(c.sum, c.value);
    EXPECT_EQ(r, c.expected) << c.sum.TypeName() << " + " << c.value.TypeName() << " gave " << r.TypeName() << " "
                             << r.Number();
  }
}

}  // namespace
}  // namespace tf

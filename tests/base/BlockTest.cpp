/*
 * Tests Block, a grid of Variant cells addressed from (1,1), and Variant's type names, exact
 * equality and error-code text. Resizing keeps the cells both shapes share, and a zero or negative
 * size leaves an empty block with no cells.
 */
#include <gtest/gtest.h>

#include "base/Block.h"

namespace tf {
namespace {

TEST(Block, ResizeKeepsTheOverlap) {
  Block b(2, 3);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) b(r, c) = Variant(r * 10 + c);
  // Going from 2x3 to 3x2 keeps the 2x2 overlap, so (2,2) still holds 22 while the new row 3
  // starts out empty.
  b.Resize(3, 2);
  EXPECT_EQ(b.Rows(), 3);
  EXPECT_EQ(b.Cols(), 2);
  EXPECT_EQ(b(1, 1), Variant(11));
  EXPECT_EQ(b(2, 2), Variant(22));
  EXPECT_TRUE(b(3, 1).IsEmpty());
  b.Resize(0, 5);
  EXPECT_TRUE(b.IsEmpty());
}

TEST(Block, NegativeSizesGiveAnEmptyBlock) {
  Block b(-1, 5);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.Rows(), 0);
  EXPECT_TRUE(b.Cells().empty());
  Block c(2, 2);
  c.Resize(-3, 2);
  EXPECT_TRUE(c.IsEmpty());
}

TEST(Variant, TypeNamesAndIdentity) {
  struct Case {
    Variant v;
    const char* name;
  } cases[] = {{Variant(), "Empty"},         {Variant(1.5), "Double"},
               {Variant::Currency(1), "Currency"}, {Variant::Date(45292), "Date"},
               {Variant("x"), "String"},     {Variant(true), "Boolean"},
               {Variant::Error(ErrorCode::Ref), "Error"}};
  for (const auto& c : cases) EXPECT_STREQ(c.v.TypeName(), c.name);
  // Equality compares the type as well as the value, so a double and a date of the same magnitude
  // differ.
  EXPECT_NE(Variant(1.0), Variant::Date(1.0));  // same magnitude, different type
  EXPECT_NE(Variant("a"), Variant("A"));        // identity is exact
  ErrorCode code{};
  // ParseErrorText ignores letter case but not surrounding spaces: "#n/a" gives NA, while "#N/A "
  // with a trailing space fails.
  EXPECT_TRUE(ParseErrorText("#n/a", code));
  EXPECT_EQ(code, ErrorCode::NA);
  EXPECT_FALSE(ParseErrorText("#N/A ", code));
  EXPECT_EQ(ErrorText(ErrorCode::Div0), "#DIV/0!");
}

}  // namespace
}  // namespace tf

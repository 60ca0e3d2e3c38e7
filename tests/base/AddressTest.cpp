/*
 * Checks the address helpers: column numbers to letters and back, building A1 and R1C1 text with
 * optional $ markers, parsing references with an optional sheet prefix into ordered corners, and
 * quoting sheet names. Whole-column and whole-row forms stretch to kMaxRows or kMaxCols. Text
 * outside the grid, or not of the expected form, is refused.
 */
#include <gtest/gtest.h>

#include "base/Address.h"

namespace tf {
namespace {

TEST(Address, ColumnLettersBothWays) {
  struct Case {
    std::int32_t col;
    const char* letters;
  } cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},  {52, "AZ"},   {53, "BA"},     {256, "IV"},
               {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {18278, "ZZZ"}, {18279, "AAAA"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnLetters(c.col), c.letters);
    EXPECT_EQ(ColumnFromLetters(c.letters), c.col);
  }
  // Columns of zero or below give empty text, and letters that cannot be read give 0. Lowercase
  // letters are accepted.
  EXPECT_EQ(ColumnLetters(0), "");
  EXPECT_EQ(ColumnLetters(-3), "");
  EXPECT_EQ(ColumnFromLetters("iv"), 256);
  EXPECT_EQ(ColumnFromLetters(""), 0);
  EXPECT_EQ(ColumnFromLetters("A1"), 0);
  EXPECT_EQ(ColumnFromLetters("ZZZZZZZ"), 0);
}

TEST(Address, BuildsA1Text) {
  EXPECT_EQ(CellAddress(3, 2), "B3");
  EXPECT_EQ(CellAddress(3, 2, true, true), "$B$3");
  EXPECT_EQ(CellAddress(3, 2, true, false), "B$3");
  EXPECT_EQ(RangeAddress(1, 1, 10, 3), "A1:C10");
  EXPECT_EQ(RangeAddress(5, 28, 5, 28), "AB5");
  EXPECT_EQ(RangeAddress(1, 1, 2, 2, true), "$A$1:$B$2");
}

TEST(Address, ParsesA1Forms) {
  auto r = ParseA1("$B$3");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.row, 3);
  EXPECT_EQ(r->first.col, 2);
  EXPECT_TRUE(r->first.absRow && r->first.absCol);
  EXPECT_EQ(r->last.row, 3);

  // Reversed corners are swapped, so first is always the top-left.
  r = ParseA1("C10:A1");  // corners put in order
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.row, 1);
  EXPECT_EQ(r->first.col, 1);
  EXPECT_EQ(r->last.row, 10);
  EXPECT_EQ(r->last.col, 3);

  // A column range covers every row from 1 to kMaxRows.
  r = ParseA1("B:D");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.row, 1);
  EXPECT_EQ(r->last.row, kMaxRows);
  EXPECT_EQ(r->first.col, 2);
  EXPECT_EQ(r->last.col, 4);

  // A row range covers every column, and a $ on a row number is accepted.
  r = ParseA1("$2:5");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.row, 2);
  EXPECT_EQ(r->last.row, 5);
  EXPECT_EQ(r->last.col, kMaxCols);

  r = ParseA1("Sheet1!A1:B2");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sheet, "Sheet1");
  EXPECT_EQ(r->last.col, 2);

  // A quoted sheet name loses its quotes and has doubled apostrophes made single. The last cell of
  // the grid is still valid.
  r = ParseA1("'It''s a sheet'!XFD1048576");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sheet, "It's a sheet");
  EXPECT_EQ(r->first.col, kMaxCols);
  EXPECT_EQ(r->first.row, kMaxRows);

  // Zero rows, column XFE, row 1,048,577, half-finished ranges, stray quotes, lists and R1C1 text
  // are all refused as A1.
  for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:B", "A:1", "1A", "A1:", "'S!A1",
                          "'S'A1", "!A1", "A1,B2", "$$A1", "R1C1", "A-1"}) {
    EXPECT_FALSE(ParseA1(bad)) << bad;
  }
}

TEST(Address, ParsesR1C1ForGoTo) {
  auto r = ParseR1C1("R2C3");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.row, 2);
  EXPECT_EQ(r->first.col, 3);
  EXPECT_EQ(r->last.row, 2);

  r = ParseR1C1("r4c5:R2C3");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.row, 2);
  EXPECT_EQ(r->last.row, 4);
  EXPECT_EQ(r->last.col, 5);

  // R alone takes the whole row, and C alone takes the whole column.
  r = ParseR1C1("R7");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.row, 7);
  EXPECT_EQ(r->first.col, 1);
  EXPECT_EQ(r->last.col, kMaxCols);

  r = ParseR1C1("C2");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.row, 1);
  EXPECT_EQ(r->last.row, kMaxRows);
  EXPECT_EQ(r->first.col, 2);

  // Round trips include the first cell, a first-column cell and the last cell of the grid.
  for (const auto& [row, col] : {std::pair{1, 1}, std::pair{5, 1}, std::pair{kMaxRows, kMaxCols}}) {
    r = ParseR1C1(R1C1Address(row, col));
    ASSERT_TRUE(r) << R1C1Address(row, col);
    EXPECT_EQ(r->first.row, row);
    EXPECT_EQ(r->first.col, col);
  }
  EXPECT_EQ(R1C1Address(12, 3), "R12C3");

  r = ParseR1C1("Data!R1C1");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sheet, "Data");

  // Relative forms like R[1]C1 are refused, as is any row or column past the grid's limits.
  for (const char* bad : {"", "R", "C", "R0C1", "R1C0", "RC", "R1C1:R2", "R[1]C1", "A1", "R1048577C1", "R1C16385"}) {
    EXPECT_FALSE(ParseR1C1(bad)) << bad;
  }
}

TEST(Address, QuotesSheetNamesWhenNeeded) {
  EXPECT_EQ(QuoteSheetName("Sales"), "Sales");
  EXPECT_EQ(QuoteSheetName("Sales_2024.v2"), "Sales_2024.v2");
  EXPECT_EQ(QuoteSheetName("My Sheet"), "'My Sheet'");
  EXPECT_EQ(QuoteSheetName("Bob's"), "'Bob''s'");
  // Names that could be read as a number, a cell or an R1C1 reference are quoted, as are names
  // with spaces, apostrophes or non-ASCII letters.
  EXPECT_EQ(QuoteSheetName("2024"), "'2024'");
  EXPECT_EQ(QuoteSheetName("AB12"), "'AB12'");  // would read as a cell
  EXPECT_EQ(QuoteSheetName("R1C1"), "'R1C1'");
  EXPECT_EQ(QuoteSheetName("Übersicht"), "'Übersicht'");
}

}  // namespace
}  // namespace tf

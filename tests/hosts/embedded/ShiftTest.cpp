// Insert and delete of cells, rows and columns: values, formats, comments, merged cells and
// formula texts move with their cells.

#include "EngineFixture.h"
#include "addin/host/Font.h"
#include "addin/host/FormatConditions.h"

namespace tf::embedded {
namespace {

class ShiftTest : public EngineTest {
 protected:
  // ItemsMoveWithTheirCells calls SetUp again before each case so that every case starts from this
  // layout.
  void SetUp() override {
    EngineTest::SetUp();
    // A1:A5 = 1..5, B3 bold with a comment, C4 a formula text.
    for (int i = 1; i <= 5; ++i) R(("A" + std::to_string(i)).c_str()).SetValue(Variant(i));
    R("B3").SetValue(Variant("b3"));
    R("B3").Font().SetBold(true);
    R("B3").AddComment("note");
    R("C4").SetFormula("=A4");
  }
};

// Each case names the range and the shift, then the cell where each fixture item must end up
// afterwards.
struct ShiftCase {
  const char* name;
  const char* range;
  bool insert;
  host::Shift shift;
  // Where the fixture's items end up ("" = gone).
  const char* a3value;  // cell holding the value 3
  const char* b3;       // cell holding "b3" (bold, with the comment)
  const char* c4;       // cell holding the formula
};

TEST_F(ShiftTest, ItemsMoveWithTheirCells) {
  const ShiftCase cases[] = {
      {"insert entire rows", "2:3", true, host::Shift::Auto, "A5", "B5", "C6"},
      {"delete entire rows", "1:2", false, host::Shift::Auto, "A1", "B1", "C2"},
      {"delete the row of b3", "3:3", false, host::Shift::Auto, "", "", "C3"},
      {"insert entire columns", "A:A", true, host::Shift::Auto, "B3", "C3", "D4"},
      {"delete entire column", "A:A", false, host::Shift::Auto, "", "A3", "B4"},
      {"insert cells shifting down", "B1:C1", true, host::Shift::Down, "A3", "B4", "C5"},
      {"insert cells shifting right", "A3:A4", true, host::Shift::ToRight, "B3", "C3", "D4"},
      {"delete cells shifting up", "B1:B2", false, host::Shift::Up, "A3", "B1", "C4"},
      {"delete cells shifting left", "A3:A4", false, host::Shift::ToLeft, "", "A3", "B4"},
  };
  // Worked example: inserting rows 2:3 moves everything from row 2 down by two, so A3 goes to A5,
  // B3 to B5 and C4 to C6. Deleting B1:B2 upward moves only column B, so B3 goes to B1.
  for (const ShiftCase& c : cases) {
    SetUp();
    host::Range r = R(c.range);
    if (c.insert) r.Insert(c.shift);
    else r.Delete(c.shift);
    const Sheet& s = ModelOf(sheet);
    // An empty target skips the value check, since that value was deleted.
    if (*c.a3value) {
      EXPECT_EQ(R(c.a3value).Value(), Variant(3.0)) << c.name;
    }
    if (*c.b3) {
      EXPECT_EQ(R(c.b3).Value(), Variant("b3")) << c.name;
      EXPECT_EQ(R(c.b3).Font().Bold(), true) << c.name;
      EXPECT_EQ(R(c.b3).CommentText(), std::optional<std::string>("note")) << c.name;
    } else {
      EXPECT_TRUE(s.comments.empty()) << c.name;
    }
    EXPECT_EQ(R(c.c4).Formula(), "=A4") << c.name;  // moved as text; references are the service's part
    // No case deletes C4's own cell, so exactly one formula remains each time.
    EXPECT_EQ(s.formulas.size(), 1u) << c.name;
    EXPECT_EQ(s.comments.size(), *c.b3 ? 1u : 0u) << c.name;
  }
}

TEST_F(ShiftTest, InsertedRowsTakeTheFormatOfTheRowAbove) {
  R("A1:C1").Font().SetBold(true);
  R("2:2").Insert();
  EXPECT_EQ(R("B2").Font().Bold(), true);
  EXPECT_TRUE(R("B2").Value().IsEmpty());
  EXPECT_EQ(R("A3").Value(), Variant(2.0));
}

TEST_F(ShiftTest, InsertedColumnTakesTheWidthOfTheColumnToItsLeft) {
  R("A:A").SetColumnWidth(20.0);
  R("B:B").Insert();
  EXPECT_DOUBLE_EQ(sheet->ColumnWidth(2), 20.0);
  EXPECT_EQ(R("C3").Value(), Variant("b3"));
}

TEST_F(ShiftTest, UsedRangeFollowsDeletion) {
  R("4:5").Delete();
  EXPECT_EQ(sheet->UsedRange().Address(), "$A$1:$B$3");
}

TEST_F(ShiftTest, RefusedShiftsChangeNothing) {
  R("A1048576").SetValue(Variant(1.0));
  // A1048576 is in the last row, so a whole-row insert is refused, and A1 must keep its value.
  EXPECT_THROW(R("1:1").Insert(), host::HostError);  // would push A1048576 off the sheet
  EXPECT_EQ(R("A1").Value(), Variant(1.0));
  R("E1:F2").Merge();
  EXPECT_NO_THROW(R("F5").Insert(host::Shift::Down));  // below the merged block
  // Shifting F1 down would move F1:F2 of the merged block E1:F2 but leave E1:E2, so it is refused.
  // Deleting E1:E2 leftward fails the same way.
  EXPECT_THROW(R("F1").Insert(host::Shift::Down), host::HostError);  // cuts E1:F2
  EXPECT_THROW(R("E1:E2").Delete(host::Shift::ToLeft), host::HostError);
  EXPECT_EQ(R("E1").MergeArea().Address(), "$E$1:$F$2");
  // Up is not a direction an insert can shift.
  EXPECT_THROW(R("A1").Insert(host::Shift::Up), host::HostError);
}

TEST_F(ShiftTest, MergedBlocksAndConditionalFormatsMoveAndShrink) {
  R("E2:F3").Merge();
  R("A2:A5").FormatConditions().Add(host::FormatConditionType::Expression, host::FormatConditionOperator::None,
                                    "=$A2>1");
  // Inserting row 1 moves the merged block E2:F3 to E3:F4 and the conditional format's range A2:A5
  // to A3:A6.
  R("1:1").Insert();
  EXPECT_EQ(R("E3").MergeArea().Address(), "$E$3:$F$4");
  EXPECT_EQ(sheet->FormatConditions()[0].appliesTo[0], (host::Area{3, 1, 6, 1}));
  // Deleting rows 4:6 cuts the merged block to E3:F3 and the format's range to A3 alone.
  R("4:6").Delete();
  EXPECT_EQ(sheet->FormatConditions()[0].appliesTo[0], (host::Area{3, 1, 3, 1}));
  EXPECT_EQ(R("F3").MergeArea().Address(), "$E$3:$F$3");
  // Once row 3 is gone, the merged block and the format have no cells left, and both are removed.
  R("3:3").Delete();
  EXPECT_EQ(R("E3").MergeCells(), false);
  EXPECT_TRUE(sheet->FormatConditions().empty());
}

TEST_F(ShiftTest, SeveralAreasDeleteFromTheBottomUp) {
  // Deleting rows 3:4 before row 1 keeps each area's row numbers valid, so the values 2 and 5
  // remain.
  Union(R("1:1"), R("3:4")).Delete();
  EXPECT_EQ(ColumnTexts("A", 1, 3), (std::vector<std::string>{"2", "5", ""}));
}

}  // namespace
}  // namespace tf::embedded

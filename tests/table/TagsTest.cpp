// Row tags: what counts as tagged, tagging by value, inverting, deleting, copying and moving
// tagged rows, stepping through them, and the tag commands' row rules.

#include "TableFixture.h"
#include "table/OutputSheet.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

class TagsTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Fill({{Variant("Id"), Variant("Amount"), Variant("Tags")},
          {Variant(1.0), Variant(150.0), Variant("+")},
          {Variant(2.0), Variant(100.0), Variant("x")},
          {Variant(3.0), Variant(50.0), Variant(" +")},
          {Variant(4.0), Variant(200.0), Variant("+")},
          {Variant(5.0), Variant(100.0), Variant()}});
    ASSERT_TRUE(schema.Init());
  }
  std::vector<std::string> Ids() const { return Texts(1, 2, schema.LastRow()); }
  clsWorksheetSchema schema;
};

TEST_F(TagsTest, OnlyTheExactMarkTags) {
  EXPECT_EQ(schema.TagCount(), 2);
  EXPECT_TRUE(schema.AreTags());
  for (const char* text : {"x", " +", "+ ", "++", ""}) EXPECT_FALSE(clsWorksheetSchema::IsTagged(Variant(text))) << text;
  EXPECT_TRUE(clsWorksheetSchema::IsTagged(Variant("+")));

  SetPreference("TagColumnIndicator", "x");
  EXPECT_EQ(schema.TagCount(), 2);  // the mark is held for the run
  ForgetTagMark();
  EXPECT_EQ(schema.TagCount(), 1);
}

TEST_F(TagsTest, TaggingByColumnValueKeepsExistingTags) {
  EXPECT_EQ(schema.TagRowsByColumnValue(2, ">", Variant(100.0)), 2);  // 150 and 200, not 100
  EXPECT_EQ(Texts(3, 2, 6), (std::vector<std::string>{"+", "x", " +", "+", ""}));
  EXPECT_EQ(schema.TagRowsByColumnValue(2, "<=", Variant(50.0)), 1);
  EXPECT_EQ(R("C4").Value(), Variant("+"));
  EXPECT_EQ(schema.TagRowsByColumnValue(2, "~", Variant(1.0)), 0);
  EXPECT_EQ(schema.TagCount(), 3);
}

TEST_F(TagsTest, InvertingWithoutATagColumnAppendsItAndTagsEveryRow) {
  schema.DeleteColumn("Tags");
  ASSERT_EQ(schema.TagColumn(), 0);
  EXPECT_EQ(schema.TagCount(), 0);
  EXPECT_FALSE(schema.AreTags());
  schema.InvertTaggedRows();
  EXPECT_EQ(schema.TagColumn(), 3);
  EXPECT_EQ(schema.TagCount(), 5);
  EXPECT_EQ(sheet->FormatConditions().size(), 2u);
  schema.InvertTaggedRows();
  EXPECT_EQ(schema.TagCount(), 0);
  EXPECT_EQ(sheet->FormatConditions().size(), 2u);
}

TEST_F(TagsTest, DeletingTaggedRowsKeepsTheOthersInOrderAndLeavesNoFilter) {
  schema.ConditionalFormat();
  schema.DeleteTaggedRows(true);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "3", "5"}));
  EXPECT_EQ(schema.TagColumn(), 0);
  EXPECT_EQ(schema.ColumnCount(), 2);
  EXPECT_FALSE(sheet->AutoFilterMode());
  EXPECT_FALSE(sheet->FilterMode());
  EXPECT_TRUE(sheet->FormatConditions().empty());
  EXPECT_EQ(ui.StatusHistory().front().message1, "Deleting Tagged Items...");

  schema.DeleteTaggedRows(true);  // no tags any more
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"No tags found"});
}

TEST_F(TagsTest, AMarkThatLooksLikeAFilterPatternDeletesOnlyItsRows) {
  for (const char* mark : {"*", "X"}) {
    SCOPED_TRACE(mark);
    host::WorksheetPtr ws = book->AddWorksheet();
    Fill(ws, {{Variant("Id"), Variant("Tags")},
              {Variant(1.0), Variant(mark)},
              {Variant(2.0), Variant("x")},
              {Variant(3.0), Variant("y")},
              {Variant(4.0), Variant(mark)}});
    SetPreference("TagColumnIndicator", mark);
    ForgetTagMark();
    clsWorksheetSchema s;
    ASSERT_TRUE(s.Init());
    s.DeleteTaggedRows();
    EXPECT_EQ(Texts(ws, 1, 2, 3), (std::vector<std::string>{"2", "3"}));
    EXPECT_FALSE(ws->AutoFilterMode());
  }
}

TEST_F(TagsTest, CopyingTaggedRowsLeavesTheSourceAsItWas) {
  const Block before = sheet->GetValues(host::Area{1, 1, 6, 3});
  ASSERT_TRUE(schema.CopyTaggedRows());
  host::WorksheetPtr out = book->FindWorksheet("Tagged Items From Sales");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Texts(out, 1, 1, 4), (std::vector<std::string>{"Id", "1", "4", ""}));
  EXPECT_EQ(Texts(out, 3, 1, 3), (std::vector<std::string>{"OriginalRow", "2", "5"}));  // leads back
  EXPECT_EQ(R(out, "A1").CommentText(), std::optional<std::string>("Tallyframe Copy Tags\nFrom Sales"));
  EXPECT_TRUE(out->FormatConditions().empty());
  for (std::int32_t r = 1; r <= 6; ++r) {
    for (std::int32_t c = 1; c <= 3; ++c) EXPECT_EQ(sheet->GetValues(host::Area::Cell(r, c))(1, 1), before(r, c));
  }
  EXPECT_EQ(schema.ColumnCount(), 3);

  // Into a sheet that holds data: the rows go below it, without the header.
  ui.QueueSheet(SheetChoice::Existing(book->Name(), out->Name()));
  CopyTaggedRowsOptions options;
  options.chooseSheet = true;
  ASSERT_TRUE(schema.CopyTaggedRows(options));
  EXPECT_EQ(Texts(out, 1, 1, 6), (std::vector<std::string>{"Id", "1", "4", "1", "4", ""}));
}

TEST_F(TagsTest, MovingDeletesOnlyRowsThatWereCopied) {
  CopyTaggedRowsOptions options;
  options.chooseSheet = true;  // nothing queued: the user cancels
  EXPECT_FALSE(schema.MoveTaggedRows(options));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

  EXPECT_TRUE(schema.MoveTaggedRows());
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "3", "5"}));
  EXPECT_EQ(Texts(CurrentOutputWorksheet(), 1, 2, 3), (std::vector<std::string>{"1", "4"}));
}

TEST_F(TagsTest, FindingTaggedRowsWrapsAround) {
  EXPECT_EQ(schema.FindTaggedRows(TagDirection::First), 2);
  EXPECT_EQ(schema.FindTaggedRows(TagDirection::Next), 5);
  EXPECT_EQ(app->Selection().Address(), "$5:$5");
  EXPECT_EQ(schema.FindTaggedRows(TagDirection::Next), 2);  // from the last tagged row
  EXPECT_EQ(schema.FindTaggedRows(TagDirection::Previous), 5);
  EXPECT_EQ(schema.FindTaggedRows(TagDirection::Last), 5);
  schema.SelectTaggedRows();
  EXPECT_EQ(app->Selection().Address(), "$2:$2,$5:$5");
}

TEST_F(TagsTest, ClearingTagsRemovesTheColumnAndItsHighlighting) {
  schema.ConditionalFormat();
  schema.ClearTags(true);
  EXPECT_EQ(schema.TagColumn(), 0);
  EXPECT_EQ(schema.ColumnCount(), 2);
  EXPECT_TRUE(sheet->FormatConditions().empty());
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  schema.ClearTags(true);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"No tags found"});
}

TEST_F(TableTest, TagCommandRowRules) {
  Fill({{Variant("Id"), Variant("Name"), Variant("Amount")},
        {Variant(1.0), Variant("a"), Variant(10.0)},
        {Variant(), Variant(), Variant()},
        {Variant(3.0), Variant("  "), Variant()},
        {Variant("  "), Variant(), Variant()},
        {Variant(5.0), Variant("a"), Variant(10.0)},
        {Variant(6.0), Variant(), Variant(20.0)},
        {Variant(6.0), Variant("z"), Variant(20.0)}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  auto tagged = [&] {
    std::vector<std::int32_t> rows;
    const Block tags = schema.TagValues();
    for (std::int32_t r = 2; r <= tags.Rows(); ++r) {
      if (clsWorksheetSchema::IsTagged(tags(r, 1))) rows.push_back(r);
    }
    schema.ClearTags();
    return rows;
  };
  using Rows = std::vector<std::int32_t>;

  EXPECT_EQ(schema.TagBlankRows(), 2);
  EXPECT_EQ(ui.MessageTexts().back(), "2 blank rows identified");
  EXPECT_EQ(sheet->FormatConditions().size(), 2u);
  EXPECT_EQ(tagged(), (Rows{3, 5}));

  EXPECT_EQ(schema.TagRowsWithBlankCells(R("B2:C8")), 4);
  EXPECT_EQ(tagged(), (Rows{3, 4, 5, 7}));
  EXPECT_EQ(schema.TagRowsWithBlankCells(R("A1")), 4);  // one cell: the whole table, never the tag column
  EXPECT_EQ(tagged(), (Rows{3, 4, 5, 7}));
  EXPECT_EQ(schema.TagRowsWithBlankCells(R("C6:C8")), 0);
  EXPECT_EQ(tagged(), Rows{});

  EXPECT_EQ(schema.TagAlternateRows(R("A2:A5"), true), 2);
  EXPECT_EQ(tagged(), (Rows{2, 4}));
  EXPECT_EQ(schema.TagAlternateRows(R("B3"), false), 3);  // one cell: every data row
  EXPECT_EQ(tagged(), (Rows{3, 5, 7}));

  EXPECT_EQ(schema.TagRowsByFormat(R("A7:C7")), 2);  // the empty Name of the pattern matches anything
  EXPECT_EQ(tagged(), (Rows{7, 8}));
  ui.ClearRecord();
  EXPECT_EQ(schema.TagRowsByFormat(R("A6:C7")), 0);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"You may only select one row"});

  EXPECT_EQ(schema.TagSelectedRows(sheet->Range("A2,B4:C5,A1")), 3);
  EXPECT_EQ(tagged(), (Rows{2, 4, 5}));

  schema.TagSelectedRows(R("A2"));
  sheet->SetValue(host::Area::Cell(1, 6), Variant("Tags"));
  EXPECT_EQ(schema.DeleteTagColumns(), 2);
  EXPECT_EQ(schema.TagColumn(), 0);
  EXPECT_EQ(schema.ColumnCount(), 3);
}

}  // namespace
}  // namespace tf::test

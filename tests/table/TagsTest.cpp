// Row tags: what counts as tagged, tagging by value, inverting, deleting, copying and moving
// tagged rows, stepping through them, and the tag commands' row rules.

#include "TableFixture.h"
#include "base/DateSerial.h"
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

TEST_F(TagsTest, CopiedTaggedRowsKeepTheirHyperlinks) {
  sheet->AddHyperlink(host::Area::Cell(5, 1), host::HyperlinkInfo{{}, "", "Sales!B5", "", ""});  // Id 4, tagged
  sheet->AddHyperlink(host::Area::Cell(3, 1), host::HyperlinkInfo{{}, "https://x.example", "", "", ""});  // not tagged
  ASSERT_TRUE(schema.CopyTaggedRows());
  host::WorksheetPtr out = CurrentOutputWorksheet();
  ASSERT_EQ(out->Hyperlinks().size(), 1u);
  EXPECT_EQ(out->Hyperlinks()[0].area, host::Area::Cell(3, 1));
  EXPECT_EQ(out->Hyperlinks()[0].subAddress, "Sales!B5");
  // The source's links are where they were once its rows are back in order.
  ASSERT_EQ(sheet->Hyperlinks().size(), 2u);
  EXPECT_EQ(sheet->Hyperlinks()[0].area, host::Area::Cell(5, 1));
  EXPECT_EQ(sheet->Hyperlinks()[1].area, host::Area::Cell(3, 1));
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
  // Where the selection meets the data in one cell, that cell alone is looked at.
  EXPECT_EQ(schema.TagRowsWithBlankCells(R("B1:B2")), 0);
  EXPECT_EQ(tagged(), Rows{});
  EXPECT_EQ(schema.TagRowsWithBlankCells(sheet->Range("B7,C2")), 1);
  EXPECT_EQ(tagged(), Rows{7});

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

// In a number or date column a blank cell holds no number: it is never =, <, >, <= or >= a
// value (the comparison's reading of it as 0 must not tag it), only <> one.
TEST_F(TableTest, BlankNumberAndDateCellsAreOnlyUnequalToAValue) {
  const double jan = DateSerial(2024, 1, 5), feb = DateSerial(2024, 2, 1);
  Fill({{Variant("Amount"), Variant("Due")},
        {Variant(0.0), Variant::Date(jan)},
        {Variant(), Variant()},
        {Variant(5.0), Variant::Date(feb)},
        {Variant(-3.0), Variant()}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  struct Case {
    std::int32_t col;
    const char* op;
    Variant value;
    std::vector<std::int32_t> rows;
  };
  const Case cases[] = {
      {1, "=", Variant(0.0), {2}},          {1, "<", Variant(5.0), {2, 5}},  {1, "<=", Variant(0.0), {2, 5}},
      {1, ">", Variant(-100.0), {2, 4, 5}}, {1, ">=", Variant(-3.0), {2, 4, 5}}, {1, "<>", Variant(0.0), {3, 4, 5}},
      {1, "=", Variant(), {3}},             {2, "<", Variant::Date(feb), {2}},  {2, "=", Variant::Date(jan), {2}},
      {2, "<>", Variant::Date(jan), {3, 4, 5}},
  };
  for (const Case& c : cases) {
    schema.TagRowsByColumnValue(c.col, c.op, c.value);
    std::vector<std::int32_t> rows;
    const Block tags = schema.TagValues();
    for (std::int32_t r = 2; r <= tags.Rows(); ++r) {
      if (clsWorksheetSchema::IsTagged(tags(r, 1))) rows.push_back(r);
    }
    EXPECT_EQ(rows, c.rows) << c.col << c.op;
    schema.ClearTags();
  }
}

// Only a header that is the tag column name makes a tag column whatever it holds; one that
// merely cleans to it ("Tags?") does so only while it holds nothing but tags, so tagging never
// writes over the user's data.
TEST_F(TableTest, AHeaderThatOnlyCleansToTheTagNameKeepsItsData) {
  struct Case {
    std::initializer_list<Variant> header;
    std::initializer_list<Variant> row;
    std::int32_t tagColumn;
  };
  const Case cases[] = {
      {{"Id", "Tags?"}, {1.0, "note"}, 0},
      {{"Id", "Tags "}, {1.0, "+"}, 2},
      {{"Id", "Tags", "Tags?"}, {1.0, "kept", "+"}, 2},  // the exact name wins, wherever it stands
  };
  for (const Case& c : cases) {
    host::WorksheetPtr ws = book->AddWorksheet();
    Fill(ws, {c.header, c.row, {2.0}});
    clsWorksheetSchema schema;
    ASSERT_TRUE(schema.Init(book->Name(), ws->Name()));
    EXPECT_EQ(schema.TagColumn(), c.tagColumn) << ws->Name();
    const Block before = ws->GetValues(host::Area{1, 1, 3, static_cast<std::int32_t>(c.header.size())});
    schema.TagSelectedRows(R(ws, "A2:A3"));
    EXPECT_EQ(schema.TagCount(), 2);
    if (c.tagColumn == 0) {
      EXPECT_EQ(ws->GetValues(host::Area{1, 1, 3, 2}).Cells(), before.Cells());  // the user's column as it was
      EXPECT_EQ(schema.TagColumn(), 3);
    }
  }
}

}  // namespace
}  // namespace tf::test

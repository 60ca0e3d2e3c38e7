// Result-sheet formatting, the tag highlighting, description comments and saved cell formats.

#include <sstream>

#include "TableFixture.h"
#include "addin/host/Border.h"
#include "addin/host/Font.h"
#include "addin/host/Interior.h"
#include "addin/host/Window.h"
#include "table/CellComment.h"
#include "table/clsCellFormat.h"
#include "table/clsCellFormats.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

// Seven columns: text, whole numbers, two-decimal numbers, a column shown with six decimals,
// dates, an empty column and the tag column, whose + marks row 2.
class FormatTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Fill({{Variant("Name"), Variant("Whole"), Variant("Cents"), Variant("Fine"), Variant("When"), Variant("Blank"),
           Variant("Tags")},
          {Variant("a"), Variant(1.0), Variant(1.25), Variant(1.123456), Variant::Date(45000.0), Variant(), Variant("+")},
          {Variant("b"), Variant(2.0), Variant(2.5), Variant(2.0), Variant::Date(45001.0), Variant(), Variant()}});
    R("D2:D3").SetNumberFormat("0.000000");
    ASSERT_TRUE(schema.Init());
  }
  clsWorksheetSchema schema;
};

TEST_F(FormatTest, NumberFormatsFollowTypesAndDecimals) {
  // The six decimals come from the column's number format 0.000000, not from its values.
  ASSERT_EQ(schema.iColDecs(4), 6);
  schema.FormatSheet(1, 1, true, "Tallyframe Test\nFrom Sales", true, true, false, true);
  EXPECT_EQ(R("A2").NumberFormat(), std::optional<std::string>("General"));
  EXPECT_EQ(R("B2").NumberFormat(), std::optional<std::string>("General"));
  EXPECT_EQ(R("C2").NumberFormat(), std::optional<std::string>("#,##0.00"));
  // NumberFormatForDecimals(5) is nullopt, so a column with that many decimals keeps the format
  // already on the sheet.
  EXPECT_EQ(R("D2").NumberFormat(), std::optional<std::string>("0.000000"));  // 5 or more: kept
  EXPECT_EQ(R("E2").Text(), "15-Mar-2023");  // the date format preference
  EXPECT_EQ(R("A1").Font().Bold(), true);
  EXPECT_EQ(R("G1").Font().Bold(), true);
  EXPECT_EQ(sheet->RowHeight(3), 12.75);
  EXPECT_EQ(R("A1").CommentText(), std::optional<std::string>("Tallyframe Test\nFrom Sales"));
  EXPECT_TRUE(app->ActiveWindow()->FreezePanes());
  EXPECT_EQ(app->ActiveWindow()->SplitRow(), 1);
  EXPECT_EQ(app->Selection().Address(), "$A$1");
  EXPECT_EQ(sheet->FormatConditions().size(), 2u);
  EXPECT_EQ(ui.StatusHistory().back().message2, "7 Columns Formatted.");

  // Decimals 0 to 4 map to General and then to #,##0 with that many decimals.
  for (const auto& [decimals, format] : std::vector<std::pair<int, const char*>>{
           {0, "General"}, {1, "#,##0.0"}, {2, "#,##0.00"}, {3, "#,##0.000"}, {4, "#,##0.0000"}}) {
    EXPECT_EQ(clsWorksheetSchema::NumberFormatForDecimals(decimals), std::optional<std::string>(format));
  }
  EXPECT_EQ(clsWorksheetSchema::NumberFormatForDecimals(5), std::nullopt);
}

TEST_F(FormatTest, OutputBelowRowOneReleasesFrozenPanes) {
  schema.FormatSheet();
  ASSERT_TRUE(app->ActiveWindow()->FreezePanes());
  schema.FormatSheet(3, 1, true);  // asked to freeze, but not at row 1: left as it is
  EXPECT_TRUE(app->ActiveWindow()->FreezePanes());
  // Without the freeze request, output that starts below row 1 releases the frozen panes.
  schema.FormatSheet(3, 1, false);
  EXPECT_FALSE(app->ActiveWindow()->FreezePanes());
}

TEST_F(FormatTest, TagHighlightingIsExactlyTwoRulesThatTheTagOperationsRemove) {
  // A second call still leaves two rules, so the rules are replaced, not added to.
  schema.ConditionalFormat();
  schema.ConditionalFormat();
  const auto rules = sheet->FormatConditions();
  ASSERT_EQ(rules.size(), 2u);
  // The column is fixed at G and the row is relative from row 2, so each row tests its own tag
  // cell. By default the rules cover only G2:G3.
  EXPECT_EQ(rules[0].formula1, "=$G2=\"+\"");
  EXPECT_EQ(rules[1].formula1, "=$G2<>\"+\"");
  EXPECT_EQ(rules[0].appliesTo, (std::vector<host::Area>{host::Area{2, 7, 3, 7}}));
  EXPECT_TRUE(schema.RemoveTagHighlighting());
  EXPECT_TRUE(sheet->FormatConditions().empty());

  // With the entire-row preference the same rules cover columns 1 to 7.
  gState().bTagEntireRow = true;
  schema.ConditionalFormat();
  EXPECT_EQ(sheet->FormatConditions()[0].appliesTo, (std::vector<host::Area>{host::Area{2, 1, 3, 7}}));
  // A third rule of the user's is not the tag highlighting: it stays.
  sheet->AddFormatCondition(host::Area{2, 2, 3, 2}, host::FormatConditionType::CellValue,
                            host::FormatConditionOperator::Greater, "1", "");
  // A rule it does not recognise makes removal report false, and all three rules stay.
  EXPECT_FALSE(schema.RemoveTagHighlighting());
  EXPECT_EQ(sheet->FormatConditions().size(), 3u);

  // After ForgetTagMark the next ConditionalFormat uses the new mark, and each quote in it is
  // doubled inside the formula text.
  SetPreference("TagColumnIndicator", "say \"x\"");
  ForgetTagMark();
  schema.ConditionalFormat();
  EXPECT_EQ(sheet->FormatConditions()[0].formula1, "=$G2=\"say \"\"x\"\"\"");
}

TEST_F(FormatTest, DescriptionCommentsNameTheCommand) {
  // The first line joins the prefix and the command name; each item then gets a line of its own.
  EXPECT_EQ(DescriptionText("Digital Analysis", {"From Sales", "Profiled Column Amount"}),
            "Tallyframe Digital Analysis\nFrom Sales\nProfiled Column Amount");
  ASSERT_TRUE(WriteDescriptionComment(*sheet, "Stats", {"From Sales"}));
  EXPECT_EQ(ReadCellComment(R("A1")), "Tallyframe Stats\nFrom Sales");
  // With the extra arguments the new text follows the old after a blank line, while AddCellComment
  // replaces the whole comment. A cell with no comment reads as an empty text.
  ASSERT_TRUE(WriteDescriptionComment(*sheet, "Stats", {"From Other"}, 1, 1, true));
  EXPECT_EQ(ReadCellComment(R("A1")), "Tallyframe Stats\nFrom Sales\n\nTallyframe Stats\nFrom Other");
  ASSERT_TRUE(AddCellComment(R("A1"), "replaced"));
  EXPECT_EQ(ReadCellComment(R("A1")), "replaced");
  EXPECT_EQ(ReadCellComment(R("B1")), "");
}

TEST_F(FormatTest, ASavedCellFormatLoadsBackAndAppliesElsewhere) {
  const host::Range source = R("C2");
  source.SetNumberFormat("#,##0.00;[Red]-#,##0.00");
  source.Font().SetName("Courier New");
  source.Font().SetSize(14);
  source.Font().SetBold(true);
  source.Font().SetColor(255);
  source.Interior().SetColor(65535);
  source.Borders(host::BorderIndex::EdgeBottom).SetLineStyle(host::xlDouble);
  source.SetHorizontalAlignment(host::xlHAlignCenter);
  source.SetWrapText(true);
  sheet->SetRowHeight(2, 2, 30.0);

  // Reads the format of row 2, column 3, including the row height of 30.
  const clsCellFormat format = schema.CellFormat(2, 3);
  EXPECT_EQ(format.Get(clsCellFormat::FontName), Variant("Courier New"));
  EXPECT_EQ(format.Get(clsCellFormat::BottomLineStyle), Variant(host::xlDouble));
  EXPECT_EQ(format.Get(clsCellFormat::RowHeight), Variant(30.0));

  std::stringstream file;
  format.SaveToFile(file);
  // The line written after the record must still be readable, so LoadFromFile must take only the
  // record from the stream.
  file << "after the record\n";
  clsCellFormat loaded;
  ASSERT_TRUE(loaded.LoadFromFile(file));
  EXPECT_TRUE(loaded == format);
  std::string rest;
  std::getline(file, rest);
  EXPECT_EQ(rest, "after the record");

  const host::Range target = R("A5");
  loaded.ApplyFormat(target);
  clsCellFormat again;
  again.LoadFromRange(target);
  // With Source made equal, every other property read back from A5 must match the saved format.
  again.Set(clsCellFormat::Source, format.Get(clsCellFormat::Source));
  for (int p = 0; p < clsCellFormat::kPropCount; ++p) {
    const auto prop = static_cast<clsCellFormat::Prop>(p);
    EXPECT_EQ(again.Get(prop), format.Get(prop)) << "property " << p;
  }
  EXPECT_EQ(target.Interior().Color(), std::optional<double>(65535));
  EXPECT_EQ(target.Font().Bold(), true);

  // Texts with line breaks and backslashes, every kind of value, and the record's guard.
  clsCellFormat odd;
  // Backslashes and line breaks, a sum that is not exactly 0.3, and currency, date and error
  // values must all survive the round trip.
  odd.Set(clsCellFormat::Name, Variant("a\\b\nc\rd"));
  odd.Set(clsCellFormat::FontSize, Variant(0.1 + 0.2));
  odd.Set(clsCellFormat::FontColor, Variant::Currency(12345));
  odd.Set(clsCellFormat::Orientation, Variant::Date(45000.5));
  odd.Set(clsCellFormat::IndentLevel, Variant::Error(ErrorCode::Ref));
  std::stringstream oddFile;
  odd.SaveToFile(oddFile);
  clsCellFormat oddLoaded;
  ASSERT_TRUE(oddLoaded.LoadFromFile(oddFile));
  EXPECT_TRUE(oddLoaded == odd);

  // A wrong header or a bad record must make loading fail and leave the target unchanged.
  for (const std::string& bad : {std::string("Something else\n"), std::string("clsCellFormat\nE\n"),
                                 std::string("clsCellFormat\nQ\n")}) {
    std::stringstream in(bad);
    clsCellFormat unchanged = format;
    EXPECT_FALSE(unchanged.LoadFromFile(in)) << bad;
    EXPECT_TRUE(unchanged == format);
  }

  clsCellFormats formats;
  formats.Add(format, "Money", Variant(2.0));
  formats.Add(odd, "Odd");
  EXPECT_EQ(formats.Count(), 2);
  EXPECT_EQ(formats.Caption(1), "Money");
  EXPECT_EQ(formats.Param(1), Variant(2.0));
  EXPECT_TRUE(formats.Param(2).IsEmpty());
  // Find ignores case, Item counts from 1, and an index past the end gives nullptr.
  EXPECT_EQ(formats.Find("odd"), formats.Item(2));
  EXPECT_EQ(formats.Item(3), nullptr);
  formats.Clear();
  EXPECT_EQ(formats.Count(), 0);
}

}  // namespace
}  // namespace tf::test

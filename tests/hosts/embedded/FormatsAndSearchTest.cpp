// Fonts, fills and borders through the host's properties, conditional formats, comments,
// hyperlinks, AutoFit, copy and paste, SpecialCells, Find and Replace.

#include "EngineFixture.h"
#include "addin/host/Border.h"
#include "addin/host/Font.h"
#include "addin/host/FormatConditions.h"
#include "addin/host/Interior.h"

namespace tf::embedded {
namespace {

// Setters apply to every cell of the range. Getters return the shared value, or nullopt when the
// cells differ.
TEST_F(EngineTest, FontAndInteriorPropertiesRoundTrip) {
  const host::Range r = R("A1:B2");
  r.Font().SetName("Arial");
  r.Font().SetSize(10.0);
  r.Font().SetBold(true);
  r.Font().SetColor(255.0);  // red in the host's BGR long
  r.Interior().SetColorIndex(6);
  EXPECT_EQ(r.Font().Name(), std::optional<std::string>("Arial"));
  EXPECT_EQ(r.Font().FontStyle(), std::optional<std::string>("Bold"));
  EXPECT_EQ(r.Font().ColorIndex(), 3);  // nearest palette entry: red
  EXPECT_EQ(r.Interior().Color(), 65535.0);  // palette 6 is yellow
  // Setting a color index makes the fill solid. Setting it to none takes the pattern back to none.
  EXPECT_EQ(r.Interior().Pattern(), host::xlPatternSolid);
  EXPECT_EQ(R("C1").Interior().ColorIndex(), host::xlColorIndexNone);
  R("A1").Font().SetBold(false);
  EXPECT_EQ(r.Font().Bold(), std::nullopt);  // mixed
  r.Interior().SetColorIndex(host::xlColorIndexNone);
  EXPECT_EQ(r.Interior().Pattern(), host::xlPatternNone);
  // A font size of 0 and an unknown alignment value are both refused with a HostError.
  EXPECT_THROW(r.Font().SetSize(0.0), host::HostError);
  EXPECT_THROW(r.SetStyle(host::StyleProperty::HorizontalAlignment, Variant(12345)), host::HostError);
  r.SetHorizontalAlignment(host::xlHAlignCenter);
  EXPECT_EQ(R("B2").HorizontalAlignment(), host::xlHAlignCenter);
}

TEST_F(EngineTest, BordersByEdge) {
  const host::Range r = R("B2:C3");
  // An edge border is drawn only on the range's outer edge: the bottom edge lands on B3:C3, and B2
  // keeps none.
  r.Borders(host::BorderIndex::EdgeBottom).SetLineStyle(host::xlContinuous);
  r.Borders(host::BorderIndex::EdgeBottom).SetWeight(host::xlMedium);
  EXPECT_EQ(r.Borders(host::BorderIndex::EdgeBottom).Weight(), host::xlMedium);
  EXPECT_EQ(R("B3:C3").Borders(host::BorderIndex::EdgeBottom).LineStyle(), host::xlContinuous);
  EXPECT_EQ(R("B2").Borders(host::BorderIndex::EdgeBottom).LineStyle(), host::xlLineStyleNone);
  EXPECT_EQ(r.Borders(host::BorderIndex::EdgeTop).LineStyle(), host::xlLineStyleNone);
  r.Borders().SetLineStyle(host::xlDash);
  EXPECT_EQ(r.Borders().LineStyle(), host::xlDash);
  // Borders() with no index sets the inside lines too. B2's right edge lies inside B2:C3, yet the
  // model shows it dashed.
  EXPECT_EQ(ModelOf(sheet).Parent().styles.Get(ModelOf(sheet).At(2, 2).style).borders.right.style, BorderStyle::Dashed);
}

TEST_F(EngineTest, FormatConditionsAddCountDelete) {
  Fill({{Variant("Id"), Variant("Tags")}, {Variant(1.0), Variant("+")}, {Variant(2.0), Variant()}});
  const host::Range table = R("A1:B3");
  // One rule is written with '=' and one without. Both are stored with it, as rules[1] shows.
  auto tagged = table.FormatConditions().Add(host::FormatConditionType::Expression, host::FormatConditionOperator::None,
                                             "=$B2=\"+\"");
  tagged.SetFormat(host::StyleProperty::FontBold, Variant(true));
  tagged.SetFormat(host::StyleProperty::InteriorColorIndex, Variant(36));
  table.FormatConditions().Add(host::FormatConditionType::Expression, host::FormatConditionOperator::None, "$B2<>\"+\"");
  EXPECT_EQ(table.FormatConditions().Count(), 2);
  EXPECT_EQ(R("D1").FormatConditions().Count(), 0);
  const auto rules = sheet->FormatConditions();
  EXPECT_EQ(rules[1].formula1, "=$B2<>\"+\"");
  EXPECT_TRUE(ModelOf(sheet).conditionalFormats[0].format.bold);
  // Deleting for part of the table keeps the rules for the rest.
  R("A1:B1").FormatConditions().Delete();
  EXPECT_EQ(table.FormatConditions().Count(), 2);
  table.FormatConditions().Delete();
  EXPECT_EQ(table.FormatConditions().Count(), 0);
}

TEST_F(EngineTest, CommentsAndHyperlinks) {
  R("C7").AddComment("first\nsecond");
  R("A2").AddComment("a2");
  R("C7").AddComment("replaced");
  const auto comments = sheet->Comments();
  // Adding to a cell that already has a comment replaces it, so there are two comments. They are
  // listed by position: A2 comes before C7 even though it was added later.
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(comments[0].row, 2);
  EXPECT_EQ(comments[1].text, "replaced");
  R("A2").ClearComments();
  EXPECT_EQ(R("A2").CommentText(), std::nullopt);
  R("D1").AddHyperlink("", "Sheet1!A1", "tip", "Go");
  // The link's text becomes the cell's value.
  EXPECT_EQ(R("D1").Value(), Variant("Go"));
  ASSERT_EQ(sheet->Hyperlinks().size(), 1u);
  EXPECT_EQ(sheet->Hyperlinks()[0].subAddress, "Sheet1!A1");
  // A link with neither an address nor a sub-address is refused.
  EXPECT_THROW(R("D2").AddHyperlink(""), host::HostError);
}

TEST_F(EngineTest, AutoFitWidensToTheLongestText) {
  Fill({{Variant("Id")}, {Variant("a much longer text")}, {Variant(1.0)}});
  R("A:A").AutoFitColumns();
  const double wide = sheet->ColumnWidth(1);
  EXPECT_GT(wide, 12.0);
  R("A2").Font().SetBold(true);
  R("A:A").AutoFitColumns();
  EXPECT_GT(sheet->ColumnWidth(1), wide);
  // Only the given rows count for a part of a column.
  R("A1:A1").AutoFitColumns();
  EXPECT_LT(sheet->ColumnWidth(1), 4.0);
  const double before = sheet->ColumnWidth(5);
  R("E:E").AutoFitColumns();  // nothing to measure
  // AutoFit on a column with nothing to measure leaves its width unchanged.
  EXPECT_EQ(sheet->ColumnWidth(5), before);
}

TEST_F(EngineTest, CopyWithDestinationAndPasteValues) {
  Fill({{Variant(1.0), Variant("x")}, {Variant(2.0), Variant("y")}});
  R("A1").Font().SetBold(true);
  R("A1").AddComment("c");
  R("B2").SetFormula("=A2");
  R("A1:B2").Copy(R("D5"));
  EXPECT_EQ(R("D5").Value(), Variant(1.0));
  EXPECT_EQ(R("D5").Font().Bold(), true);
  EXPECT_EQ(R("D5").CommentText(), std::optional<std::string>("c"));
  // Without a formula service, a copied formula keeps its text as written.
  EXPECT_EQ(R("E6").Formula(), "=A2");  // moved as written without a formula service
  R("A1:B2").Copy(R("A2"));           // overlapping source and destination
  // Copying A1:B2 onto A2 gives A1..A3 = 1, 1, 2. The source values are read before any cell is
  // overwritten.
  EXPECT_EQ(ColumnTexts("A", 1, 3), (std::vector<std::string>{"1", "1", "2"}));
  auto other = book->AddWorksheet();
  other->Range("A1").PasteSpecial(R("D5:E6"), host::PasteType::Values);
  EXPECT_EQ(other->Range("B1").Value(), Variant("x"));
  // Pasting values brings neither the bold font nor E6's formula.
  EXPECT_EQ(other->Range("A1").Font().Bold(), false);
  EXPECT_EQ(other->Range("B2").HasFormula(), false);
  // Between workbooks texts and styles are carried over.
  auto book2 = app->AddWorkbook();
  R("A1:B2").Copy(book2->ActiveSheet()->Range("C3"));
  EXPECT_EQ(book2->ActiveSheet()->Range("D4").Value(), Variant("x"));
  EXPECT_EQ(book2->ActiveSheet()->Range("C3").Font().Bold(), true);
}

// Pasting all brings the block's hyperlinks, moved with it, and replaces those it covers;
// pasting values leaves links alone.
TEST_F(EngineTest, CopiedCellsKeepTheirHyperlinks) {
  Fill({{Variant("site"), Variant("other")}, {Variant("x"), Variant("y")}});
  sheet->AddHyperlink(host::Area::Cell(1, 1), host::HyperlinkInfo{{}, "https://a.example", "", "", "tip"});
  sheet->AddHyperlink(host::Area::Cell(4, 4), host::HyperlinkInfo{{}, "https://old.example", "", "", ""});
  auto other = book->AddWorksheet();
  // The A1 link moves with the block by (+2, +2) and lands on C3.
  R("A1:B2").Copy(other->Range("C3"));
  ASSERT_EQ(other->Hyperlinks().size(), 1u);
  EXPECT_EQ(other->Hyperlinks()[0].area, host::Area::Cell(3, 3));
  EXPECT_EQ(other->Hyperlinks()[0].screenTip, "tip");
  other->Range("A1").PasteSpecial(R("A1:B2"), host::PasteType::Values);
  // Pasting values leaves the destination's links as they were.
  EXPECT_EQ(other->Hyperlinks().size(), 1u);
  // Copying onto C3:D4 of the same sheet drops D4's old link and adds the moved link at C3.
  R("A1:B2").Copy(R("C3"));  // on the same sheet, over the old link of D4
  std::vector<host::Area> links;
  for (const host::HyperlinkInfo& h : sheet->Hyperlinks()) links.push_back(h.area);
  EXPECT_EQ(links, (std::vector<host::Area>{host::Area::Cell(1, 1), host::Area::Cell(3, 3)}));
}

TEST_F(EngineTest, SpecialCells) {
  Fill({{Variant("h1"), Variant("h2"), Variant("h3")},
        {Variant(1.0), Variant(), Variant("t")},
        {Variant(), Variant(true), Variant(2.0)}});
  R("C4").SetFormula("=1");
  // Cells are listed row by row. B2 and A3 are the only blanks.
  EXPECT_EQ(R("A1:C3").SpecialCells(host::SpecialCellType::Blanks).Address(), "$B$2,$A$3");
  // B3 holds a boolean, so only A2 and C3 count as numbers.
  EXPECT_EQ(R("A2:C3").SpecialCells(host::SpecialCellType::Constants, host::kSpecialNumbers).Address(), "$A$2,$C$3");
  EXPECT_EQ(R("A1:C4").SpecialCells(host::SpecialCellType::Formulas).Count(), 1);
  // One cell searches the whole used range, as the host does.
  EXPECT_EQ(R("A1").SpecialCells(host::SpecialCellType::Blanks).Count(), 4);
  // A search that finds no cells throws rather than returning nothing.
  EXPECT_THROW(R("A1:B1").SpecialCells(host::SpecialCellType::Blanks), host::HostError);
  EXPECT_THROW(R("Z1:Z5").SpecialCells(host::SpecialCellType::Constants), host::HostError);
  sheet->Rows(2, 2).SetHidden(true);
  // Hiding row 2 splits the visible cells into two areas.
  EXPECT_EQ(R("A1:C3").SpecialCells(host::SpecialCellType::Visible).Address(), "$A$1:$C$1,$A$3:$C$3");
}

TEST_F(EngineTest, FindAndReplace) {
  Fill({{Variant("Apple pie")}, {Variant("apple")}, {Variant(1234.0)}, {Variant("pear")}});
  host::FindOptions whole;
  whole.lookAt = host::LookAt::Whole;
  // Matching ignores case, and a whole-cell match skips "Apple pie".
  EXPECT_EQ(R("A1:A4").Find("APPLE", whole).Address(), "$A$2");
  EXPECT_EQ(R("A1:A4").Find("pie").Address(), "$A$1");
  // '?' stands for one character, so "p?ar" matches "pear".
  EXPECT_EQ(R("A1:A4").Find("p?ar", whole).Address(), "$A$4");
  EXPECT_TRUE(R("A1:A4").Find("plum").IsNothing());
  host::FindOptions next;
  next.hasAfter = true;
  next.afterRow = 2;
  next.afterCol = 1;
  // The search starts after A2 and wraps around to A1.
  EXPECT_EQ(R("A1:A4").Find("apple", next).Address(), "$A$1");  // wraps around
  EXPECT_TRUE(R("A1:A4").Replace("23", "99"));
  // Replacing "23" in 1234 gives the text "1994", which is entered again as the number 1994.
  EXPECT_EQ(R("A3").Value(), Variant(1994.0));  // entered again as typed: still a number
  EXPECT_TRUE(R("A1:A4").Replace("apple", "Plum", host::LookAt::Whole));
  EXPECT_EQ(R("A2").Value(), Variant("Plum"));
  EXPECT_EQ(R("A1").Value(), Variant("Apple pie"));
  // Replace returns false when it matched nothing.
  EXPECT_FALSE(R("A1:A4").Replace("zzz", "y"));
}

TEST_F(EngineTest, EndAndCurrentRegion) {
  Fill({{Variant(1.0), Variant(2.0)}, {Variant(3.0), Variant()}, {Variant(5.0), Variant(6.0)}}, "B2");
  // From B2, End goes down through the filled B3 to B4, the last cell of the run.
  EXPECT_EQ(R("B2").End(host::Direction::Down).Address(), "$B$4");
  // B4 is last in its run with nothing below, so End goes to the sheet's bottom row.
  EXPECT_EQ(R("B4").End(host::Direction::Down).Address(), "$B$1048576");
  // C3 is empty, so End skips the gap to the next filled cell, C4.
  EXPECT_EQ(R("C2").End(host::Direction::Down).Address(), "$C$4");
  EXPECT_EQ(R("B1048576").End(host::Direction::Up).Address(), "$B$4");
  EXPECT_EQ(R("A2").End(host::Direction::ToRight).Address(), "$B$2");
  // CurrentRegion works from an empty cell too, as long as the cell touches the block.
  EXPECT_EQ(R("C3").CurrentRegion().Address(), "$B$2:$C$4");
  R("D5").SetValue(Variant(7.0));  // touches the block at a corner
  // A diagonal neighbour joins the region, widening it to B2:D5.
  EXPECT_EQ(R("B2").CurrentRegion().Address(), "$B$2:$D$5");
}

}  // namespace
}  // namespace tf::embedded

// The Calc host against a real LibreOffice: block transfers, typed input, formulas, the used
// range, sorting, comments, rows, sheets and saving, each checked through the host interface
// and where it matters through the office's own view of the cells.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <tuple>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/chart2/data/XDataSource.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/table/XCell.hpp>

#include "OfficeProcess.h"
#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "addin/host/RowCopier.h"
#include "addin/host/TextToColumns.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/UnoValues.h"
#include "hosts/embedded/EmbeddedApplication.h"

namespace tf::calc {
namespace {

// One office for the whole executable: starting it takes seconds.
class OfficeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { started = office.Start(); }
  void TearDown() override { office.Stop(); }
  static inline test::OfficeProcess office;
  static inline bool started = false;
};
[[maybe_unused]] auto* const kOffice = ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

class CalcHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only a machine without the office skips; an office that is there but fails is a failure.
    if (!test::OfficeInstalled()) GTEST_SKIP() << "LibreOffice is not installed: " << OfficeEnvironment::office.Why();
    ASSERT_TRUE(OfficeEnvironment::started) << OfficeEnvironment::office.Why();
    app = std::make_shared<CalcApplication>(OfficeEnvironment::office.Context(), true);
    book = app->AddWorkbook();
    sheet = book->WorksheetAt(1);
  }
  void TearDown() override {
    if (book && book->Exists()) book->Close(false);
  }
  // The office's own reading of one cell, past the host layer.
  double OfficeNumber(int row, int col) {
    auto* calc = dynamic_cast<CalcWorksheet*>(sheet.get());
    return calc->Uno()->getCellByPosition(col - 1, row - 1)->getValue();
  }

  std::shared_ptr<CalcApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
};

TEST_F(CalcHostTest, BlockWriteAndReadKeepEveryValueType) {
  Block in(2, 4);
  in(1, 1) = Variant(1.5);
  in(1, 2) = Variant("text");
  in(1, 3) = Variant::Date(45000);
  in(1, 4) = Variant();
  in(2, 1) = Variant("12");     // typed input: becomes a number
  in(2, 2) = Variant("'007");   // the apostrophe keeps a text
  in(2, 3) = Variant::Error(ErrorCode::NA);
  in(2, 4) = Variant("=A1*2");
  sheet->SetValues({1, 1, 2, 4}, in);
  Block out = sheet->GetValues({1, 1, 3, 5});
  EXPECT_EQ(out(1, 1), Variant(1.5));
  EXPECT_EQ(out(1, 2), Variant("text"));
  EXPECT_EQ(out(1, 3), Variant::Date(45000));
  EXPECT_TRUE(out(1, 4).IsEmpty());
  EXPECT_EQ(out(2, 1), Variant(12.0));
  EXPECT_EQ(out(2, 2), Variant("007"));
  EXPECT_EQ(out(2, 3), Variant::Error(ErrorCode::NA));
  EXPECT_EQ(out(2, 4), Variant(3.0));
  EXPECT_TRUE(out(3, 1).IsEmpty());
  EXPECT_TRUE(out(1, 5).IsEmpty());
  EXPECT_DOUBLE_EQ(OfficeNumber(2, 4), 3.0);
  EXPECT_EQ(sheet->GetText(1, 3), "3/15/2023");
  // An empty Variant written over a value clears the cell.
  Block clear(1, 1);
  sheet->SetValues({1, 1, 1, 1}, clear);
  EXPECT_TRUE(sheet->GetValues({1, 1, 1, 1})(1, 1).IsEmpty());
}

TEST_F(CalcHostTest, FormulasUseTheAddInsNotationAndMoveWithTheirCells) {
  Block nums(3, 1);
  nums(1, 1) = Variant(1.0);
  nums(2, 1) = Variant(2.0);
  nums(3, 1) = Variant(3.0);
  sheet->SetValues({1, 1, 3, 1}, nums);
  sheet->SetFormula({1, 2, 3, 2}, "=IF(A1>1,A1*10,\"small, really\")");
  Block f = sheet->GetFormulas({1, 2, 3, 2});
  EXPECT_EQ(f(1, 1), Variant("=IF(A1>1,A1*10,\"small, really\")"));
  EXPECT_EQ(f(3, 1), Variant("=IF(A3>1,A3*10,\"small, really\")"));
  Block v = sheet->GetValues({1, 2, 3, 2});
  EXPECT_EQ(v(1, 1), Variant("small, really"));
  EXPECT_EQ(v(3, 1), Variant(30.0));
  EXPECT_EQ(sheet->HasFormula({1, 2, 3, 2}), std::optional<bool>(true));
  EXPECT_EQ(sheet->HasFormula({1, 1, 3, 2}), std::nullopt);
  EXPECT_EQ(sheet->HasFormula({1, 1, 3, 1}), std::optional<bool>(false));
  // A constant reads back as its text, an empty cell as "".
  Block c = sheet->GetFormulas({1, 1, 1, 3});
  EXPECT_EQ(c(1, 1), Variant("1"));
  EXPECT_EQ(c(1, 3), Variant(""));
}

TEST_F(CalcHostTest, UsedRangeBoundsReadsOfEntireColumns) {
  EXPECT_EQ(sheet->UsedArea(), host::Area::Cell(1, 1));
  sheet->SetValue({3, 2, 5, 3}, Variant(7.0));
  EXPECT_EQ(sheet->UsedArea(), (host::Area{3, 2, 5, 3}));
  Block col = sheet->GetValues(host::Area::Columns(2, 2));
  EXPECT_EQ(col.Rows(), kMaxRows);
  EXPECT_EQ(col(5, 1), Variant(7.0));
  EXPECT_TRUE(col(6, 1).IsEmpty());
  EXPECT_EQ(sheet->End(3, 2, host::Direction::Down).row, 5);
  EXPECT_EQ(sheet->CurrentRegion(4, 2), (host::Area{3, 2, 5, 3}));
}

TEST_F(CalcHostTest, SortPutsNumbersBeforeTextsAndBlanksLastWithTheHeaderKept) {
  Block in(6, 2);
  const Variant keys[] = {Variant("Key"), Variant("b"), Variant(2.0), Variant(), Variant("A"), Variant(1.0)};
  for (int r = 1; r <= 6; ++r) {
    in(r, 1) = keys[r - 1];
    in(r, 2) = Variant(static_cast<double>(r));
  }
  sheet->SetValues({1, 1, 6, 2}, in);
  host::SortSpec spec;
  spec.keys = {{1, host::SortOrder::Ascending}};
  spec.header = host::SortHeader::Yes;
  sheet->Sort({1, 1, 6, 2}, spec);
  Block out = sheet->GetValues({1, 1, 6, 2});
  EXPECT_EQ(out(1, 1), Variant("Key"));
  EXPECT_EQ(out(2, 1), Variant(1.0));
  EXPECT_EQ(out(3, 1), Variant(2.0));
  EXPECT_EQ(out(4, 1), Variant("A"));
  EXPECT_EQ(out(5, 1), Variant("b"));
  EXPECT_TRUE(out(6, 1).IsEmpty());
  EXPECT_EQ(out(6, 2), Variant(4.0));  // the row travels with its key
  spec.keys = {{3, host::SortOrder::Ascending}};
  EXPECT_THROW(sheet->Sort({1, 1, 6, 2}, spec), host::HostError);
}

TEST_F(CalcHostTest, CommentsRowsAndSheets) {
  sheet->SetComment(2, 3, "first");
  sheet->SetComment(2, 3, "second");  // replaces
  ASSERT_EQ(sheet->Comments().size(), 1u);
  EXPECT_EQ(sheet->GetComment(2, 3)->text, "second");
  EXPECT_FALSE(sheet->GetComment(1, 1).has_value());

  sheet->SetValue(host::Area::Cell(2, 1), Variant("moved"));
  sheet->Insert(host::Area::Rows(1, 2), host::Shift::Auto);
  EXPECT_EQ(sheet->GetValues(host::Area::Cell(4, 1))(1, 1), Variant("moved"));
  EXPECT_EQ(sheet->GetComment(4, 3)->text, "second");
  sheet->Delete(host::Area::Rows(1, 3), host::Shift::Auto);
  EXPECT_EQ(sheet->GetValues(host::Area::Cell(1, 1))(1, 1), Variant("moved"));
  sheet->DeleteComments(host::Area::Rows(1, 1));
  EXPECT_TRUE(sheet->Comments().empty());

  auto added = book->AddWorksheet(nullptr, sheet);
  EXPECT_EQ(added->Index(), 2);
  EXPECT_EQ(book->ActiveSheet(), added);
  added->SetName("Results");
  EXPECT_EQ(book->Worksheet("results"), added);  // one handle per sheet, found without case
  EXPECT_THROW(added->SetName("Bad/Name"), host::HostError);
  EXPECT_THROW(added->SetName(sheet->Name()), host::HostError);
  added->Delete();
  EXPECT_FALSE(added->Exists());
  EXPECT_THROW(added->Name(), host::HostError);
  EXPECT_THROW(book->WorksheetAt(2), host::HostError);
  EXPECT_THROW(sheet->Delete(), host::HostError);  // the last sheet stays
}

TEST_F(CalcHostTest, FormatsAndColumnWidths) {
  host::Area a{1, 1, 2, 2};
  sheet->SetValue(a, Variant(1234.5));
  sheet->SetStyle(a, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
  EXPECT_EQ(sheet->GetText(1, 1), "1,234.50");
  EXPECT_EQ(sheet->GetStyle(a, host::StyleProperty::NumberFormat), std::optional<Variant>(Variant("#,##0.00")));
  sheet->SetStyle({1, 1, 1, 1}, host::StyleProperty::FontBold, Variant(true));
  EXPECT_EQ(sheet->GetStyle({1, 1, 1, 1}, host::StyleProperty::FontBold), std::optional<Variant>(Variant(true)));
  EXPECT_EQ(sheet->GetStyle(a, host::StyleProperty::FontBold), std::nullopt);  // the cells differ
  sheet->SetStyle(a, host::StyleProperty::InteriorColor, Variant(255.0));  // red in the host's colour order
  EXPECT_EQ(sheet->GetStyle(a, host::StyleProperty::InteriorColor), std::optional<Variant>(Variant(255.0)));
  sheet->SetColumnWidth(2, 3, 20);
  EXPECT_NEAR(sheet->ColumnWidth(3), 20, 0.1);
  EXPECT_THROW(sheet->SetColumnWidth(1, 1, 300), host::HostError);
  sheet->SetRowsHidden(2, 2, true);
  EXPECT_TRUE(sheet->RowHidden(2));
}

TEST_F(CalcHostTest, SaveAsWritesBesideAndReopens) {
  auto dir = std::filesystem::path(OfficeEnvironment::office.Profile()) / "saved";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "Out.xlsx").string();
  sheet->SetValue({1, 1, 2, 2}, Variant(42.0));
  book->SaveAs(path);
  EXPECT_TRUE(book->Saved());
  EXPECT_EQ(book->Name(), "Out.xlsx");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left
  book->Close(false);
  EXPECT_FALSE(book->Exists());
  EXPECT_THROW(sheet->GetValues({1, 1, 1, 1}), host::HostError);
  book = app->OpenWorkbook(path);
  EXPECT_EQ(book->WorksheetAt(1)->GetValues({2, 2, 2, 2})(1, 1), Variant(42.0));
  EXPECT_THROW(app->OpenWorkbook((dir / "missing.xlsx").string()), host::HostError);
  EXPECT_THROW(book->SaveAs((dir / "Out.txt").string()), host::HostError);
}

// Chosen rows copied to another sheet in a new order, through the office's own copy and sort:
// formats and formulas go with their rows, a row left out leaves nothing behind.
TEST_F(CalcHostTest, CopyRowsPlacesChosenRowsInOrderWithFormatsAndFormulas) {
  Block in(5, 2);
  for (int r = 1; r <= 5; ++r) {
    in(r, 1) = Variant("k" + std::to_string(r));
    in(r, 2) = Variant(10.0 * r);
  }
  sheet->SetValues({1, 1, 5, 2}, in);
  sheet->SetFormula({4, 3, 4, 3}, "=B4*2");
  sheet->SetStyle({5, 1, 5, 3}, host::StyleProperty::FontBold, Variant(true));
  host::WorksheetPtr out = book->AddWorksheet();
  host::CopyRows(*sheet, {1, 4, 2, 5}, 1, 3, *out, 1, 1);
  const Block values = out->GetValues({1, 1, 5, 3});
  EXPECT_EQ(values(1, 1), Variant("k1"));
  EXPECT_EQ(values(2, 1), Variant("k4"));
  EXPECT_EQ(values(3, 1), Variant("k2"));
  EXPECT_EQ(values(4, 1), Variant("k5"));
  EXPECT_TRUE(values(5, 1).IsEmpty());
  EXPECT_TRUE(values(5, 2).IsEmpty());
  EXPECT_EQ(out->GetFormulas({2, 3, 2, 3})(1, 1), Variant("=B2*2"));
  EXPECT_EQ(values(2, 3), Variant(80.0));
  EXPECT_EQ(out->GetStyle({4, 1, 4, 3}, host::StyleProperty::FontBold), std::optional<Variant>(Variant(true)));
  EXPECT_EQ(out->GetStyle({1, 1, 3, 3}, host::StyleProperty::FontBold), std::optional<Variant>(Variant(false)));
  EXPECT_EQ(out->UsedArea().col2, 3);  // the scratch column is gone
}

// What a paste left in the target block D1:F4, written out so that two hosts compare as texts.
std::string PasteOutcome(host::Worksheet& out) {
  std::ostringstream text;
  const Block cells = out.GetFormulas({1, 4, 4, 6});
  for (int r = 1; r <= cells.Rows(); ++r)
    for (int c = 1; c <= cells.Cols(); ++c) text << cells(r, c).Text() << '|';
  const auto style = [&](int row, int col, host::StyleProperty p, const Variant& value) {
    return out.GetStyle(host::Area::Cell(row, col), p) == std::optional<Variant>(value);
  };
  text << " bold " << style(1, 4, host::StyleProperty::FontBold, Variant(true))
       << style(2, 4, host::StyleProperty::FontBold, Variant(true));
  text << " format " << style(2, 5, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
  text << " fill " << style(3, 5, host::StyleProperty::InteriorColor, Variant(255.0));
  std::vector<std::tuple<int, int, std::string>> notes;
  for (const host::CommentInfo& c : out.Comments()) notes.emplace_back(c.row, c.col, c.text);
  std::sort(notes.begin(), notes.end());
  text << " notes";
  for (const auto& [r, c, t] : notes) text << ' ' << r << ',' << c << '=' << t;
  text << " wide " << (std::lround(out.ColumnWidth(5)) == 20);
  return text.str();
}

// The source A1:B3 and a target already holding cells, a format and a comment in D1:F4.
void PasteFixture(host::Worksheet& in, host::Worksheet& out) {
  Block cells(3, 2);
  cells(1, 1) = Variant("Name");
  cells(1, 2) = Variant("Amount");
  cells(2, 1) = Variant("a");
  cells(2, 2) = Variant(1234.5);
  cells(3, 2) = Variant(-2.0);  // A3 stays empty
  in.SetValues({1, 1, 3, 2}, cells);
  in.SetStyle({1, 1, 1, 2}, host::StyleProperty::FontBold, Variant(true));
  in.SetStyle({2, 2, 3, 2}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
  in.SetStyle({3, 2, 3, 2}, host::StyleProperty::InteriorColor, Variant(255.0));
  in.SetComment(2, 1, "source note");
  in.SetColumnWidth(2, 2, 20);
  Block old(4, 3);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 3; ++c) old(r, c) = Variant("old");
  out.SetValues({1, 4, 4, 6}, old);
  out.SetStyle({2, 4, 2, 4}, host::StyleProperty::FontBold, Variant(true));
  out.SetComment(3, 4, "target note");
}

// Every kind of paste, to another document and within one, leaves the target as the embedded
// engine leaves it for the same input.
TEST_F(CalcHostTest, PasteOfEveryKindMatchesTheEmbeddedEngine) {
  using PT = host::PasteType;
  const PT kinds[] = {PT::All, PT::Values, PT::Formats, PT::Formulas, PT::Comments, PT::ColumnWidths,
                      PT::ValuesAndNumberFormats, PT::AllExceptBorders};
  auto engine = embedded::CreateEmbeddedApplication();
  for (PT kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto eBook = engine->AddWorkbook();
    auto eIn = eBook->WorksheetAt(1), eOut = eBook->AddWorksheet();
    PasteFixture(*eIn, *eOut);
    eIn->CopyTo({1, 1, 3, 2}, *eOut, 1, 4, kind);
    const std::string expected = PasteOutcome(*eOut);
    eBook->Close(false);
    if (kind == PT::Formats) {  // the fixture shows formats arriving and replacing the target's
      EXPECT_NE(expected.find("bold 10 format 1 fill 1"), std::string::npos) << expected;
    }

    auto cIn = book->WorksheetAt(1);
    auto otherBook = app->AddWorkbook();
    auto cOut = otherBook->WorksheetAt(1);
    PasteFixture(*cIn, *cOut);
    cIn->CopyTo({1, 1, 3, 2}, *cOut, 1, 4, kind);
    EXPECT_EQ(PasteOutcome(*cOut), expected) << "to another document";
    otherBook->Close(false);

    auto sameOut = book->AddWorksheet();
    PasteFixture(*cIn, *sameOut);
    cIn->CopyTo({1, 1, 3, 2}, *sameOut, 1, 4, kind);
    EXPECT_EQ(PasteOutcome(*sameOut), expected) << "within the document";
    sameOut->Delete();
  }
  EXPECT_THROW(sheet->CopyTo({1, 1, 3, 2}, *sheet, 1, 4, static_cast<PT>(99)), host::HostError);
}

// Formulas pasted within a document move their relative references, as a formula filled down
// a column does, and leave the target's formats alone.
TEST_F(CalcHostTest, PastedFormulasMoveTheirRelativeReferences) {
  Block numbers(4, 1);
  for (int r = 1; r <= 4; ++r) numbers(r, 1) = Variant(10.0 * r);
  sheet->SetValues({1, 1, 4, 1}, numbers);
  sheet->SetFormula({1, 2, 1, 2}, "=A1*2+$A$1");
  sheet->SetStyle({3, 2, 3, 2}, host::StyleProperty::FontBold, Variant(true));
  sheet->CopyTo({1, 2, 1, 2}, *sheet, 2, 2, host::PasteType::Formulas);
  sheet->CopyTo({1, 2, 1, 2}, *sheet, 3, 2, host::PasteType::Formulas);
  EXPECT_EQ(sheet->GetFormulas({3, 2, 3, 2})(1, 1), Variant("=A3*2+$A$1"));
  EXPECT_EQ(sheet->GetValues({2, 2, 3, 2})(2, 1), Variant(70.0));
  EXPECT_EQ(sheet->GetStyle({3, 2, 3, 2}, host::StyleProperty::FontBold), std::optional<Variant>(Variant(true)));
}

// A border travels with the formats but not with all except borders.
TEST_F(CalcHostTest, PasteOfAllButBordersLeavesTheBorderBehind) {
  auto* calc = dynamic_cast<CalcWorksheet*>(sheet.get());
  auto props = [&](int row, int col) {
    return css::uno::Reference<css::beans::XPropertySet>(calc->Uno()->getCellByPosition(col - 1, row - 1),
                                                         css::uno::UNO_QUERY_THROW);
  };
  css::table::BorderLine2 line;
  line.OuterLineWidth = 35;
  line.LineWidth = 35;
  props(1, 1)->setPropertyValue("BottomBorder", css::uno::Any(line));
  sheet->SetValue(host::Area::Cell(1, 1), Variant(7.0));
  sheet->SetStyle(host::Area::Cell(1, 1), host::StyleProperty::FontItalic, Variant(true));
  const auto bottom = [&](int row, int col) {
    css::table::BorderLine2 got;
    props(row, col)->getPropertyValue("BottomBorder") >>= got;
    return got.LineWidth + got.OuterLineWidth;
  };
  sheet->CopyTo(host::Area::Cell(1, 1), *sheet, 3, 1, host::PasteType::AllExceptBorders);
  EXPECT_EQ(bottom(3, 1), 0);
  EXPECT_EQ(sheet->GetStyle(host::Area::Cell(3, 1), host::StyleProperty::FontItalic), std::optional<Variant>(Variant(true)));
  EXPECT_EQ(sheet->GetValues(host::Area::Cell(3, 1))(1, 1), Variant(7.0));
  sheet->CopyTo(host::Area::Cell(1, 1), *sheet, 5, 1, host::PasteType::Formats);
  EXPECT_GT(bottom(5, 1), 0);
  EXPECT_TRUE(sheet->GetValues(host::Area::Cell(5, 1))(1, 1).IsEmpty());
}

// Auto-filters hide the rows the embedded engine hides for the same criteria, one column or
// several (one of them with alternatives), and give every row back when removed.
TEST_F(CalcHostTest, AutoFilterHidesTheRowsTheEmbeddedEngineHides) {
  using FO = host::FilterOperator;
  struct Step {
    int field;
    const char* c1;
    FO op;
    const char* c2;
  };
  const std::vector<std::vector<Step>> cases = {
      {{1, "apple", FO::And, ""}},
      {{1, "<>apple", FO::And, ""}},
      {{2, ">10", FO::And, ""}},
      {{2, "<=5", FO::And, ""}},
      {{1, "=", FO::And, ""}},
      {{1, "<>", FO::And, ""}},
      {{1, "b*", FO::And, ""}},
      {{1, "?pple", FO::And, ""}},
      {{1, "a.c", FO::And, ""}},  // a dot is no wildcard
      {{2, ">10", FO::Or, "<2"}},
      {{2, ">=2", FO::And, "<=10"}},
      {{1, "apple", FO::Or, "banana"}, {2, ">3", FO::And, ""}},
      {{2, ">3", FO::And, ""}, {1, "apple", FO::Or, "banana"}, {2, "", FO::And, ""}},  // a column cleared
  };
  Block cells(8, 2);
  const char* names[] = {"Kind", "apple", "banana", "", "Apple", "blueberry", "a.c", "abc"};
  const double amounts[] = {0, 1, 12, 5, 20, 2, 10, 3};
  for (int r = 1; r <= 8; ++r) {
    if (*names[r - 1]) cells(r, 1) = Variant(names[r - 1]);
    cells(r, 2) = r == 1 ? Variant("Amount") : Variant(amounts[r - 1]);
  }
  auto engine = embedded::CreateEmbeddedApplication();
  auto eBook = engine->AddWorkbook();
  auto eSheet = eBook->WorksheetAt(1);
  eSheet->SetValues({1, 1, 8, 2}, cells);
  sheet->SetValues({1, 1, 8, 2}, cells);
  const host::Area area{1, 1, 8, 2};
  const auto hidden = [](host::Worksheet& s) {
    std::string out;
    for (int r = 1; r <= 9; ++r) out += s.RowHidden(r) ? 'h' : '.';
    return out;
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    eSheet->RemoveAutoFilter();
    sheet->RemoveAutoFilter();
    for (const Step& st : cases[i]) {
      eSheet->AutoFilter(area, st.field, st.c1, st.op, st.c2);
      sheet->AutoFilter(area, st.field, st.c1, st.op, st.c2);
    }
    const std::string expected = hidden(*eSheet);
    EXPECT_NE(expected, std::string(9, '.'));  // every case hides something
    EXPECT_EQ(hidden(*sheet), expected);
    EXPECT_TRUE(sheet->AutoFilterMode());
    EXPECT_TRUE(sheet->FilterMode());
    EXPECT_EQ(sheet->AutoFilterArea(), std::optional<host::Area>(area));
  }
  sheet->ShowAllData();
  EXPECT_TRUE(sheet->AutoFilterMode());
  EXPECT_FALSE(sheet->FilterMode());
  EXPECT_EQ(hidden(*sheet), std::string(9, '.'));
  sheet->AutoFilter(area, 2, ">10", FO::And, "");
  EXPECT_NE(hidden(*sheet), std::string(9, '.'));
  sheet->RemoveAutoFilter();
  EXPECT_FALSE(sheet->AutoFilterMode());
  EXPECT_THROW(sheet->ShowAllData(), host::HostError);
  EXPECT_EQ(sheet->AutoFilterArea(), std::nullopt);
  EXPECT_EQ(hidden(*sheet), std::string(9, '.'));
  EXPECT_THROW(sheet->AutoFilter(area, 3, "x", FO::And, ""), host::HostError);
  EXPECT_FALSE(sheet->AutoFilterMode());
  eBook->Close(false);
}


// Text to columns gives the cells the embedded engine gives for the same texts: general fields
// read as typed input, text fields kept, dates in a chosen order, skipped fields, a field that
// is no date kept as its text, numbers left whole.
TEST_F(CalcHostTest, TextToColumnsSplitsAsTheEmbeddedEngine) {
  host::TextToColumnsSpec spec;
  spec.delimiters = ";";
  spec.fieldTypes = {host::ColumnDataType::General, host::ColumnDataType::Text, host::ColumnDataType::DMY,
                     host::ColumnDataType::Skip};
  Block cells(4, 1);
  cells(1, 1) = Variant("12;007;31/12/2024;gone;x");
  cells(2, 1) = Variant("-1.5;abc;13/13/2024");
  cells(3, 1) = Variant(5.0);
  cells(4, 1) = Variant("\"a;b\";0012;01/02/2023");
  auto engine = embedded::CreateEmbeddedApplication();
  auto eBook = engine->AddWorkbook();
  auto eSheet = eBook->WorksheetAt(1);
  const auto run = [&](host::Worksheet& s) {
    s.SetValues({1, 1, 4, 1}, cells);
    s.TextToColumns(host::Area::Columns(1, 1), 1, 3, spec);
    const Block got = s.GetValues({1, 3, 4, 7});
    std::string text;
    for (int r = 1; r <= got.Rows(); ++r) {
      for (int c = 1; c <= got.Cols(); ++c) {
        const Variant& v = got(r, c);
        text += std::to_string(static_cast<int>(v.Type()));
        text += ':';
        text += v.IsNumber() ? std::to_string(v.Number()) : v.Text();
        text += '|';
      }
      text += "\n";
    }
    return text + s.GetStyle({1, 4, 4, 4}, host::StyleProperty::NumberFormat)->Text();
  };
  const std::string expected = run(*eSheet);
  EXPECT_EQ(run(*sheet), expected);
  EXPECT_NE(expected.find("abc"), std::string::npos);
  EXPECT_THROW(sheet->TextToColumns({1, 1, 4, 2}, 1, 3, spec), host::HostError);
  eBook->Close(false);
}

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

TEST_F(CalcHostTest, ChartHasItsSeriesRangesTypeAndTitlesInTheOffice) {
  Block data(4, 3);
  const char* head[] = {"Age", "Count", "Amount"};
  for (int c = 1; c <= 3; ++c) data(1, c) = Variant(head[c - 1]);
  for (int r = 2; r <= 4; ++r) {
    data(r, 1) = Variant("band " + std::to_string(r));
    data(r, 2) = Variant(double(r));
    data(r, 3) = Variant(r * 10.5);
  }
  sheet->SetValues({1, 1, 4, 3}, data);
  host::ChartSpec spec;
  spec.type = host::ChartType::LineMarkers;
  spec.title = "Aging of receivables";
  spec.categoryTitle = "Age";
  spec.valueTitle = "Amount";
  spec.series = {{"Count", "", {2, 1, 4, 1}, {2, 2, 4, 2}}, {"Amount", "", {2, 1, 4, 1}, {2, 3, 4, 3}}};
  spec.placement = {6, 2, 20, 8};

  // Refused specs change nothing.
  struct Bad { const char* what; host::ChartSpec spec; };
  std::vector<Bad> bad(4, Bad{"", spec});
  bad[0].what = "unknown type";  bad[0].spec.type = static_cast<host::ChartType>(7);
  bad[1].what = "no series";     bad[1].spec.series.clear();
  bad[2].what = "missing sheet"; bad[2].spec.series[1].sheet = "Nowhere";
  bad[3].what = "block values";  bad[3].spec.series[0].values = {2, 2, 4, 3};
  for (const Bad& b : bad) EXPECT_THROW(sheet->AddChart(b.spec), host::HostError) << b.what;
  EXPECT_TRUE(sheet->Charts().empty());

  EXPECT_EQ(sheet->AddChart(spec), 1);

  // The office's own view: one chart, its title, and each series over exactly its cells.
  auto* calc = dynamic_cast<CalcWorksheet*>(sheet.get());
  Reference<css::container::XIndexAccess> charts(
      Reference<css::table::XTableChartsSupplier>(calc->Uno(), UNO_QUERY_THROW)->getCharts(), UNO_QUERY_THROW);
  ASSERT_EQ(charts->getCount(), 1);
  Reference<css::document::XEmbeddedObjectSupplier> embedded(charts->getByIndex(0), UNO_QUERY_THROW);
  Reference<css::chart2::XChartDocument> doc(embedded->getEmbeddedObject(), UNO_QUERY_THROW);
  Reference<css::chart::XChartDocument> old(doc, UNO_QUERY_THROW);
  EXPECT_EQ(FromOUString(Reference<css::beans::XPropertySet>(old->getTitle(), UNO_QUERY_THROW)->getPropertyValue("String").get<OUString>()),
            "Aging of receivables");
  Reference<css::chart2::XCoordinateSystemContainer> coords(doc->getFirstDiagram(), UNO_QUERY_THROW);
  Reference<css::chart2::XChartTypeContainer> types(coords->getCoordinateSystems()[0], UNO_QUERY_THROW);
  ASSERT_EQ(types->getChartTypes().getLength(), 1);
  EXPECT_EQ(FromOUString(types->getChartTypes()[0]->getChartType()), "com.sun.star.chart2.LineChartType");
  auto series = Reference<css::chart2::XDataSeriesContainer>(types->getChartTypes()[0], UNO_QUERY_THROW)->getDataSeries();
  ASSERT_EQ(series.getLength(), 2);
  std::string second = FromOUString(
      Reference<css::chart2::data::XDataSource>(series[1], UNO_QUERY_THROW)->getDataSequences()[0]->getValues()->getSourceRangeRepresentation());
  EXPECT_NE(second.find("$C$2:$C$4"), std::string::npos) << second;

  // And back through the host, as the commands read it.
  auto read = sheet->Charts();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].type, host::ChartType::LineMarkers);
  EXPECT_EQ(read[0].title, spec.title);
  EXPECT_EQ(read[0].categoryTitle, "Age");
  EXPECT_EQ(read[0].valueTitle, "Amount");
  ASSERT_EQ(read[0].series.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read[0].series[i].name, spec.series[i].name);
    EXPECT_EQ(read[0].series[i].values, spec.series[i].values);
    EXPECT_EQ(read[0].series[i].categories, spec.series[i].categories);
  }

  spec.type = host::ChartType::ColumnClustered;
  spec.title.clear();
  EXPECT_EQ(sheet->AddChart(spec), 2);
  read = sheet->Charts();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].type, host::ChartType::ColumnClustered);
  EXPECT_EQ(read[1].title, "");

  // A series on another sheet whose name needs quoting (quote and dot) and a name with quotes.
  host::WorksheetPtr other = book->AddWorksheet(nullptr, sheet);
  other->SetName("Bob's data.2026");
  other->SetValues({1, 1, 4, 3}, data);
  spec.series = {{"say \"hi\"", "Bob's data.2026", {2, 1, 4, 1}, {2, 3, 4, 3}}};
  EXPECT_EQ(sheet->AddChart(spec), 3);
  read = sheet->Charts();
  ASSERT_EQ(read.size(), 3u);
  ASSERT_EQ(read[2].series.size(), 1u);
  EXPECT_EQ(read[2].series[0].sheet, "Bob's data.2026");
  EXPECT_EQ(read[2].series[0].name, "say \"hi\"");
  EXPECT_EQ(read[2].series[0].values, (host::Area{2, 3, 4, 3}));
  EXPECT_EQ(read[2].series[0].categories, (host::Area{2, 1, 4, 1}));

  sheet->DeleteCharts();
  EXPECT_TRUE(sheet->Charts().empty());
}

TEST_F(CalcHostTest, PageTextsRoundTripAndStayWithTheirSheet) {
  host::WorksheetPtr other = book->AddWorksheet(nullptr, sheet);
  const char* texts[] = {"left head", "Audit of 2026", "right head", "left foot", "Page", "réf. B-7"};
  std::vector<std::string> before;
  for (int part = 0; part < 6; ++part) before.push_back(other->PageText(part));
  for (int part = 0; part < 6; ++part) sheet->SetPageText(part, texts[part]);
  for (int part = 0; part < 6; ++part) EXPECT_EQ(sheet->PageText(part), texts[part]) << part;
  // Sheets share the office's page style: the other sheet keeps its own header and footer.
  for (int part = 0; part < 6; ++part) EXPECT_EQ(other->PageText(part), before[part]) << part;
  other->SetPageText(1, "Other");
  EXPECT_EQ(sheet->PageText(1), "Audit of 2026");
  EXPECT_EQ(other->PageText(1), "Other");
  for (int bad : {-1, 6}) EXPECT_THROW(sheet->PageText(bad), host::HostError);
  EXPECT_THROW(sheet->SetPageText(6, "x"), host::HostError);

  // The office prints it: the header is on and its center part holds the text.
  auto* calc = dynamic_cast<CalcWorksheet*>(sheet.get());
  OUString styleName = Reference<css::beans::XPropertySet>(calc->Uno(), UNO_QUERY_THROW)->getPropertyValue("PageStyle").get<OUString>();
  auto doc = dynamic_cast<CalcWorkbook*>(book.get())->Document();
  Reference<css::container::XNameAccess> styles(
      Reference<css::style::XStyleFamiliesSupplier>(doc, UNO_QUERY_THROW)->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
  Reference<css::beans::XPropertySet> style(styles->getByName(styleName), UNO_QUERY_THROW);
  EXPECT_TRUE(style->getPropertyValue("HeaderIsOn").get<bool>());
  Reference<css::sheet::XHeaderFooterContent> header(style->getPropertyValue("RightPageHeaderContent"), UNO_QUERY_THROW);
  EXPECT_EQ(FromOUString(header->getCenterText()->getString()), "Audit of 2026");
}

TEST_F(CalcHostTest, SheetsCopyAndMoveIntoAnotherWorkbook) {
  host::WorkbookPtr other = app->AddWorkbook();
  std::vector<host::WorkbookPtr> opened{other};
  Block in(2, 2);
  in(1, 1) = Variant("kept");
  in(1, 2) = Variant(4.5);
  in(2, 1) = Variant("=B1*2");
  sheet->SetValues({1, 1, 2, 2}, in);
  std::string name = sheet->Name();

  // A copy after the other book's only sheet, renamed past the clash.
  auto copy = sheet->Copy(nullptr, other->WorksheetAt(1));
  EXPECT_EQ(copy->Parent(), other);
  EXPECT_EQ(copy->Index(), 2);
  EXPECT_EQ(copy->Name(), other->WorksheetAt(1)->Name() + " (2)");
  Block out = copy->GetValues({1, 1, 2, 2});
  EXPECT_EQ(out(1, 1), Variant("kept"));
  EXPECT_EQ(out(2, 1), Variant(9.0));
  EXPECT_EQ(sheet->Name(), name);  // the original stays

  // The last sheet cannot leave its workbook; with a second one it moves, before the anchor.
  EXPECT_THROW(sheet->Move(other->WorksheetAt(1), nullptr), host::HostError);
  EXPECT_EQ(book->WorksheetCount(), 1);
  book->AddWorksheet(nullptr, sheet);
  sheet->Move(other->WorksheetAt(1), nullptr);
  EXPECT_EQ(book->WorksheetCount(), 1);
  ASSERT_EQ(other->WorksheetCount(), 3);
  EXPECT_EQ(other->WorksheetAt(1)->GetValues({1, 1, 1, 1})(1, 1), Variant("kept"));

  // Without an anchor the sheet moves into a new workbook holding only it.
  auto moving = other->WorksheetAt(2);
  std::string movingName = moving->Name();
  std::int32_t books = app->WorkbookCount();
  moving->Move(nullptr, nullptr);
  ASSERT_EQ(app->WorkbookCount(), books + 1);
  host::WorkbookPtr fresh = app->WorkbookAt(books + 1);
  opened.push_back(fresh);
  ASSERT_EQ(fresh->WorksheetCount(), 1);
  EXPECT_EQ(fresh->WorksheetAt(1)->Name(), movingName);
  EXPECT_EQ(other->WorksheetCount(), 2);
  for (auto& b : opened) b->Close(false);
}

}  // namespace
}  // namespace tf::calc

// Pivot tables of the engine: the cross-tab of a source block computed onto a sheet as values.

#include <cmath>

#include "EngineFixture.h"
#include "addin/host/Font.h"
#include "addin/host/Range.h"

namespace tf::embedded {
namespace {

using host::ConsolidationFunction;

// The source block always sits on the fixture's sheet, renamed "Data", and every table is written
// to a second sheet named "Pivot", so reading a table never touches its source.
class PivotTableTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sheet->SetName("Data");
    out = book->AddWorksheet();
    out->SetName("Pivot");
  }
  // Field numbers count the source's columns from 1, and a column field of 0 means none, as the
  // two-column tables below show. The source is the used area at the time of the call, so Spec
  // must come after Fill.
  host::PivotTableSpec Spec(std::vector<std::int32_t> rows, std::int32_t column, std::int32_t data,
                            ConsolidationFunction f = ConsolidationFunction::Sum) const {
    host::PivotTableSpec s;
    s.source = sheet->UsedArea();
    s.rowFields = std::move(rows);
    s.columnField = column;
    s.dataField = data;
    s.function = f;
    return s;
  }
  // The block is read from the area the table reports, so v(1, 1) is its top-left cell wherever it
  // was placed.
  Block Table(const host::PivotTableInfo& info) const { return out->GetValues(info.area); }
  host::WorksheetPtr out;
};

TEST_F(PivotTableTest, CrossTabWithGrandTotals) {
  Fill({{"Region", "Kind", "Month", "Amount"},
        {"East", "b", "Feb", 10},
        {"West", "a", "Jan", 5},
        {"east", "a", "Feb", 2},
        {"East", "b", "Jan", 1},
        {Variant(), "a", "Jan", 7},
        {"West", "a", "Dec", 3}});
  // Worked totals: Jan is 5 + 1 + 7 = 13, Feb is 10 + 2 = 12 and Dec is 3, giving 28 in all. East
  // b is 10 + 1 = 11, West a is 5 + 3 = 8, and East a holds only the 2 from the "east" row.
  host::PivotTableSpec spec = Spec({1, 2}, 3, 4);
  spec.numberFormat = "#,##0.00";
  const host::PivotTableInfo info = out->AddPivotTable(*sheet, spec, 1, 1);
  EXPECT_EQ(info.name, "PivotTable1");
  EXPECT_EQ(info.sourceSheet, "Data");
  // Seven rows are the caption row, the header row, four item rows and the grand total. Six
  // columns are two row-field columns, three months and the grand total, so the data area starts
  // at C3.
  EXPECT_EQ(info.area, (host::Area{1, 1, 7, 6}));
  EXPECT_EQ(info.dataArea, (host::Area{3, 3, 7, 6}));
  const Block v = Table(info);
  const Variant e;
  // Months in calendar order (the host's custom list); "east" groups with "East" under the first
  // spelling met; the empty region is "(blank)", last.
  const std::vector<std::vector<Variant>> want = {
      {"Sum of Amount", e, "Month", e, e, e},
      {"Region", "Kind", "Jan", "Feb", "Dec", "Grand Total"},
      {"East", "a", e, 2, e, 2},
      {"East", "b", 1, 10, e, 11},
      {"West", "a", 5, e, 3, 8},
      {"(blank)", "a", 7, e, e, 7},
      {"Grand Total", e, 13, 12, 3, 28},
  };
  ASSERT_EQ(v.Rows(), 7);
  for (std::int32_t r = 1; r <= 7; ++r) {
    for (std::int32_t c = 1; c <= 6; ++c) EXPECT_EQ(v(r, c), want[r - 1][c - 1]) << r << "," << c;
  }
  // The number format covers only the data area C3:F7, not the labels.
  EXPECT_EQ(out->Range("C3:F7").NumberFormat(), "#,##0.00");
  EXPECT_EQ(out->Range("A2").Font().Bold(), true);
  EXPECT_EQ(out->Range("A7").Font().Bold(), true);
  ASSERT_EQ(out->PivotTables().size(), 1u);
  EXPECT_EQ(out->PivotTables()[0].area, info.area);
}

// For k the numbers are 2, 4, 4 and 5, so the mean is 3.75 and the squared deviations add up to
// 3.0625 + 0.0625 + 0.0625 + 1.5625 = 4.75. That sum is divided by 3 for the sample forms and by 4
// for the population forms. The single value of "one" gives #DIV/0! for the sample forms and 0 for
// the population forms.
TEST_F(PivotTableTest, ElevenConsolidationFunctions) {
  Fill({{"Key", "Value"}, {"k", 2}, {"k", 4}, {"k", 4}, {"k", 5}, {"k", "x"}, {"k", Variant()}, {"one", 3}});
  struct Case {
    ConsolidationFunction f;
    const char* caption;
    Variant k;
    Variant one;
  };
  const Variant div0 = Variant::Error(ErrorCode::Div0);
  const Case cases[] = {
      {ConsolidationFunction::Sum, "Sum of Value", 15, 3},
      {ConsolidationFunction::Count, "Count of Value", 5, 1},  // the text counts, the blank does not
      {ConsolidationFunction::Average, "Average of Value", 3.75, 3},
      {ConsolidationFunction::CountNums, "Count of Value", 4, 1},
      {ConsolidationFunction::Max, "Max of Value", 5, 3},
      {ConsolidationFunction::Min, "Min of Value", 2, 3},
      {ConsolidationFunction::Product, "Product of Value", 160, 3},
      {ConsolidationFunction::StdDev, "StdDev of Value", std::sqrt(4.75 / 3), div0},
      {ConsolidationFunction::StdDevP, "StdDevp of Value", std::sqrt(4.75 / 4), 0},
      {ConsolidationFunction::Var, "Var of Value", 4.75 / 3, div0},
      {ConsolidationFunction::VarP, "Varp of Value", 4.75 / 4, 0},
  };
  // Each case clears the output cells and names its table after the function's value, so no two
  // tables added in the loop share a name.
  for (const Case& c : cases) {
    out->Cells().Clear();
    host::PivotTableSpec spec = Spec({1}, 0, 2, c.f);
    spec.name = "P" + std::to_string(static_cast<int>(c.f));
    const Block v = Table(out->AddPivotTable(*sheet, spec, 1, 1));
    SCOPED_TRACE(c.caption);
    // Five rows are the two header rows, k, one and the grand total.
    ASSERT_EQ(v.Rows(), 5);
    EXPECT_EQ(v(2, 2), Variant(c.caption));
    EXPECT_EQ(v(3, 1), Variant("k"));
    EXPECT_EQ(v(4, 1), Variant("one"));
    // Square roots and quotients are compared within a tolerance; error values must match exactly.
    if (c.k.IsNumber()) {
      EXPECT_NEAR(v(3, 2).Number(), c.k.Number(), 1e-12);
    } else {
      EXPECT_EQ(v(3, 2), c.k);
    }
    EXPECT_EQ(v(4, 2), c.one);
    EXPECT_EQ(v(5, 1), Variant("Grand Total"));
  }
}

TEST_F(PivotTableTest, ItemOrderErrorsAndValuesKeptAsTheyAre) {
  Fill({{"Item", "Amount"},
        {"b", 1},
        {"'00123", 1},
        {Variant::Date(45000), 1},
        {10, Variant::Error(ErrorCode::NA)},
        {true, 1},
        {"A", 1}});
  // The table is placed at row 3, column 2, and its reported area starts there.
  const host::PivotTableInfo info = out->AddPivotTable(*sheet, Spec({1}, 0, 2, ConsolidationFunction::Sum), 3, 2);
  EXPECT_EQ(info.area.row1, 3);
  EXPECT_EQ(info.area.col1, 2);
  const Block v = Table(info);
  // Numbers and dates, then texts, then booleans; a text item stays text.
  EXPECT_EQ(v(3, 1), Variant(10));
  EXPECT_EQ(v(3, 2), Variant::Error(ErrorCode::NA));  // an error in the data shows in its sum
  EXPECT_EQ(v(4, 1), Variant::Date(45000));
  EXPECT_EQ(v(5, 1), Variant("00123"));
  EXPECT_EQ(v(6, 1), Variant("A"));
  EXPECT_EQ(v(7, 1), Variant("b"));
  EXPECT_EQ(v(8, 1), Variant(true));
  EXPECT_EQ(v(9, 2), Variant::Error(ErrorCode::NA));  // and in the grand total
}

// Without grand totals and with column field 2, the table is four rows (caption, header, a, b) by
// three columns (the key and the column items 1 and 2). The given caption replaces "Sum of Value".
TEST_F(PivotTableTest, GrandTotalsOffAndNoColumnField) {
  Fill({{"Key", "Col", "Value"}, {"a", 1, 1}, {"b", 2, 2}});
  host::PivotTableSpec spec = Spec({1}, 2, 3, ConsolidationFunction::Sum);
  spec.rowGrand = false;
  spec.columnGrand = false;
  spec.dataCaption = "Total of Value";
  const Block v = Table(out->AddPivotTable(*sheet, spec, 1, 1));
  ASSERT_EQ(v.Rows(), 4);
  ASSERT_EQ(v.Cols(), 3);
  EXPECT_EQ(v(1, 1), Variant("Total of Value"));
  EXPECT_EQ(v(2, 2), Variant(1));
  EXPECT_EQ(v(4, 3), Variant(2));
}

// Each case must fail with a message containing its phrase. The source has two columns, so fields
// 3 and 5 are out of range. A table starting at kMaxRows - 1 has no room below it.
TEST_F(PivotTableTest, RefusalsChangeNothing) {
  Fill({{"Key", "Value"}, {"a", 1}});
  out->Range("A1").SetValue(Variant("keep"));
  struct Case {
    host::PivotTableSpec spec;
    std::int32_t row;
    const char* says;
  };
  host::PivotTableSpec headerOnly = Spec({1}, 0, 2);
  headerOnly.source = host::Area{1, 1, 1, 2};
  const Case cases[] = {
      {Spec({3}, 0, 2), 1, "row field 3 is not a column"},
      {Spec({1}, 0, 0), 1, "data field 0"},
      {Spec({1}, 5, 2), 1, "column field 5"},
      {headerOnly, 1, "at least one data row"},
      {Spec({1}, 0, 2), kMaxRows - 1, "does not fit"},
  };
  for (const Case& c : cases) {
    // A try block is used instead of EXPECT_THROW so that the message text can be checked.
    try {
      out->AddPivotTable(*sheet, c.spec, c.row, 1);
      ADD_FAILURE() << c.says;
    } catch (const host::HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // A1 still holding "keep" and no table being listed show that none of the refusals wrote
  // anything.
  EXPECT_EQ(out->Range("A1").Value(), Variant("keep"));
  EXPECT_TRUE(out->PivotTables().empty());
}

}  // namespace
}  // namespace tf::embedded

// Structured references to tables ("Sales[Amount]", "[@Qty]", "Sales[[#Totals],[Amount]]")
// in the real engine: what they read, that they follow the table when rows are inserted into
// it or deleted from it, and that their text stays as it was written.

#include <gtest/gtest.h>

#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWorkbook.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "VariantPrinter.h"

namespace tf::formula {
namespace {

using host::Range;

// Sheet "Data": the table Sales over B2:E7 (header row 2, data rows 3-6, totals row 7) with a
// calculated column Total, and the table Rates over H2:I4 without a totals row.
class TableReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Data");
    const char* header[] = {"Region", "Amount", "Qty", "Total"};
    const char* regions[] = {"North", "South", "East", "North"};
    const double amounts[] = {100, 250, 40, 10};
    const double qty[] = {2, 1, 5, 3};
    for (int c = 0; c < 4; ++c) sheet->Cell(2, 2 + c).SetValue(Variant(header[c]));
    for (int r = 0; r < 4; ++r) {
      sheet->Cell(3 + r, 2).SetValue(Variant(regions[r]));
      sheet->Cell(3 + r, 3).SetValue(Variant(amounts[r]));
      sheet->Cell(3 + r, 4).SetValue(Variant(qty[r]));
    }
    sheet->Cell(2, 8).SetValue(Variant("Code"));
    sheet->Cell(2, 9).SetValue(Variant("Rate"));
    sheet->Cell(3, 8).SetValue(Variant("N"));
    sheet->Cell(3, 9).SetValue(Variant(0.1));
    sheet->Cell(4, 8).SetValue(Variant("S"));
    sheet->Cell(4, 9).SetValue(Variant(0.2));
    embedded::Sheet& s = Model().SheetAt(0);
    embedded::Table sales;
    sales.name = "Sales";
    sales.range = embedded::Area{2, 2, 7, 5};
    sales.totalsRow = true;
    for (const char* name : header) sales.columns.push_back(embedded::TableColumn{name, {}, {}, {}, {}});
    s.tables.push_back(sales);
    embedded::Table rates;
    rates.name = "Rates";
    rates.range = embedded::Area{2, 8, 4, 9};
    rates.columns = {embedded::TableColumn{"Code", {}, {}, {}, {}}, embedded::TableColumn{"Rate", {}, {}, {}, {}}};
    s.tables.push_back(rates);
    R("E3:E6").SetFormula("=[@Amount]*[@Qty]");
    R("B7").SetValue(Variant("Total"));
    R("C7").SetFormula("=SUBTOTAL(109,[Amount])");
  }
  Range R(const std::string& address) const { return sheet->Range(address); }
  embedded::Book& Model() const { return dynamic_cast<embedded::EmbeddedWorkbook&>(*book).Model(); }

  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
};

TEST_F(TableReferenceTest, PartsAndColumnsOfATableReadTheirCells) {
  struct Case {
    const char* formula;
    Variant expected;
  };
  const Case cases[] = {
      {"=SUM(Sales[Amount])", Variant(400.0)},
      {"=SUM(sales[AMOUNT])", Variant(400.0)},                          // names in any letter case
      {"=SUM(Sales)", Variant(400.0 + 11 + 200 + 250 + 200 + 30)},      // the name alone: the data rows
      {"=SUM(Sales[])", Variant(400.0 + 11 + 200 + 250 + 200 + 30)},
      {"=ROWS(Sales[#All])", Variant(6.0)},
      {"=ROWS(Sales[#Data])", Variant(4.0)},
      {"=ROWS(Sales[[#Headers],[#Data],[Amount]])", Variant(5.0)},
      {"=ROWS(Sales[[#Data],[#Totals],[Amount]])", Variant(5.0)},
      {"=Sales[[#Headers],[Qty]]", Variant("Qty")},
      {"=Sales[[#Totals],[Amount]]", Variant(400.0)},                   // the totals row's SUBTOTAL
      {"=Sales[[#Totals],[Region]]", Variant("Total")},
      {"=SUM(Sales[[Amount]:[Qty]])", Variant(411.0)},                  // a column range
      {"=COLUMNS(Sales[[#All],[Region]:[Qty]])", Variant(3.0)},
      {"=COLUMN(Sales[[#All],[Qty]:[Amount]])", Variant(3.0)},          // the columns in table order
      {"=SUM(Sales[Total])", Variant(680.0)},                           // the calculated column
      {"=COUNTIF(Sales[Region],\"North\")", Variant(2.0)},
      {"=SUMIFS(Sales[Amount],Sales[Region],\"North\",Sales[Qty],\">2\")", Variant(10.0)},
      {"=INDEX(Sales[Qty],MATCH(\"East\",Sales[Region],0))", Variant(5.0)},
      {"=VLOOKUP(\"S\",Rates,2,FALSE)", Variant(0.2)},
      {"=SUM(Sales[Amount] Sales[[#All],[Amount]])", Variant(400.0)},   // intersection
      {"=SUM(Sales[Amount]:Sales[Qty])", Variant(411.0)},               // range between two
      {"=SUM(Sales[Nope])", Variant::Error(ErrorCode::Ref)},            // no such column
      {"=SUM(Nope[Amount])", Variant::Error(ErrorCode::Ref)},           // no such table
      {"=ROWS(Rates[#Totals])", Variant::Error(ErrorCode::Ref)},        // no totals row
      {"=Sales[@Amount]", Variant::Error(ErrorCode::Value)},            // row 1 is no data row
      {"=[@Amount]", Variant::Error(ErrorCode::Ref)},                   // outside any table
  };
  for (const Case& c : cases) {
    R("K1").SetFormula(c.formula);
    EXPECT_EQ(R("K1").Value(), c.expected) << c.formula;
    EXPECT_EQ(R("K1").Formula(), c.formula);
  }
}

TEST_F(TableReferenceTest, ThisRowReadsTheRowOfTheFormula) {
  EXPECT_EQ(R("E3").Value(), Variant(200.0));
  EXPECT_EQ(R("E6").Value(), Variant(30.0));
  EXPECT_EQ(R("E5").Formula(), "=[@Amount]*[@Qty]");
  // From beside the table, a row of its data rows; written as files write it.
  R("K4").SetFormula("=Sales[[#This Row],[Amount]]*2");
  R("L4").SetFormula("=SUM(Sales[@[Amount]:[Qty]])");
  EXPECT_EQ(R("K4").Value(), Variant(500.0));
  EXPECT_EQ(R("L4").Value(), Variant(251.0));
  R("C4").SetValue(Variant(300));
  EXPECT_EQ(R("E4").Value(), Variant(300.0));
  EXPECT_EQ(R("K4").Value(), Variant(600.0));
  EXPECT_EQ(R("C7").Value(), Variant(450.0));
}

TEST_F(TableReferenceTest, ReferencesFollowRowsInsertedIntoAndDeletedFromTheTable) {
  Model().names.push_back(embedded::DefinedName{"Amounts", "=Sales[Amount]", 0, false, {}});
  R("K1").SetFormula("=SUM(Sales[Amount])");
  R("K2").SetFormula("=ROWS(Sales)");
  R("L1").SetFormula("=SUM(Amounts)");  // a defined name built on the table
  R("5:5").Insert();  // inside the data rows: the table grows to B2:E8
  EXPECT_EQ(R("K2").Value(), Variant(5.0));
  R("C5").SetValue(Variant(1000));
  R("D5").SetValue(Variant(2));
  R("E5").SetFormula("=[@Amount]*[@Qty]");
  EXPECT_EQ(R("K1").Value(), Variant(1400.0));
  EXPECT_EQ(R("L1").Value(), Variant(1400.0));
  EXPECT_EQ(R("C8").Value(), Variant(1400.0));  // the totals row moved down with its formula
  EXPECT_EQ(R("E5").Value(), Variant(2000.0));
  EXPECT_EQ(R("E7").Value(), Variant(30.0));    // moved calculated cells read their new row
  EXPECT_EQ(R("E7").Formula(), "=[@Amount]*[@Qty]");
  EXPECT_EQ(R("C8").Formula(), "=SUBTOTAL(109,[Amount])");
  R("C7").SetValue(Variant(20));  // a row the table held only since the insertion
  EXPECT_EQ(R("K1").Value(), Variant(1410.0));
  EXPECT_EQ(R("L1").Value(), Variant(1410.0));
  EXPECT_EQ(R("C8").Value(), Variant(1410.0));
  R("C7").SetValue(Variant(10));
  R("3:4").Delete();
  EXPECT_EQ(R("K2").Value(), Variant(3.0));
  EXPECT_EQ(R("K1").Value(), Variant(1050.0));
  EXPECT_EQ(R("C6").Value(), Variant(1050.0));
  R("1:1").Insert();  // above the table: it moves whole
  EXPECT_EQ(R("K3").Value(), Variant(3.0));
  EXPECT_EQ(R("K2").Value(), Variant(1050.0));
  EXPECT_EQ(R("E4").Value(), Variant(2000.0));
  EXPECT_EQ(R("K2").Formula(), "=SUM(Sales[Amount])");
}

}  // namespace
}  // namespace tf::formula

// Moving entire columns (a cut and insert of columns): the cells go with their formats,
// widths, comments and conditional formats, and every reference of the workbook follows the
// moved cells, including references from other sheets, ranges and defined names. A move that
// would cut a merged cell or hits a protected sheet is refused and changes nothing; the moved
// workbook is written to .xlsx and reads back the same.

#include <gtest/gtest.h>

#include <filesystem>

#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/io/FileLayer.h"
#include "VariantPrinter.h"

namespace tf::formula {
namespace {

using host::Area;

std::string NameRefersTo(const host::Workbook& book, const std::string& name) {
  for (const auto& [n, refersTo] : book.Names()) {
    if (n == name) return refersTo;
  }
  return "(none)";
}

class ColumnMove : public ::testing::Test {
 protected:
  void SetUp() override {
    embedded::EngineServices services;
    services.fileIo = &files_;
    services.formulas = formula::MakeFormulaService;
    app_ = embedded::CreateEmbeddedApplication(services);
    book_ = app_->AddWorkbook();
    data_ = book_->WorksheetAt(1);
    data_->SetName("Data");
    // Id | Name | Amount | Tax | Total
    Block cells(4, 3);
    const char* heads[] = {"Id", "Name", "Amount"};
    for (int c = 1; c <= 3; ++c) cells(1, c) = Variant(heads[c - 1]);
    for (int r = 2; r <= 4; ++r) {
      cells(r, 1) = Variant(r - 1);
      cells(r, 2) = Variant(std::string("N") + std::to_string(r - 1));
      cells(r, 3) = Variant(100.0 * (r - 1));
    }
    data_->SetValues(Area{1, 1, 4, 3}, cells);
    data_->Range("D1").SetValue(Variant("Tax"));
    data_->Range("D2:D4").SetFormula("=C2*0.1");
    data_->Range("E1").SetValue(Variant("Total"));
    data_->Range("E2:E4").SetFormula("=C2+D2");
    data_->SetColumnWidth(3, 3, 20.0);
    data_->SetComment(1, 3, "money");
    data_->AddFormatCondition(Area{2, 3, 4, 3}, host::FormatConditionType::CellValue,
                              host::FormatConditionOperator::Greater, "=150", "");
    report_ = host::Worksheets(book_).Add(nullptr, data_);
    report_->SetName("Report");
    report_->Range("A1").SetFormula("=SUM(Data!C2:C4)");
    report_->Range("A2").SetFormula("=Data!C3");
    report_->Range("A3").SetFormula("=SUM(Data!A2:E4)");
    report_->Range("A4").SetFormula("=COUNTA(Data!B2:C4)");
    report_->Range("A5").SetFormula("=SUM(Data!C:C)");
    book_->AddName("Amounts", "=Data!$C$2:$C$4");
    report_->Range("A6").SetFormula("=SUM(Amounts)");
  }

  embedded::io::FileLayer files_;
  std::shared_ptr<embedded::EmbeddedApplication> app_;
  host::WorkbookPtr book_;
  host::WorksheetPtr data_, report_;
};

TEST_F(ColumnMove, MovedColumnTakesItsCellsFormatsAndReferences) {
  data_->MoveColumns(3, 3, 1);  // Amount first
  EXPECT_EQ(data_->Range("A1").Value(), Variant("Amount"));
  EXPECT_EQ(data_->Range("B1").Value(), Variant("Id"));
  EXPECT_EQ(data_->Range("C1").Value(), Variant("Name"));
  EXPECT_EQ(data_->Range("A3").Value(), Variant(200.0));
  EXPECT_EQ(data_->Range("C3").Value(), Variant("N2"));
  // Formulas on the sheet still name the Amount cells, where they are now.
  EXPECT_EQ(data_->Range("D3").Formula(), "=A3*0.1");
  EXPECT_EQ(data_->Range("E3").Formula(), "=A3+D3");
  EXPECT_EQ(data_->Range("E3").Value(), Variant(220.0));
  // Other sheets, whole columns and names follow; a range over the whole table keeps its extent.
  EXPECT_EQ(report_->Range("A1").Formula(), "=SUM(Data!A2:A4)");
  EXPECT_EQ(report_->Range("A2").Formula(), "=Data!A3");
  EXPECT_EQ(report_->Range("A3").Formula(), "=SUM(Data!A2:E4)");
  EXPECT_EQ(report_->Range("A5").Formula(), "=SUM(Data!A:A)");
  EXPECT_EQ(NameRefersTo(*book_, "Amounts"), "=Data!$A$2:$A$4");
  EXPECT_EQ(report_->Range("A1").Value(), Variant(600.0));
  EXPECT_EQ(report_->Range("A6").Value(), Variant(600.0));
  // A range that held the moved column and one left behind loses the moved one, as a cut
  // and insert of the column does.
  EXPECT_EQ(report_->Range("A4").Formula(), "=COUNTA(Data!C2:C4)");
  // Width, comment and conditional format went with the column.
  EXPECT_DOUBLE_EQ(data_->ColumnWidth(1), 20.0);
  EXPECT_NE(data_->ColumnWidth(3), 20.0);
  ASSERT_TRUE(data_->GetComment(1, 1).has_value());
  EXPECT_EQ(data_->GetComment(1, 1)->text, "money");
  EXPECT_FALSE(data_->GetComment(1, 3).has_value());
  const auto conditions = data_->FormatConditions();
  ASSERT_EQ(conditions.size(), 1u);
  ASSERT_EQ(conditions[0].appliesTo.size(), 1u);
  EXPECT_EQ(conditions[0].appliesTo[0], (Area{2, 1, 4, 1}));
}

TEST_F(ColumnMove, MovingRightAndBackRestoresTheWorkbook) {
  data_->MoveColumns(1, 2, 6);  // Id and Name to the end: Amount Tax Total Id Name
  EXPECT_EQ(data_->Range("A1").Value(), Variant("Amount"));
  EXPECT_EQ(data_->Range("D1").Value(), Variant("Id"));
  EXPECT_EQ(data_->Range("E1").Value(), Variant("Name"));
  EXPECT_EQ(data_->Range("B2").Formula(), "=A2*0.1");
  EXPECT_EQ(report_->Range("A2").Formula(), "=Data!A3");
  data_->MoveColumns(4, 5, 1);
  EXPECT_EQ(data_->Range("A1").Value(), Variant("Id"));
  EXPECT_EQ(data_->Range("D2").Formula(), "=C2*0.1");
  EXPECT_EQ(report_->Range("A1").Formula(), "=SUM(Data!C2:C4)");
  EXPECT_EQ(report_->Range("A3").Formula(), "=SUM(Data!A2:E4)");
  EXPECT_EQ(NameRefersTo(*book_, "Amounts"), "=Data!$C$2:$C$4");
  EXPECT_DOUBLE_EQ(data_->ColumnWidth(3), 20.0);
}

TEST_F(ColumnMove, RefusedMoveChangesNothing) {
  data_->Range("B6:C6").Merge();
  EXPECT_THROW(data_->MoveColumns(3, 3, 1), host::HostError);
  EXPECT_EQ(data_->Range("C1").Value(), Variant("Amount"));
  EXPECT_EQ(report_->Range("A1").Formula(), "=SUM(Data!C2:C4)");
  data_->Range("B6:C6").UnMerge();
  data_->Protect();
  EXPECT_THROW(data_->MoveColumns(3, 3, 1), host::HostError);
  EXPECT_EQ(data_->Range("C1").Value(), Variant("Amount"));
  data_->Unprotect();
  // Onto itself: nothing moves.
  data_->MoveColumns(3, 3, 4);
  EXPECT_EQ(data_->Range("C1").Value(), Variant("Amount"));
  EXPECT_EQ(data_->Range("D2").Formula(), "=C2*0.1");
}

TEST_F(ColumnMove, MovedWorkbookReadsBackFromXlsx) {
  data_->MoveColumns(3, 3, 1);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tf-column-move";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "moved.xlsx").string();
  book_->SaveAs(path);
  book_->Close(false);
  host::WorkbookPtr again = app_->OpenWorkbook(path);
  host::WorksheetPtr data = again->Worksheet("Data");
  host::WorksheetPtr report = again->Worksheet("Report");
  EXPECT_EQ(data->Range("A1").Value(), Variant("Amount"));
  EXPECT_EQ(data->Range("D3").Formula(), "=A3*0.1");
  EXPECT_EQ(data->Range("E4").Value(), Variant(330.0));
  EXPECT_EQ(report->Range("A1").Formula(), "=SUM(Data!A2:A4)");
  EXPECT_EQ(report->Range("A1").Value(), Variant(600.0));
  EXPECT_NEAR(data->ColumnWidth(1), 20.0, 0.01);
  EXPECT_EQ(NameRefersTo(*again, "Amounts"), "=Data!$A$2:$A$4");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tf::formula

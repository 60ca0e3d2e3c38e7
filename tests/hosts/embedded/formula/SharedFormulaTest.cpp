// A column filled with one relative formula is kept once (a shared run) and calculated as one
// entry. Every edit of the cells must leave the same formulas and results as a column whose
// cells were given their formulas one by one: each case below does the same edit to both and
// compares them cell by cell.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/Address.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWorkbook.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "VariantPrinter.h"

namespace tf::formula {
namespace {

using host::Range;
using host::WorksheetPtr;

class SharedFormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    book = app->AddWorkbook();
    shared = book->ActiveSheet();
    single = book->AddWorksheet(nullptr, shared);
  }
  embedded::Sheet& ModelOf(const WorksheetPtr& ws) const {
    return dynamic_cast<embedded::EmbeddedWorkbook&>(*book).Model().SheetAt(ws->Index() - 1);
  }
  // Amounts in A, names in B, a run in D reading both, a total in F reading the run.
  static void Data(const WorksheetPtr& ws) {
    const char* names[] = {"Apple", "kiwi", "Banana", "fig", "Cherry", "date", "Apricot"};
    for (int r = 1; r <= 8; ++r) {
      ws->Range("A" + std::to_string(r)).SetValue(Variant(r * 7 % 11));
      ws->Range("B" + std::to_string(r)).SetValue(Variant(names[r % 7]));
    }
    ws->Range("F1").SetFormula("=SUM(D1:D8)");
  }
  // The same formulas in D1:D8: as one run, or each cell given its own by copying D1.
  void Fill(const std::string& text) {
    shared->Range("D1:D8").SetFormula(text);
    single->Range("D1").SetFormula(text);
    for (int r = 2; r <= 8; ++r) single->Range("D1").Copy(single->Range("D" + std::to_string(r)));
  }
  // Every cell of A1:H12 reads the same on both sheets, formula and value.
  void ExpectSame(const std::string& what) {
    for (int r = 1; r <= 12; ++r) {
      for (int c = 1; c <= 8; ++c) {
        const std::string a = CellAddress(r, c);
        EXPECT_EQ(shared->Range(a).Formula(), single->Range(a).Formula()) << what << " at " << a;
        EXPECT_EQ(shared->Range(a).Value(), single->Range(a).Value()) << what << " at " << a;
        EXPECT_EQ(shared->Range(a).HasFormula(), single->Range(a).HasFormula()) << what << " at " << a;
      }
    }
  }

  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  WorksheetPtr shared;
  WorksheetPtr single;
};

TEST_F(SharedFormulaTest, AFilledColumnIsStoredOnceAndCalculatesEveryCell) {
  Data(shared);
  shared->Range("D1:D8").SetFormula("=A1*2+LEN(B1)");
  const embedded::Sheet& s = ModelOf(shared);
  EXPECT_EQ(s.sharedFormulas.size(), 1u);
  EXPECT_TRUE(s.formulas.find(embedded::CellPos{1, 6}) != s.formulas.end());  // F1 alone
  EXPECT_EQ(s.formulas.size(), 1u);
  EXPECT_EQ(shared->Range("D5").Formula(), "=A5*2+LEN(B5)");
  EXPECT_EQ(shared->Range("D5").Value(), Variant(2.0 * (35 % 11) + 4));  // "date"
  EXPECT_EQ(shared->Range("D1:D8").HasFormula(), std::optional<bool>(true));
  EXPECT_EQ(shared->Range("C1:D8").HasFormula(), std::nullopt);
  // A value the run reads changes one result, and what reads the run follows.
  const double before = shared->Range("F1").Value().Number();
  shared->Range("A5").SetValue(Variant(100));
  EXPECT_EQ(shared->Range("D5").Value(), Variant(204.0));
  EXPECT_EQ(shared->Range("F1").Value(), Variant(before + 200.0 - 2.0 * (35 % 11)));
  Block formulas = shared->GetFormulas(host::Area{7, 4, 8, 4});
  EXPECT_EQ(formulas(2, 1), Variant("=A8*2+LEN(B8)"));
}

// Each edit, made to a run and to the same formulas entered cell by cell, leaves both alike.
TEST_F(SharedFormulaTest, EditsOfTheCellsGiveTheSameFormulasAndResultsAsSingleFormulas) {
  struct Case {
    const char* name;
    std::function<void(const WorksheetPtr&)> edit;
  };
  host::SortSpec descending;
  descending.keys.push_back({1, host::SortOrder::Descending});
  const Case cases[] = {
      {"value written inside", [](const WorksheetPtr& ws) { ws->Range("D4").SetValue(Variant(7)); }},
      {"cells cleared inside", [](const WorksheetPtr& ws) { ws->Range("D3:D5").ClearContents(); }},
      {"first and last cleared", [](const WorksheetPtr& ws) {
         ws->Range("D1").ClearContents();
         ws->Range("D8").ClearContents();
       }},
      {"one formula written inside", [](const WorksheetPtr& ws) { ws->Range("D5").SetFormula("=B5&\"!\""); }},
      {"other formula over part", [](const WorksheetPtr& ws) { ws->Range("D3:D4").SetFormula("=A3*100"); }},
      {"row inserted inside", [](const WorksheetPtr& ws) { ws->Range("4:4").Insert(); }},
      {"rows deleted inside", [](const WorksheetPtr& ws) { ws->Range("3:4").Delete(); }},
      {"column inserted before", [](const WorksheetPtr& ws) { ws->Range("A:A").Insert(); }},
      {"read column deleted", [](const WorksheetPtr& ws) { ws->Range("B:B").Delete(); }},
      {"cells inserted in the column", [](const WorksheetPtr& ws) { ws->Range("D5:D6").Insert(host::Shift::Down); }},
      {"sorted with the data", [&](const WorksheetPtr& ws) { ws->Range("A1:D8").Sort(descending); }},
      {"value copied over part", [](const WorksheetPtr& ws) { ws->Range("A2").Copy(ws->Range("D6")); }},
      {"part copied elsewhere", [](const WorksheetPtr& ws) { ws->Range("D2:D4").Copy(ws->Range("G5")); }},
      {"data changed", [](const WorksheetPtr& ws) { ws->Range("A1:A8").SetValue(Variant(3)); }},
      {"another run below", [](const WorksheetPtr& ws) { ws->Range("D10:D12").SetFormula("=D1+1"); }},
      {"filled again shorter", [](const WorksheetPtr& ws) { ws->Range("D3:D5").SetFormula("=B3&A3"); }},
      {"formula column moved first", [](const WorksheetPtr& ws) { ws->MoveColumns(4, 4, 1); }},
      {"read column moved past it", [](const WorksheetPtr& ws) { ws->MoveColumns(1, 1, 6); }},
  };
  for (const Case& c : cases) {
    shared->Range("A1:H12").Clear();
    single->Range("A1:H12").Clear();
    Data(shared);
    Data(single);
    Fill("=A1*2+LEN(B1)");
    ExpectSame(std::string("before ") + c.name);
    c.edit(shared);
    c.edit(single);
    ExpectSame(c.name);
    // The edit goes on working: a value the formulas read changes afterwards.
    shared->Range("A6").SetValue(Variant(40));
    single->Range("A6").SetValue(Variant(40));
    ExpectSame(std::string(c.name) + ", then A6 changed");
  }
}

TEST_F(SharedFormulaTest, RunsThatReadEachOtherOrThemselvesCalculateCellByCell) {
  // D reads E of its row, E reads D of the row above: not a circle cell by cell, though the two
  // runs read each other.
  shared->Range("D1").SetValue(Variant(1));
  shared->Range("E2:E6").SetFormula("=D1+1");
  shared->Range("D2:D6").SetFormula("=E2*2");
  EXPECT_EQ(shared->Range("D6").Value(), Variant(94.0));  // 1 -> 2,4 -> 5,10 -> 11,22 -> 23,46 -> 47,94
  shared->Range("D1").SetValue(Variant(0));
  EXPECT_EQ(shared->Range("D6").Value(), Variant(62.0));
  // A running total reads the run's own column above each cell.
  shared->Range("G1").SetValue(Variant(5));
  shared->Range("G2:G5").SetFormula("=G1+1");
  EXPECT_EQ(shared->Range("G5").Value(), Variant(9.0));
  // A real circle is still one: each cell reads itself.
  shared->Range("H1:H3").SetFormula("=H1+1");
  EXPECT_EQ(shared->Range("H3").Value(), Variant::Error(ErrorCode::Ref));
}

TEST_F(SharedFormulaTest, ARunNamingAnotherSheetFollowsItsRenameAndRemoval) {
  WorksheetPtr data = book->AddWorksheet(nullptr, single);
  data->SetName("Data");
  for (int r = 1; r <= 4; ++r) data->Range("A" + std::to_string(r)).SetValue(Variant(r));
  shared->Range("B1:B4").SetFormula("=Data!A1*10");
  EXPECT_EQ(shared->Range("B4").Value(), Variant(40.0));
  data->SetName("Sales");
  EXPECT_EQ(shared->Range("B3").Formula(), "=Sales!A3*10");
  data->Range("A3").SetValue(Variant(9));
  EXPECT_EQ(shared->Range("B3").Value(), Variant(90.0));
  data->Delete();
  EXPECT_EQ(shared->Range("B2").Formula(), "=#REF!*10");
  EXPECT_EQ(shared->Range("B2").Value(), Variant::Error(ErrorCode::Ref));
}

}  // namespace
}  // namespace tf::formula

// The formula service inside the real engine: formulas written through the host interface
// calculate, follow inserted and deleted rows and columns, move with a sort, are calculated
// when a workbook arrives without results, and report circular references as errors.

#include <gtest/gtest.h>

#include "addin/host/Application.h"
#include "addin/host/HostError.h"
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

// Each test gets a fresh embedded application, one workbook added to it and that workbook's active
// sheet. The tests address cells of that sheet with R and reach the engine's own Book through
// Model.
class EngineFormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The formula service factory goes into the engine services before they are passed to
    // CreateEmbeddedApplication, so the workbook added next has that service behind it.
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
  }
  Range R(const std::string& address) const { return sheet->Range(address); }
  // The dynamic_cast on a reference throws std::bad_cast if the workbook is not an
  // EmbeddedWorkbook, so a wrong host fails the test at once instead of handing back some other
  // model.
  embedded::Book& Model() const { return dynamic_cast<embedded::EmbeddedWorkbook&>(*book).Model(); }

  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
};

TEST_F(EngineFormulaTest, RecalculatesWhenCellsChange) {
  R("A1").SetValue(Variant(2));
  R("B1").SetFormula("=A1*3");
  R("C1").SetFormula("=SUM(A1:A3)+B1");
  // A1 is 2, so B1 is 2 * 3 = 6 and C1 is SUM(2, blank, blank) + 6 = 8. Results come back as
  // doubles even though A1 was set from an int.
  EXPECT_EQ(R("B1").Value(), Variant(6.0));
  EXPECT_EQ(R("C1").Value(), Variant(8.0));
  R("A1").SetValue(Variant(5));
  EXPECT_EQ(R("B1").Value(), Variant(15.0));
  Block block(2, 1);
  block(1, 1) = Variant(10);
  block(2, 1) = Variant("twenty");  // text: skipped by SUM
  R("A2:A3").SetValues(block);
  // SUM takes 5 and 10 and skips the text in A3, so C1 is 15 plus B1's 15 = 30.
  EXPECT_EQ(R("C1").Value(), Variant(30.0));
  EXPECT_EQ(R("B1").Formula(), "=A1*3");
  R("A3").SetValue(Variant(20));
  // Now that a number has replaced the text, it counts: 5 + 10 + 20 + 15 = 50.
  EXPECT_EQ(R("C1").Value(), Variant(50.0));
  // A formula written as a value is entered as a formula.
  R("D1").SetValue(Variant("=B1+1"));
  // B1 is 15 from A1 = 5, so the formula stored from the value text gives 16.
  EXPECT_EQ(R("D1").Value(), Variant(16.0));
  R("B1").ClearContents();
  // The cleared B1 reads as 0 in the sum, so D1 is 0 + 1 rather than an error.
  EXPECT_EQ(R("D1").Value(), Variant(1.0));
}

TEST_F(EngineFormulaTest, FillingARangeMovesRelativeReferences) {
  for (int r = 1; r <= 4; ++r) {
    R("A" + std::to_string(r)).SetValue(Variant(r * 100));
    R("C" + std::to_string(r)).SetValue(Variant(r % 2 ? "Apple" : "Banana"));
  }
  // The text is written relative to D1, and each cell of D1:D4 gets it moved to its own row. With
  // A holding 100..400 and C alternating Apple and Banana, only D3 passes both tests (300 > 100
  // and a leading A).
  R("D1:D4").SetFormula("=AND(A1>100,LEFT(C1,1)=\"A\")");
  EXPECT_EQ(R("D3").Formula(), "=AND(A3>100,LEFT(C3,1)=\"A\")");
  EXPECT_EQ(R("D1").Value(), Variant(false));
  EXPECT_EQ(R("D2").Value(), Variant(false));
  EXPECT_EQ(R("D3").Value(), Variant(true));
  EXPECT_EQ(R("D4").Value(), Variant(false));
  // $A$1 stays fixed while A1 moves with the row, giving $A$1+A4 in E4.
  R("E1:E4").SetFormula("=$A$1+A1");
  EXPECT_EQ(R("E4").Formula(), "=$A$1+A4");
  // E2 holds =$A$1+A2. Copied to F4 it moves two rows down and one column right, so A2 becomes B4
  // while $A$1 is left alone.
  R("E1:E2").Copy(R("F3"));
  EXPECT_EQ(R("F4").Formula(), "=$A$1+B4");
}

TEST_F(EngineFormulaTest, ReferencesFollowInsertedAndDeletedRowsAndColumns) {
  for (int r = 1; r <= 5; ++r) R("A" + std::to_string(r)).SetValue(Variant(r));
  R("C1").SetFormula("=SUM(A1:A5)");
  R("C2").SetFormula("=A3*10");
  // Inserting row 2 stretches the range to A1:A6 and moves C2 down to C3, where its A3 follows the
  // 3 to A4.
  R("2:2").Insert();
  EXPECT_EQ(R("C1").Formula(), "=SUM(A1:A6)");
  EXPECT_EQ(R("C3").Formula(), "=A4*10");
  EXPECT_EQ(R("C3").Value(), Variant(30.0));
  R("A2").SetValue(Variant(100));
  // Over the stretched range: 1 + 100 + 2 + 3 + 4 + 5 = 115.
  EXPECT_EQ(R("C1").Value(), Variant(115.0));
  R("4:4").Delete();  // the row of the 3 that C3 reads
  // A reference whose only cell is deleted becomes #REF! in the text, and the cell's value becomes
  // the #REF! error.
  EXPECT_EQ(R("C3").Formula(), "=#REF!*10");
  EXPECT_EQ(R("C3").Value(), Variant::Error(ErrorCode::Ref));
  EXPECT_EQ(R("C1").Formula(), "=SUM(A1:A5)");
  // The range shrinks back to A1:A5 and sums 1 + 100 + 2 + 4 + 5 = 112.
  EXPECT_EQ(R("C1").Value(), Variant(112.0));
  R("A:A").Insert();
  // The new column A pushes C1 to D1 and its range from column A to column B, with the same
  // result.
  EXPECT_EQ(R("D1").Formula(), "=SUM(B1:B5)");
  EXPECT_EQ(R("D1").Value(), Variant(112.0));
  R("B:B").Delete();
  // Deleting column B removes every cell of the range, so the whole range turns into #REF!. The
  // formula, back in C1, gives the error.
  EXPECT_EQ(R("C1").Formula(), "=SUM(#REF!)");
  EXPECT_EQ(R("C1").Value(), Variant::Error(ErrorCode::Ref));
}

TEST_F(EngineFormulaTest, SortMovesFormulasWithTheirRows) {
  const int amounts[] = {30, 10, 20};
  for (int r = 1; r <= 3; ++r) {
    R("A" + std::to_string(r)).SetValue(Variant(amounts[r - 1]));
    R("B" + std::to_string(r)).SetFormula("=A" + std::to_string(r) + "*2");
  }
  // D1 lies outside the sorted range and keeps reading B1 by position.
  R("D1").SetFormula("=B1");
  host::SortSpec spec;
  // Key 1 is the first column of the sorted range, A, and the rows of A1:B3 move as wholes.
  spec.keys.push_back({1, host::SortOrder::Ascending});
  R("A1:B3").Sort(spec);
  for (int r = 1; r <= 3; ++r) {
    // Each formula moved with its row keeps pointing at its own row. After sorting to 10, 20, 30,
    // row r holds r*10, and B in row r gives r*20.
    EXPECT_EQ(R("B" + std::to_string(r)).Formula(), "=A" + std::to_string(r) + "*2");
    EXPECT_EQ(R("B" + std::to_string(r)).Value(), Variant(r * 20.0));
  }
  EXPECT_EQ(R("D1").Value(), Variant(20.0));  // B1 holds another row's result now
}

TEST_F(EngineFormulaTest, LoadedWorkbookWithoutResultsIsCalculated) {
  auto model = std::make_unique<embedded::Book>();
  // The Book is built and adopted directly rather than through the host interface. SetNumber and
  // SetFormula take a 1-based row then column, so (1,1) is A1 and (3,1) is A3.
  embedded::Sheet& data = model->AddSheet("Data");
  data.SetNumber(1, 1, 4);
  data.SetNumber(2, 1, 6);
  data.SetFormula(3, 1, "=SUM(A1:A2)", false);                  // no result in the file
  data.SetFormula(4, 1, "=A3*2", false);
  data.SetFormula(5, 1, "=A1+1", true);                          // a result the file carried ...
  data.SetFormulaResult(5, 1, Variant(99));                      // ... is kept as it was
  data.SetFormula(6, 1, "=[Other.xlsx]Sheet1!A1", true);         // a form this engine does not read
  data.SetFormulaResult(6, 1, Variant("kept"));
  auto wb = app->AdoptBook(std::move(model));
  // WorkbookLoaded calculates the formulas stored without results: A3 = 4 + 6 = 10 and A4 = 10 * 2
  // = 20. A5 keeps the stored 99, even though A1 + 1 would be 5.
  wb->Model().Formulas()->WorkbookLoaded();
  const host::WorksheetPtr ws = wb->WorksheetAt(1);
  EXPECT_EQ(ws->Range("A3").Value(), Variant(10.0));
  EXPECT_EQ(ws->Range("A4").Value(), Variant(20.0));
  EXPECT_EQ(ws->Range("A5").Value(), Variant(99.0));
  EXPECT_EQ(ws->Range("A6").Value(), Variant("kept"));
  EXPECT_EQ(ws->Range("A6").Formula(), "=[Other.xlsx]Sheet1!A1");
  ws->Range("A1").SetValue(Variant(5));
  // Setting A1 to 5 recalculates its dependents: A3 = 11 and A4 = 22, and A5 now gets its
  // calculated 6 in place of the stored 99.
  EXPECT_EQ(ws->Range("A4").Value(), Variant(22.0));
  EXPECT_EQ(ws->Range("A5").Value(), Variant(6.0));
  // A full calculation still leaves the formula of the unread form with its stored text.
  app->Calculate();
  EXPECT_EQ(ws->Range("A6").Value(), Variant("kept"));
}

TEST_F(EngineFormulaTest, CircularReferencesAreErrorsNotHangs) {
  R("A1").SetFormula("=B1+1");
  R("B1").SetFormula("=A1+1");
  R("C1").SetFormula("=A1");
  // A1 and B1 read each other, so both report the circular error. C1, which only reads the cycle,
  // gets the same error instead of a value.
  EXPECT_EQ(R("A1").Value(), Variant::Error(kCircularError));
  EXPECT_EQ(R("B1").Value(), Variant::Error(kCircularError));
  EXPECT_EQ(R("C1").Value(), Variant::Error(kCircularError));
  R("B1").SetValue(Variant(1));
  // Replacing B1's formula by a value breaks the cycle: A1 = 1 + 1 = 2, and C1 follows it.
  EXPECT_EQ(R("A1").Value(), Variant(2.0));
  EXPECT_EQ(R("C1").Value(), Variant(2.0));
}

TEST_F(EngineFormulaTest, BadFormulasAreRefusedUnknownFunctionsShowNameErrors) {
  R("A1").SetValue(Variant(1));
  try {
    // A formula that cannot be read is refused with a HostError whose message names the missing
    // closing parenthesis, and B1 is left empty.
    R("B1").SetFormula("=SUM(A1");
    ADD_FAILURE() << "a formula without its \")\" was accepted";
  } catch (const host::HostError& e) {
    EXPECT_NE(std::string(e.what()).find("has no closing \")\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(R("B1").Value(), Variant());
  // An unknown function, unlike a syntax error, is accepted. Its cell shows #NAME?, and C1 beside
  // it still calculates.
  R("B1").SetFormula("=NOSUCH(A1)");
  R("C1").SetFormula("=A1+1");
  EXPECT_EQ(R("B1").Value(), Variant::Error(ErrorCode::Name));
  EXPECT_EQ(R("C1").Value(), Variant(2.0));
}

TEST_F(EngineFormulaTest, WhatCannotBeReadOrCalculatedKeepsItsValueAndIsReported) {
  embedded::Book& model = Model();
  embedded::Sheet& s = model.SheetAt(0);
  s.SetName("Data");
  // As a file carries them: a result stored with each formula.
  for (std::int32_t r = 1; r <= 3; ++r) {
    // The number written first stands as the result each formula carries, so B1..B3 read 42..44
    // while their function is not known.
    s.SetNumber(r, 2, 41 + r);
    s.SetFormula(r, 2, "=_xlfn.FORECAST.ETS(A" + std::to_string(r) + ",A1:A9,B1:B9)", true);
  }
  s.SetNumber(4, 2, 7);
  // The "~" is character 11 when the "=" is counted as character 1, which is the position the
  // expected report gives.
  s.SetFormula(4, 2, "=SUM(A1:A3~A9)", true);
  s.SetFormula(5, 2, "=NOSUCH(1)", false);
  s.SetNumber(6, 2, 0);
  // ROW is known, so this stored 0 is replaced on calculation by ROW(B6) * 2 = 12.
  s.SetFormula(6, 2, "=ROW(B6)*2", true);
  // Problems belongs to the concrete service, so the interface pointer is cast, and the test stops
  // if the service is some other kind.
  auto* service = dynamic_cast<EmbeddedFormulaService*>(model.Formulas());
  ASSERT_NE(service, nullptr);
  service->WorkbookLoaded();
  EXPECT_EQ(R("B1").Value(), Variant(42.0));
  EXPECT_EQ(R("B3").Value(), Variant(44.0));
  EXPECT_EQ(R("B4").Value(), Variant(7.0));
  EXPECT_EQ(R("B5").Value(), Variant::Error(ErrorCode::Name));
  R("A1").SetValue(Variant(1));  // a change around them does not turn them into errors
  service->CalculateAll();
  EXPECT_EQ(R("B2").Value(), Variant(43.0));
  EXPECT_EQ(R("B6").Value(), Variant(12.0));
  // The report puts the three cells with the same unknown function on one line, naming the first
  // of them. B4 (unreadable) and B5 (#NAME?) get a line each, and B6, which calculated, is not
  // listed.
  const std::vector<std::string> expected = {
      "Data!B1 and 2 more cells on that sheet: the formula is not calculated: it uses _xlfn.FORECAST.ETS, which "
      "this program does not know; the cell keeps the value stored in the file",
      "Data!B4: the formula cannot be read (unexpected character \"~\", at character 11); the cell keeps the value "
      "stored in the file",
      "Data!B5: the formula is not calculated: it uses NOSUCH, which this program does not know; the cell shows #NAME?",
  };
  EXPECT_EQ(service->Problems(), expected);
}

TEST_F(EngineFormulaTest, SheetsRenamedAndDeleted) {
  host::WorksheetPtr data = book->AddWorksheet(nullptr, sheet);
  data->SetName("Data");
  data->Range("A1").SetValue(Variant(7));
  sheet->Range("A1").SetFormula("=Data!A1*2");
  // No sheet named Later exists yet, so this reference gives #REF!.
  sheet->Range("A2").SetFormula("=Later!A1");
  EXPECT_EQ(sheet->Range("A1").Value(), Variant(14.0));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant::Error(ErrorCode::Ref));
  data->SetName("Sales 2024");
  // A rename rewrites the referring text and quotes the new name because it holds a space.
  EXPECT_EQ(sheet->Range("A1").Formula(), "='Sales 2024'!A1*2");
  data->Range("A1").SetValue(Variant(8));
  EXPECT_EQ(sheet->Range("A1").Value(), Variant(16.0));
  host::WorksheetPtr later = book->AddWorksheet(nullptr, data);
  // Once a sheet named Later exists, A2 resolves to it without being written again.
  later->SetName("Later");
  later->Range("A1").SetValue(Variant(3));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant(3.0));
  data->Delete();
  // Deleting the sheet turns the reference to it into #REF! in the text.
  EXPECT_EQ(sheet->Range("A1").Formula(), "=#REF!*2");
  EXPECT_EQ(sheet->Range("A1").Value(), Variant::Error(ErrorCode::Ref));
}

// Rows deleted on one sheet reach the formulas of other sheets that name it, directly, through
// a defined name or through a moved formula, and leave every other formula as it was; clearing
// a whole sheet turns the references into it to #REF!.
TEST_F(EngineFormulaTest, ShiftsReachOtherSheetsThroughReferencesNamesAndChains) {
  host::WorksheetPtr data = book->AddWorksheet(nullptr, sheet);
  data->SetName("Data");
  host::WorksheetPtr other = book->AddWorksheet(nullptr, data);
  other->SetName("Other");
  for (int r = 1; r <= 5; ++r) data->Cell(r, 1).SetValue(Variant(r * 10));
  data->Range("B5").SetFormula("=A5+1");
  book->AddName("Top", "=Data!$A$1:$A$3");
  sheet->Range("A1").SetFormula("=SUM(Top)");
  sheet->Range("A2").SetFormula("=Data!B5*2");
  sheet->Range("A3").SetFormula("=Data!A4");
  other->Range("A1").SetValue(Variant(4));
  other->Range("A2").SetFormula("=A1+1");
  // Data!A1:A5 holds 10..50, so Top sums 10 + 20 + 30 = 60 and A2 reads (50 + 1) * 2 = 102.
  EXPECT_EQ(sheet->Range("A1").Value(), Variant(60.0));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant(102.0));

  // The deleted area takes row 2 of columns A and B and shifts the cells below up. Column A
  // becomes 10, 30, 40, 50 and B5 moves to B4, as the checks below show.
  data->Delete(host::Area{2, 1, 2, 2}, host::Shift::Up);
  EXPECT_EQ(sheet->Range("A1").Value(), Variant(40.0));  // the name lost a row: 10 + 30
  EXPECT_EQ(sheet->Range("A2").Formula(), "=Data!B4*2");
  EXPECT_EQ(data->Range("B4").Formula(), "=A4+1");
  // A4 = 7 makes the moved B4 give 8, so the first sheet's A2 gives 8 * 2.
  data->Range("A4").SetValue(Variant(7));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant(16.0));    // reads the moved formula
  // The reference to Data!A4 followed the 40 up to A3.
  EXPECT_EQ(sheet->Range("A3").Formula(), "=Data!A3");
  EXPECT_EQ(sheet->Range("A3").Value(), Variant(40.0));
  // Other names no cell of Data, so its formula is untouched.
  EXPECT_EQ(other->Range("A2").Formula(), "=A1+1");
  EXPECT_EQ(other->Range("A2").Value(), Variant(5.0));

  // The area spans every row and column (1048576 by 16384, the sizes ROWS(A:A) and COLUMNS(1:1)
  // report). References into Data lose their cells, while the sheet name stays in the text.
  data->Delete(host::Area{1, 1, 1048576, 16384}, host::Shift::Up);
  EXPECT_EQ(sheet->Range("A2").Formula(), "=Data!#REF!*2");
  EXPECT_EQ(sheet->Range("A3").Value(), Variant::Error(ErrorCode::Ref));
  other->Range("A1").SetValue(Variant(9));
  // Other still calculates: 9 + 1 = 10.
  EXPECT_EQ(other->Range("A2").Value(), Variant(10.0));
}

// A reference across sheets takes in a sheet inserted between its first and last sheet.
TEST_F(EngineFormulaTest, ReferencesAcrossSheetsTakeInInsertedSheets) {
  sheet->SetName("Jan");
  host::WorksheetPtr mar = book->AddWorksheet(nullptr, sheet);
  mar->SetName("Mar");
  host::WorksheetPtr total = book->AddWorksheet(nullptr, mar);
  total->SetName("Total");
  sheet->Range("A1").SetValue(Variant(1));
  mar->Range("A1").SetValue(Variant(3));
  // Jan:Mar covers every sheet from Jan to Mar, so far only those two: 1 + 3 = 4.
  total->Range("A1").SetFormula("=SUM(Jan:Mar!A1)");
  EXPECT_EQ(total->Range("A1").Value(), Variant(4.0));
  // Feb is added after Jan, between Jan and Mar, so the sum takes it in: 1 + 20 + 3 = 24, then 1 +
  // 2 + 3 = 6.
  host::WorksheetPtr feb = book->AddWorksheet(nullptr, sheet);
  feb->SetName("Feb");
  feb->Range("A1").SetValue(Variant(20));
  EXPECT_EQ(total->Range("A1").Value(), Variant(24.0));
  feb->Range("A1").SetValue(Variant(2));
  EXPECT_EQ(total->Range("A1").Value(), Variant(6.0));
}

TEST_F(EngineFormulaTest, ResultsReadAsTheAddinExpects) {
  R("A1").SetFormula("=DATE(2024,1,15)");
  EXPECT_EQ(R("A1").Value(), Variant::Date(45306));  // a date formula gets a date format
  // Text shows the date in month/day/year form.
  EXPECT_EQ(R("A1").Text(), "1/15/2024");
  R("A2").SetFormula("=HYPERLINK(\"[Book1]'Sheet1'!A1\",\"Sheet1\")");
  EXPECT_EQ(R("A2").Value(), Variant("Sheet1"));
  EXPECT_EQ(R("A2").Formula(), "=HYPERLINK(\"[Book1]'Sheet1'!A1\",\"Sheet1\")");
  auto* service = dynamic_cast<EmbeddedFormulaService*>(Model().Formulas());
  ASSERT_NE(service, nullptr);
  const std::uint32_t id = Model().SheetAt(0).Id();
  // HyperlinkTarget takes the sheet's id and a 1-based row and column, here A2. A1 holds no
  // HYPERLINK, so it has no target.
  EXPECT_EQ(service->HyperlinkTarget(id, 2, 1), "[Book1]'Sheet1'!A1");
  EXPECT_FALSE(service->HyperlinkTarget(id, 1, 1).has_value());
  R("A3").SetFormula("=\"\"");
  // The formula ="" gives an empty text, not 0.
  EXPECT_EQ(R("A3").Value(), Variant(""));
  R("A4").SetFormula("=Z99");
  // A reference to an empty cell gives the number 0.
  EXPECT_EQ(R("A4").Value(), Variant(0.0));
  R("A5").SetFormula("=IF (A4=0,\"zero\",\"other\")");
  EXPECT_EQ(R("A5").Formula(), "=IF (A4=0,\"zero\",\"other\")");  // kept as typed
  EXPECT_EQ(R("A5").Value(), Variant("zero"));
}

}  // namespace
}  // namespace tf::formula

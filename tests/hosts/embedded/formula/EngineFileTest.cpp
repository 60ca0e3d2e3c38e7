// A workbook file whose formula cells carry no results (as some writers leave them) is
// calculated when it is opened, and the results go into the file when it is saved.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWorkbook.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/io/FileLayer.h"
#include "VariantPrinter.h"
#include "TestPaths.h"

namespace tf::formula {
namespace {

std::filesystem::path Scratch() {
  const char* base = std::getenv("TF_BINARY_DIR");
  std::filesystem::path dir = base ? std::filesystem::path(base) / "test-scratch" / "formula"
                                   : std::filesystem::temp_directory_path() / "tf-formula";
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(EngineFile, FormulasWithoutResultsAreCalculatedOnOpenAndSavedWithResults) {
  static embedded::io::FileLayer files;
  const std::filesystem::path fixture =
      std::filesystem::path(tf::test::SourceDir()) / "tests/hosts/embedded/formula/fixtures/no-cached-results.xlsx";
  const std::filesystem::path copy = Scratch() / "no-cached-results.xlsx";
  std::filesystem::copy_file(fixture, copy, std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path saved = Scratch() / "with-results.xlsx";
  std::filesystem::remove(saved);
  {
    embedded::EngineServices services;
    services.fileIo = &files;
    services.formulas = formula::MakeFormulaService;
    auto app = embedded::CreateEmbeddedApplication(services);
    auto book = app->OpenWorkbook(copy.string());
    auto data = book->Worksheet("Data");
    EXPECT_EQ(data->Range("B1").Value(), Variant(20.0));
    EXPECT_NEAR(data->Range("B2").Value().Number(), 40.0 / 3, 1e-12);
    EXPECT_EQ(data->Range("B3").Value(), Variant("small"));
    EXPECT_EQ(data->Range("B4").Value(), Variant(60.0));
    EXPECT_NEAR(data->Range("B5").Value().Number(), 40.0 / 3, 1e-12);
    EXPECT_NEAR(data->Range("B6").Value().Number(), std::sqrt(28.0 / 3), 1e-12);
    EXPECT_EQ(data->Range("B7").Value(), Variant::Error(kCircularError));
    EXPECT_EQ(data->Range("B1").Formula(), "=SUM(A1:A3)");
    book->SaveAs(saved.string());
  }
  // Opened again without any calculation, the file itself holds the results.
  embedded::EngineServices plain;
  plain.fileIo = &files;
  auto app = embedded::CreateEmbeddedApplication(plain);
  auto book = app->OpenWorkbook(saved.string());
  auto data = book->Worksheet("Data");
  EXPECT_EQ(data->Range("B1").Value(), Variant(20.0));
  EXPECT_EQ(data->Range("B3").Value(), Variant("small"));
  EXPECT_EQ(data->Range("B4").Value(), Variant(60.0));
  EXPECT_EQ(data->Range("B4").Formula(), "=Other!A1*B1");
}

// "C1#" (a file's _xlfn.ANCHORARRAY(C1)) reads whatever the dynamic array anchored at C1 spills
// into, moves with its cell, and is #REF! once no dynamic array is anchored there.
TEST(EngineFile, SpillReferencesReadTheirDynamicArray) {
  static embedded::io::FileLayer files;
  embedded::EngineServices services;
  services.fileIo = &files;
  services.formulas = formula::MakeFormulaService;
  auto app = embedded::CreateEmbeddedApplication(services);
  auto book = app->OpenWorkbook(
      (std::filesystem::path(tf::test::SourceDir()) / "tests/hosts/embedded/formula/fixtures/spill-references.xlsx").string());
  auto data = book->Worksheet("Data");
  EXPECT_EQ(data->Range("C3").Value(), Variant(3.0));
  EXPECT_EQ(data->Range("E1").Value(), Variant(6.0));
  EXPECT_EQ(data->Range("E2").Value(), Variant(3.0));
  EXPECT_EQ(data->Range("E1").Formula(), "=SUM(C1#)");
  EXPECT_EQ(data->Range("E2").Formula(), "=ROWS(Data!C1#)");
  // A row inserted above moves the dynamic array with its spill: it still spills, read at C2#.
  data->Insert(host::Area{1, 1, 1, 16384}, host::Shift::Down);
  EXPECT_EQ(data->Range("E2").Formula(), "=SUM(C2#)");
  EXPECT_EQ(data->Range("C4").Value(), Variant(3.0));
  EXPECT_EQ(data->Range("E2").Value(), Variant(6.0));
  data->Range("C2").SetValue(Variant(4));
  EXPECT_EQ(data->Range("E2").Value(), Variant::Error(ErrorCode::Ref));
  EXPECT_EQ(data->Range("E3").Value(), Variant::Error(ErrorCode::Ref));
}

// A filled column is written as the file's shared formula and read back as one run; a dynamic
// array is written with its cell metadata and read back as a dynamic array, not a fixed one.
TEST(EngineFile, SharedFormulasAndDynamicArraysAreWrittenAsSuch) {
  static embedded::io::FileLayer files;
  embedded::EngineServices services;
  services.fileIo = &files;
  services.formulas = formula::MakeFormulaService;
  const std::filesystem::path saved = Scratch() / "shared-and-spill.xlsx";
  std::filesystem::remove(saved);
  {
    auto app = embedded::CreateEmbeddedApplication(services);
    auto book = app->OpenWorkbook(
        (std::filesystem::path(tf::test::SourceDir()) / "tests/hosts/embedded/formula/fixtures/spill-references.xlsx").string());
    auto data = book->Worksheet("Data");
    for (int r = 1; r <= 6; ++r) data->Range("A" + std::to_string(r)).SetValue(Variant(r));
    data->Range("G1:G6").SetFormula("=A1*2");
    data->Range("G4").SetValue(Variant("own"));  // splits the run in two
    book->SaveAs(saved.string());
  }
  auto app = embedded::CreateEmbeddedApplication(services);
  auto book = app->OpenWorkbook(saved.string());
  for (const std::string& w : app->LastFileWarnings()) ADD_FAILURE() << w;
  auto data = book->Worksheet("Data");
  const embedded::Sheet& model = dynamic_cast<embedded::EmbeddedWorkbook&>(*book).Model().SheetAt(0);
  EXPECT_EQ(model.sharedFormulas.size(), 2u);  // G1:G3 and G5:G6
  EXPECT_EQ(model.SharedFormulaCells(), 5);
  EXPECT_EQ(data->Range("G6").Formula(), "=A6*2");
  EXPECT_EQ(data->Range("G6").Value(), Variant(12.0));
  EXPECT_EQ(data->Range("G4").Value(), Variant("own"));
  data->Range("A2").SetValue(Variant(50));
  EXPECT_EQ(data->Range("G2").Value(), Variant(100.0));
  const embedded::Formula* spill = model.FindFormula(1, 3);
  ASSERT_NE(spill, nullptr);
  EXPECT_TRUE(spill->spill);
  EXPECT_EQ(data->Range("C3").Value(), Variant(3.0));
  EXPECT_EQ(data->Range("E1").Value(), Variant(6.0));
}

// Rows or columns inserted inside a spill push some of its results away: they are the dynamic
// array's own, so it spills again from its cell rather than showing #SPILL!.
TEST(EngineFile, CellsInsertedInsideASpillDoNotBlockIt) {
  static embedded::io::FileLayer files;
  embedded::EngineServices services;
  services.fileIo = &files;
  services.formulas = formula::MakeFormulaService;
  auto app = embedded::CreateEmbeddedApplication(services);
  auto book = app->OpenWorkbook(
      (std::filesystem::path(tf::test::SourceDir()) / "tests/hosts/embedded/formula/fixtures/spill-references.xlsx").string());
  auto data = book->Worksheet("Data");
  const std::string anchor = data->Range("C1").Formula();
  data->Insert(host::Area{2, 1, 2, 16384}, host::Shift::Down);
  EXPECT_EQ(data->Range("C1").Formula(), anchor);
  EXPECT_EQ(data->Range("C1").Value(), Variant(1.0));
  EXPECT_EQ(data->Range("C2").Value(), Variant(2.0));
  EXPECT_EQ(data->Range("C3").Value(), Variant(3.0));
  EXPECT_EQ(data->Range("C4").Value(), Variant());
  EXPECT_EQ(data->Range("E1").Value(), Variant(6.0));
  // A value the user puts in the way still blocks it.
  data->Range("C3").SetValue(Variant("mine"));
  EXPECT_EQ(data->Range("C1").Value(), Variant::Error(ErrorCode::Spill));
  EXPECT_EQ(data->Range("C3").Value(), Variant("mine"));
}

// Workbooks written by other programs (fixtures/make_outside_workbooks.py): openpyxl's holds
// formulas without any result; LibreOffice's is the same workbook calculated and saved by it.
class OutsideWorkbooks : public ::testing::Test {
 protected:
  static std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(tf::test::SourceDir()) / "tests/hosts/embedded/formula/fixtures" / name;
  }
  host::WorkbookPtr Open(const char* name, bool calculate) {
    embedded::EngineServices services;
    services.fileIo = &files_;
    if (calculate) services.formulas = formula::MakeFormulaService;
    apps_.push_back(embedded::CreateEmbeddedApplication(services));
    return apps_.back()->OpenWorkbook(Fixture(name).string());
  }
  const std::vector<std::string>& Warnings() const { return apps_.back()->LastFileWarnings(); }
  void CalculateAll() { apps_.back()->Calculate(); }

  // Where the two programs' rules differ, the spreadsheet's own: a defined name's formula is
  // evaluated as an array formula (LibreOffice gives #VALUE!).
  static std::optional<Variant> Expected(const std::string& label) {
    if (label == "name of a name") return Variant(2640.0);
    return std::nullopt;
  }

  static void ExpectSame(const std::string& where, const Variant& ours, const Variant& theirs) {
    if (ours.IsNumber() && theirs.IsNumber()) {
      EXPECT_NEAR(ours.Number(), theirs.Number(), 1e-9 * std::max(1.0, std::fabs(theirs.Number()))) << where;
    } else {
      EXPECT_EQ(ours, theirs) << where;
    }
  }

 protected:
  embedded::io::FileLayer files_;
 private:
  std::vector<std::shared_ptr<embedded::EmbeddedApplication>> apps_;
};

TEST_F(OutsideWorkbooks, FormulasWithoutResultsCalculateAsLibreOfficeDoes) {
  auto theirs = Open("outside-libreoffice.xlsx", false)->Worksheet("Checks");
  auto ours = Open("outside-openpyxl.xlsx", true)->Worksheet("Checks");
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
  int compared = 0;
  for (std::int32_t r = 2; r <= 51; ++r) {
    const std::string label = ours->Cell(r, 1).Value().Text();
    const Variant value = ours->Cell(r, 2).Value();
    const std::optional<Variant> expected = Expected(label);
    ExpectSame(label + " " + ours->Cell(r, 2).Formula(), value, expected ? *expected : theirs->Cell(r, 2).Value());
    ++compared;
  }
  EXPECT_EQ(compared, 50);
  // The array formulas, over one cell and over three.
  for (const char* cell : {"D2", "D3", "D4", "D5"}) ExpectSame(cell, ours->Range(cell).Value(), theirs->Range(cell).Value());
  EXPECT_EQ(ours->Range("D4").Value(), Variant(160.0));
  // The shared formula down F2:F13 (LibreOffice reads openpyxl's shared cells wrongly: ours
  // are checked against the data).
  auto sales = ours->Parent()->Worksheet("Sales");
  for (std::int32_t r = 2; r <= 13; ++r)
    EXPECT_EQ(ours->Cell(r, 6).Value(), Variant(sales->Cell(r, 3).Value().Number() * 2)) << "F" << r;
  EXPECT_EQ(ours->Range("F7").Formula(), "=Sales!C7*2");
}

TEST_F(OutsideWorkbooks, LibreOfficeFormulasRecalculateToTheirOwnResultsAndWhatCannotBeReadIsReported) {
  auto stored = Open("outside-libreoffice.xlsx", false)->Worksheet("Checks");
  auto book = Open("outside-libreoffice.xlsx", true);
  auto checks = book->Worksheet("Checks");
  // LibreOffice writes a union with "~", which no spreadsheet formula reads: that cell keeps
  // its result and the opening says so, with sheet, cell and reason.
  ASSERT_EQ(Warnings().size(), 1u);
  const std::string& warning = Warnings().front();
  EXPECT_EQ(warning.rfind("Checks!B30: the formula cannot be read (unexpected character \"~\", at character ", 0), 0u)
      << warning;
  EXPECT_NE(warning.find("); the cell keeps the value stored in the file"), std::string::npos) << warning;
  CalculateAll();
  EXPECT_EQ(checks->Range("B30").Value(), stored->Range("B30").Value());
  for (std::int32_t r = 2; r <= 51; ++r) {
    const std::string label = checks->Cell(r, 1).Value().Text();
    const std::optional<Variant> expected = Expected(label);
    ExpectSame(label, checks->Cell(r, 2).Value(), expected ? *expected : stored->Cell(r, 2).Value());
  }
}

// A workbook with tables written by openpyxl (fixtures/make_table_workbooks.py), its
// structured references without results, against the same workbook calculated by LibreOffice.
TEST_F(OutsideWorkbooks, StructuredReferencesCalculateAsLibreOfficeDoesAndAreSavedAsWritten) {
  auto theirs = Open("tables-libreoffice.xlsx", false);
  auto book = Open("tables-openpyxl.xlsx", true);
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
  auto checks = book->Worksheet("Checks");
  // LibreOffice reads an item alone in brackets ("Sales[#Data]") as an unknown name; by the
  // spreadsheet's rules it is the table's data rows (or all of it).
  const std::map<std::string, Variant> rules = {{"data", Variant(4.0)}, {"all", Variant(6.0)}};
  for (std::int32_t r = 2; r <= 20; ++r) {
    const std::string label = checks->Cell(r, 1).Value().Text();
    const auto rule = rules.find(label);
    ExpectSame(label + " " + checks->Cell(r, 2).Formula(), checks->Cell(r, 2).Value(),
               rule != rules.end() ? rule->second : theirs->Worksheet("Checks")->Cell(r, 2).Value());
  }
  auto data = book->Worksheet("Data");
  for (const char* cell : {"D2", "D3", "D4", "D5", "F3", "B6", "C6"})
    ExpectSame(cell, data->Range(cell).Value(), theirs->Worksheet("Data")->Range(cell).Value());
  EXPECT_EQ(data->Range("D4").Formula(), "=Sales[[#This Row],[Amount]]*Sales[[#This Row],[Qty]]");

  // A row inserted inside the table: the table grows, the references with it; a row typed
  // in the program's own form is saved in the file's.
  data->Range("4:4").Insert();
  data->Range("A4").SetValue(Variant("West"));
  data->Range("B4").SetValue(Variant(1000));
  data->Range("C4").SetValue(Variant(2));
  data->Range("D4").SetFormula("=[@Amount]*[@Qty]");
  EXPECT_EQ(checks->Range("B2").Value(), Variant(1400.0));
  EXPECT_EQ(checks->Range("B3").Value(), Variant(5.0));
  EXPECT_EQ(data->Range("B7").Value(), Variant(1400.0));
  EXPECT_EQ(checks->Range("B12").Value(), Variant(2680.0));
  const std::filesystem::path saved = Scratch() / "tables-saved.xlsx";
  book->SaveAs(saved.string());
  embedded::EngineServices services;
  services.fileIo = &files_;
  services.formulas = formula::MakeFormulaService;
  auto again = embedded::CreateEmbeddedApplication(services);
  auto reopened = again->OpenWorkbook(saved.string());
  EXPECT_TRUE(again->LastFileWarnings().empty()) << again->LastFileWarnings().front();
  auto data2 = reopened->Worksheet("Data");
  EXPECT_EQ(data2->Range("D4").Formula(), "=Sales[[#This Row],[Amount]]*Sales[[#This Row],[Qty]]");
  EXPECT_EQ(data2->Range("D5").Formula(), "=Sales[[#This Row],[Amount]]*Sales[[#This Row],[Qty]]");
  EXPECT_EQ(reopened->Worksheet("Checks")->Range("B11").Formula(), "=ROWS(Sales[[#Data],[#Totals],[Amount]])");
  EXPECT_EQ(data2->Range("B7").Formula(), "=SUBTOTAL(109,Sales[Amount])");
  again->Calculate();
  EXPECT_EQ(data2->Range("D4").Value(), Variant(2000.0));
  EXPECT_EQ(reopened->Worksheet("Checks")->Range("B12").Value(), Variant(2680.0));
  EXPECT_EQ(reopened->Worksheet("Checks")->Range("B11").Value(), Variant(6.0));
}

}  // namespace
}  // namespace tf::formula

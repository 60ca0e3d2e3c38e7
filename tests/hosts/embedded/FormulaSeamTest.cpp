// What the engine tells a workbook's formula service, and when. The service here only records
// the calls and moves relative references by the offsets it is given (enough to see the
// engine use it); the formula library's own tests run the real service through the engine.

#include "EngineFixture.h"
#include "base/Text.h"
#include "hosts/embedded/FormulaService.h"

namespace tf::embedded {
namespace {

// RecordingService rejects any text containing "((" and accepts everything else, returning it
// upper-cased as the normalised form. Only Translate and the notifications write to the log.
class RecordingService : public FormulaService {
 public:
  explicit RecordingService(std::vector<std::string>& log) : log_(log) {}
  FormulaCheck Check(std::string_view text, std::uint32_t) override {
    if (text.find("((") != std::string_view::npos) return {false, {}, "unbalanced parentheses"};
    return {true, ToUpper(text), {}};
  }
  // "=R<n>" style test formulas: the number is shifted by the row offset.
  std::string Translate(std::string_view text, std::int32_t rowOffset, std::int32_t colOffset) override {
    log_.push_back("translate " + std::string(text) + " " + std::to_string(rowOffset) + "," + std::to_string(colOffset));
    if (text.substr(0, 2) == "=R") return "=R" + std::to_string(std::stoi(std::string(text.substr(2))) + rowOffset);
    return std::string(text);
  }
  void CellsChanged(std::uint32_t, const Area& a) override {
    log_.push_back("changed " + RangeAddress(a.row1, a.col1, a.row2, a.col2));
  }
  void CellsShifted(const ShiftEvent& e) override {
    // e.kind indexes this table, so the order of names must match the order of the enum's values.
    static const char* kinds[] = {"insert down", "insert right", "delete up", "delete left"};
    log_.push_back(std::string(kinds[static_cast<int>(e.kind)]) + " " +
                   std::to_string(e.area.row1) + "-" + std::to_string(e.area.row2));
  }
  void ColumnsMoved(std::uint32_t, std::int32_t first, std::int32_t last, std::int32_t before) override {
    log_.push_back("columns moved " + std::to_string(first) + "-" + std::to_string(last) + " before " + std::to_string(before));
  }
  void SheetRenamed(std::uint32_t, std::string_view from, std::string_view to) override {
    log_.push_back("renamed " + std::string(from) + ">" + std::string(to));
  }
  void SheetAdded(std::uint32_t) override { log_.push_back("added"); }
  void SheetRemoved(std::uint32_t, std::string_view name) override { log_.push_back("removed " + std::string(name)); }
  void WorkbookLoaded() override { log_.push_back("loaded"); }
  void CalculateAll() override { log_.push_back("calculate"); }

 private:
  std::vector<std::string>& log_;
};

class FormulaSeamTest : public EngineTest {
 protected:
  // The fixture is rebuilt with a service factory. The log is cleared after the workbook is made,
  // so each test sees only its own calls.
  void SetUp() override {
    EngineServices services;
    services.formulas = [this](Book&) { return std::make_unique<RecordingService>(log); };
    app = CreateEmbeddedApplication(services);
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    log.clear();
  }
  std::vector<std::string> log;
};

TEST_F(FormulaSeamTest, WritesAreCheckedNormalisedAndReported) {
  R("A1:B2").SetValue(Variant(1.0));
  R("C1").SetFormula("=sum(a1)");
  EXPECT_EQ(R("C1").Formula(), "=SUM(A1)");
  EXPECT_THROW(R("C2").SetFormula("=((1"), host::HostError);
  EXPECT_TRUE(R("C2").Value().IsEmpty());
  // A bad formula in a block leaves the whole block unwritten.
  Block b(1, 2);
  b(1, 1) = Variant(5.0);
  b(1, 2) = Variant("=((");
  EXPECT_THROW(R("D1:E1").SetValues(b), host::HostError);
  EXPECT_TRUE(R("D1").Value().IsEmpty());
  // Neither failed write reached the service's change report. Only the two successful writes are
  // logged.
  EXPECT_EQ(log, (std::vector<std::string>{"changed A1:B2", "changed C1"}));
}

TEST_F(FormulaSeamTest, OneFormulaOverAnAreaMovesPerCell) {
  // One formula written over B1:B3 is translated per cell, so B3 gets offset 2 and holds =R3.
  R("B1:B3").SetFormula("=R1");
  EXPECT_EQ(R("B3").Formula(), "=R3");
}

// The sort moves row 1 (value 3) to row 3. Its formula is translated by +2, and a single change
// covers the sorted range.
TEST_F(FormulaSeamTest, SortMovesRelativeReferencesAsACopyWould) {
  Fill({{Variant(3.0)}, {Variant(1.0)}, {Variant(2.0)}});
  R("B1").SetFormula("=R1");
  log.clear();
  host::SortSpec spec;
  spec.keys = {{1, host::SortOrder::Ascending}};
  R("A1:B3").Sort(spec);
  EXPECT_EQ(R("B3").Formula(), "=R3");
  EXPECT_EQ(log, (std::vector<std::string>{"translate =R1 2,0", "changed A1:B3"}));
}

TEST_F(FormulaSeamTest, StructuralChangesAreReported) {
  R("3:4").Insert();
  R("B:B").Delete();
  sheet->SetName("Data");
  auto other = book->AddWorksheet();
  other->Delete();
  app->Calculate();
  // Deleting column B reports rows 1 to 1048576, the whole column.
  EXPECT_EQ(log, (std::vector<std::string>{"insert down 3-4", "delete left 1-1048576", "renamed Sheet1>Data", "added",
                                           "removed Sheet2", "calculate"}));
}

// The filter keeps rows 2, 3 and 5 visible. The deletion removes only those rows and reports them
// bottom run first, so the rows above keep their numbers while each run is removed.
TEST_F(FormulaSeamTest, FilteredDeletionIsReportedRunByRunFromTheBottom) {
  Fill({{Variant("Tags")}, {Variant("+")}, {Variant("+")}, {Variant()}, {Variant("+")}});
  R("A1:A5").AutoFilter(1, "+");
  log.clear();
  R("2:5").Delete();
  EXPECT_EQ(log, (std::vector<std::string>{"delete up 5-5", "delete up 2-3"}));
  // The empty former row 4 moves up to row 2.
  EXPECT_EQ(ColumnTexts("A", 1, 3), (std::vector<std::string>{"Tags", "", ""}));
}

}  // namespace
}  // namespace tf::embedded

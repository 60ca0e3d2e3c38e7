// The office's own mouse events reaching the add-in, under Xvfb with the real mouse: a
// double-click on a result row shows its source rows as `tallyframe drill` finds them, a
// double-click on a header sorts by that column and a second one reverses the order.

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XStorable.hpp>

#include "CalcLookFixture.h"
#include "TestPaths.h"
#include "addin/host/Range.h"
#include "apps/ProgramRunner.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {
namespace {

namespace uno = css::uno;

class CalcLookEvents : public CalcLook {
 protected:
  void SetUp() override {
    CalcLook::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Acme (rows 3 and 4) and Bolt (rows 2 and 6) occur twice; the amounts are in no order.
    const char* vendors[] = {"Bolt", "Acme", "Acme", "Crest", "Bolt", "Dyn"};
    const double amounts[] = {40, 150, 100, 75, 20, 60};
    Block data(7, 3);
    data(1, 1) = Variant("Region");
    data(1, 2) = Variant("Vendor");
    data(1, 3) = Variant("Amount");
    for (int r = 2; r <= 7; ++r) {
      data(r, 1) = Variant(r % 2 ? "East" : "West");
      data(r, 2) = Variant(vendors[r - 2]);
      data(r, 3) = Variant(amounts[r - 2]);
    }
    sheet->SetValues({1, 1, 7, 3}, data);
  }
  // A copy of the document as a workbook file, for the command line's drill to read.
  std::string StoreCopy() {
    const std::string path = runner.Path("copy.xlsx");
    uno::Sequence<css::beans::PropertyValue> props(1);
    props.getArray()[0].Name = "FilterName";
    props.getArray()[0].Value <<= rtl::OUString("Calc MS Excel 2007 XML");
    uno::Reference<css::frame::XStorable>(dynamic_cast<CalcWorkbook&>(*book).Uno(), uno::UNO_QUERY_THROW)
        ->storeToURL(ToOUString("file://" + path), props);
    return path;
  }
  std::vector<double> Column(const host::WorksheetPtr& s, int col, int rows) {
    std::vector<double> out;
    Block b = s->GetValues({2, col, rows + 1, col});
    for (int r = 1; r <= rows; ++r) out.push_back(b(r, 1).Number());
    return out;
  }

  test::ProgramRunner runner;
};

TEST_F(CalcLookEvents, ADoubleClickOnAResultRowShowsItsSourceRowsAsTheCommandLinesDrillDoes) {
  std::string said;
  ASSERT_TRUE(DispatchAndWait("Duplicates", {"--set", "cmbPSortCol=Vendor", "--set", "Option1(1)=True"}, said)) << said;
  host::WorksheetPtr result = book->FindWorksheet("Duplicates From Sales");
  ASSERT_NE(result, nullptr) << said;
  ASSERT_EQ(result->GetValues({1, 4, 1, 4})(1, 1), Variant("OriginalRow"));

  // The command line double-clicks the same cell in a copy: the source rows it prints.
  const test::ProgramResult drill = runner.Run({"drill", StoreCopy(), "'Duplicates From Sales'!D2"});
  ASSERT_EQ(drill.status, 0) << drill.All();
  std::smatch m;
  const std::regex line("Source: [^!]+!(.+), rows ([0-9, -]+) \\(selected: ([A-Z0-9:]+)\\)");
  ASSERT_TRUE(std::regex_search(drill.out, m, line)) << drill.out;
  EXPECT_EQ(m[1].str(), "Sales");
  EXPECT_EQ(m[2].str(), "3-4");  // the two Acme rows

  // The user's double-click on that cell in Calc: the office shows the same rows.
  result->Activate();
  ASSERT_TRUE(WaitUntil([&] { return ActiveSheetName() == "Duplicates From Sales"; }, 20));
  DoubleClickCell(2, 4);
  EXPECT_TRUE(WaitUntil([&] { return ActiveSheetName() == m[1].str(); }, 30))
      << "the double-click did not lead to the source sheet; active: " << ActiveSheetName();
  EXPECT_TRUE(WaitUntil([&] { return SelectionAddress() == m[3].str(); }, 30))
      << "selected " << SelectionAddress() << ", the command line selects " << m[3].str();
  // The click was taken by the add-in: the office did not start editing the result's cell.
  EXPECT_EQ(result->GetValues({2, 4, 2, 4})(1, 1), Variant(3.0));
  Screenshot("calc-drill-down.png");
}

TEST_F(CalcLookEvents, ADoubleClickOnAHeaderSortsByItsColumnAndASecondReversesTheOrder) {
  std::string said;
  // A sorted copy (the duplicates by vendor): its amounts are in no order of their own.
  ASSERT_TRUE(DispatchAndWait("Duplicates", {"--set", "cmbPSortCol=Vendor", "--set", "Option1(1)=True"}, said)) << said;
  host::WorksheetPtr result = book->FindWorksheet("Duplicates From Sales");
  ASSERT_NE(result, nullptr) << said;
  std::vector<double> amounts = Column(result, 3, 4);
  ASSERT_FALSE(std::is_sorted(amounts.begin(), amounts.end()));
  result->Activate();
  ASSERT_TRUE(WaitUntil([&] { return ActiveSheetName() == "Duplicates From Sales"; }, 20));

  DoubleClickCell(1, 3);
  EXPECT_TRUE(WaitUntil([&] { return Column(result, 3, 4) == std::vector<double>{20, 40, 100, 150}; }, 30))
      << "not sorted ascending by Amount";
  // Rows move whole: each amount keeps its vendor and original row.
  EXPECT_EQ(result->GetValues({2, 2, 2, 4})(1, 1), Variant("Bolt"));
  EXPECT_EQ(result->GetValues({2, 4, 2, 4})(1, 1), Variant(6.0));
  // The header row stays on top, and the office did not start editing it.
  EXPECT_EQ(result->GetValues({1, 3, 1, 3})(1, 1), Variant("Amount"));

  DoubleClickCell(1, 3);
  EXPECT_TRUE(WaitUntil([&] { return Column(result, 3, 4) == std::vector<double>{150, 100, 40, 20}; }, 30))
      << "the second double-click did not reverse the order";
  EXPECT_EQ(result->GetValues({1, 3, 1, 3})(1, 1), Variant("Amount"));
}

}  // namespace
}  // namespace tf::calc

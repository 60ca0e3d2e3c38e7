// A column move (Arrange Columns) takes the chart series and pivot-table sources that name the
// moved cells along, as it does formulas: a series of one column follows it, a source over the
// whole table keeps its extent, one over part of it loses the column that left; a pivot table
// whose source is a same-named sheet of another workbook is left alone. The charts' ranges are
// checked in the chart XML of the saved file.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "TestFiles.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/ColumnMover.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/package/ZipPackage.h"

namespace tf::embedded::io {
namespace {

using host::Area;

// Every range the charts of the file name (the <c:f> elements), in the order written.
std::vector<std::string> ChartRanges(const std::string& path) {
  auto package = ZipPackage::OpenFile(path, ReadLimits{});
  std::vector<std::string> out;
  const std::regex f("<c:f>([^<]*)</c:f>");
  for (const std::string& part : package->PartNames()) {
    if (part.rfind("xl/charts/chart", 0) != 0) continue;
    const std::string xml = package->ReadAll(part, 1 << 20);
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), f); it != std::sregex_iterator(); ++it) out.push_back((*it)[1]);
  }
  return out;
}

TEST(ColumnMoveObjects, ChartSeriesAndPivotSourcesFollowTheMovedColumns) {
  test::ScratchDir dir;
  FileLayer files;
  EngineServices services;
  services.fileIo = &files;
  auto app = CreateEmbeddedApplication(services);
  host::WorkbookPtr book = app->AddWorkbook();
  host::WorksheetPtr data = book->WorksheetAt(1);
  data->SetName("Data");
  Block cells(5, 3);
  const char* heads[] = {"Region", "Amount", "Qty"};
  for (int c = 1; c <= 3; ++c) cells(1, c) = Variant(heads[c - 1]);
  for (int r = 2; r <= 5; ++r) {
    cells(r, 1) = Variant(r % 2 ? "East" : "West");
    cells(r, 2) = Variant(100.0 * r);
    cells(r, 3) = Variant(1.0 * r);
  }
  data->SetValues(Area{1, 1, 5, 3}, cells);
  host::WorksheetPtr report = book->AddWorksheet(nullptr, data);
  report->SetName("Report");

  host::ChartSpec both;
  both.series = {{"Amount", "Data", Area{2, 1, 5, 1}, Area{2, 2, 5, 2}}, {"Qty", "Data", Area{2, 1, 5, 1}, Area{2, 3, 5, 3}}};
  both.placement = Area{2, 2, 16, 9};
  report->AddChart(both);
  host::ChartSpec own;  // on the moved sheet, its series naming its own sheet
  own.series = {{"Qty", "", Area{2, 2, 5, 2}, Area{2, 3, 5, 3}}};
  own.placement = Area{2, 6, 16, 12};
  data->AddChart(own);

  host::PivotTableSpec whole;
  whole.source = Area{1, 1, 5, 3};
  whole.rowFields = {1};
  whole.dataField = 2;
  report->AddPivotTable(*data, whole, 20, 1);
  host::PivotTableSpec part = whole;
  part.source = Area{1, 2, 5, 3};
  part.rowFields = {2};
  part.dataField = 2;
  report->AddPivotTable(*data, part, 20, 5);
  // A sheet of the same name in another workbook is another sheet.
  host::WorkbookPtr other = app->AddWorkbook();
  host::WorksheetPtr otherData = other->WorksheetAt(1);
  otherData->SetName("Data");
  otherData->SetValues(Area{1, 1, 5, 3}, cells);
  report->AddPivotTable(*otherData, part, 20, 10);

  const std::string beforePath = dir.File("before.xlsx");
  book->SaveAs(beforePath);
  const std::vector<std::string> written = ChartRanges(beforePath);
  std::vector<std::string> sorted = written;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Data!$A$2:$A$5", "Data!$A$2:$A$5", "Data!$B$2:$B$5", "Data!$B$2:$B$5",
                                              "Data!$C$2:$C$5", "Data!$C$2:$C$5"}));

  // Qty to the front: Qty, Region, Amount.
  data->MoveColumns(3, 3, 1);
  const std::vector<host::ChartSpec> charts = report->Charts();
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].series[0].categories, (Area{2, 2, 5, 2}));
  EXPECT_EQ(charts[0].series[0].values, (Area{2, 3, 5, 3}));
  EXPECT_EQ(charts[0].series[1].values, (Area{2, 1, 5, 1}));
  EXPECT_EQ(charts[0].placement, both.placement);  // another sheet's cells did not move
  const std::vector<host::PivotTableInfo> pivots = report->PivotTables();
  ASSERT_EQ(pivots.size(), 3u);
  EXPECT_EQ(pivots[0].source, (Area{1, 1, 5, 3}));  // the whole table keeps its extent
  EXPECT_EQ(pivots[1].source, (Area{1, 3, 5, 3}));  // Amount, without the Qty that left
  EXPECT_EQ(pivots[2].source, part.source);         // the other workbook's sheet
  EXPECT_EQ(data->Charts()[0].placement, (Area{2, 6, 16, 12}));

  const std::string afterPath = dir.File("after.xlsx");
  book->SaveAs(afterPath);
  // Each range names the column its cells went to: Region A to B, Amount B to C, Qty C to A.
  std::vector<std::string> expected;
  for (const std::string& range : written) {
    const char to = range[6] == 'A' ? 'B' : range[6] == 'B' ? 'C' : 'A';
    expected.push_back(std::string("Data!$") + to + "$2:$" + to + "$5");
  }
  EXPECT_EQ(ChartRanges(afterPath), expected);
}

TEST(ColumnMoveObjects, ABlockSpanFollowsTheReferenceRule) {
  struct Case {
    std::int32_t col1, col2, first, last, before;
    bool kept;
    std::int32_t new1, new2;
  };
  const Case cases[] = {
      {3, 3, 3, 3, 1, true, 1, 1},   // the moved column itself
      {1, 1, 3, 3, 1, true, 2, 2},   // a column pushed right
      {1, 5, 2, 3, 5, true, 1, 5},   // the whole table: reordered within
      {2, 3, 3, 3, 1, true, 3, 3},   // part of a block leaves it
      {4, 6, 1, 1, 5, true, 3, 6},   // a column enters from outside: the block grows
      {2, 4, 5, 6, 8, true, 2, 4},   // nothing near it
      {1, 2, 4, 5, 1, true, 3, 4},   // moved in front of it
  };
  for (const Case& c : cases) {
    Area a{1, c.col1, 9, c.col2};
    EXPECT_EQ(MoveColumnSpan(a, c.first, c.last, c.before), c.kept) << c.col1 << ":" << c.col2;
    EXPECT_EQ(a.col1, c.new1) << c.col1 << ":" << c.col2 << " moving " << c.first << ".." << c.last << " before " << c.before;
    EXPECT_EQ(a.col2, c.new2) << c.col1 << ":" << c.col2 << " moving " << c.first << ".." << c.last << " before " << c.before;
  }
}

}  // namespace
}  // namespace tf::embedded::io

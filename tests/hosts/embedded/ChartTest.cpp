// Embedded charts of the engine: added, listed, carried by a sheet copy, refused when malformed.

#include "EngineFixture.h"
#include "addin/host/Range.h"

namespace tf::embedded {
namespace {

// LineChart builds a spec that the engine accepts: one series with categories in A2:A6 and values
// in B2:B6, and a chart placed over E2:L16. Each refusal case below starts from this spec and
// breaks one thing in it.
host::ChartSpec LineChart() {
  host::ChartSpec spec;
  spec.type = host::ChartType::Line;
  spec.title = "Age Analysis: # of Items By Age";
  spec.categoryTitle = "Age";
  spec.valueTitle = "# of Items";
  spec.series.push_back({"East", "", host::Area{2, 1, 6, 1}, host::Area{2, 2, 6, 2}});
  spec.placement = host::Area{2, 5, 16, 12};
  return spec;
}

TEST_F(EngineTest, ChartsAreAddedListedAndCopied) {
  sheet->SetName("Aged");
  // AddChart returns the chart's number on its sheet, counting from 1, so the second chart added
  // returns 2.
  EXPECT_EQ(sheet->AddChart(LineChart()), 1);
  host::ChartSpec column = LineChart();
  column.type = host::ChartType::ColumnClustered;
  // This series names its sheet, while the first chart's series leaves it empty. Both list back as
  // "Aged".
  column.series[0].sheet = "Aged";
  column.legend = false;
  EXPECT_EQ(sheet->AddChart(column), 2);
  const std::vector<host::ChartSpec> charts = sheet->Charts();
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts[0].type, host::ChartType::Line);
  EXPECT_EQ(charts[0].title, "Age Analysis: # of Items By Age");
  EXPECT_EQ(charts[0].series[0].sheet, "Aged");  // the chart's own sheet, by its name now
  EXPECT_EQ(charts[0].series[0].values, (host::Area{2, 2, 6, 2}));
  EXPECT_FALSE(charts[1].legend);

  // A copy in the same workbook keeps its charts on itself.
  host::WorksheetPtr copy = sheet->Copy(nullptr, sheet);
  // A copy within the same workbook keeps both charts. Its series point at the copy's own name,
  // not at the source sheet.
  ASSERT_EQ(copy->Charts().size(), 2u);
  EXPECT_EQ(copy->Charts()[0].series[0].sheet, copy->Name());
  // The listed series sheet follows a later rename, so Charts() always reports the sheet's current
  // name.
  sheet->SetName("Renamed");
  EXPECT_EQ(sheet->Charts()[1].series[0].sheet, "Renamed");
  sheet->DeleteCharts();
  EXPECT_TRUE(sheet->Charts().empty());
  EXPECT_EQ(copy->Charts().size(), 2u);
}

TEST_F(EngineTest, MalformedChartsAreRefused) {
  struct Case {
    void (*edit)(host::ChartSpec&);
    const char* says;
  };
  // The cases break the spec in these ways: an enum value outside the known types, no series,
  // values two columns wide, categories starting at row 0, an unknown sheet, and a placement whose
  // end comes before its start.
  const Case cases[] = {
      {[](host::ChartSpec& s) { s.type = static_cast<host::ChartType>(5); }, "Unknown chart type 5"},
      {[](host::ChartSpec& s) { s.series.clear(); }, "at least one series"},
      {[](host::ChartSpec& s) { s.series[0].values = host::Area{2, 2, 6, 3}; }, "values must be one row or one column"},
      {[](host::ChartSpec& s) { s.series[0].categories = host::Area{0, 1, 6, 1}; }, "categories must be"},
      {[](host::ChartSpec& s) { s.series[0].sheet = "Nowhere"; }, "does not exist: Nowhere"},
      {[](host::ChartSpec& s) { s.placement = host::Area{5, 5, 4, 4}; }, "outside the sheet"},
  };
  // Each expected message is matched as a substring of the error. ADD_FAILURE fires only if
  // AddChart does not throw.
  for (const Case& c : cases) {
    host::ChartSpec spec = LineChart();
    c.edit(spec);
    try {
      sheet->AddChart(spec);
      ADD_FAILURE() << c.says;
    } catch (const host::HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // Every case threw, so a refused chart leaves nothing behind on the sheet.
  EXPECT_TRUE(sheet->Charts().empty());
}

}  // namespace
}  // namespace tf::embedded

#pragma once
// Charts of the host as plain data: an embedded chart on a worksheet with a title, axis titles
// and series whose categories and values are blocks of cells. Line and clustered column charts,
// with the host's chart type numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Area.h"

namespace tf::host {

enum class ChartType : std::int32_t {
  ColumnClustered = 51,  // xlColumnClustered
  Line = 4,              // xlLine
  LineMarkers = 65,      // xlLineMarkers
};

// One series: its values (one row or one column of cells) and the categories they stand for,
// both on the named sheet of the chart's workbook (the chart's own sheet when empty). The name
// is shown in the legend.
struct ChartSeries {
  std::string name;
  std::string sheet;
  Area categories;
  Area values;
};

struct ChartSpec {
  ChartType type = ChartType::ColumnClustered;
  std::string title;
  std::string categoryTitle;  // the category (x) axis
  std::string valueTitle;     // the value (y) axis
  std::vector<ChartSeries> series;
  // The cells the chart covers, from its top-left to its bottom-right cell.
  Area placement{1, 1, 15, 8};
  bool legend = true;
};

}  // namespace tf::host

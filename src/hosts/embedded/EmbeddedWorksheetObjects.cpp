// The objects a worksheet holds besides its cells: pivot tables (computed onto the sheet as
// values) and embedded charts.

#include <algorithm>

#include "addin/host/HostError.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellWriter.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/PivotBuilder.h"

namespace tf::embedded {

using host::Area;
using host::HostError;

namespace {

// Only these three chart types are accepted. Any other enum value makes AddChart throw before
// anything is stored.
bool KnownChartType(host::ChartType type) {
  return type == host::ChartType::ColumnClustered || type == host::ChartType::Line ||
         type == host::ChartType::LineMarkers;
}

// A series range must be one row or one column of the sheet.
void CheckSeriesArea(const Area& area, const char* what) {
  // A single cell passes, because it is both one row and one column. A two-by-two block fails, and
  // so does an invalid area, so both the values and the categories of every series must be given.
  if (!area.IsValid() || (area.RowCount() != 1 && area.ColCount() != 1)) {
    throw HostError(std::string("The chart's ") + what + " must be one row or one column of cells");
  }
}

}  // namespace

// Places a computed pivot table's values on this sheet with its top-left cell at row, col, bolds
// its header rows and grand total, and records a PivotTablePart that PivotTables reports. Every
// check that can throw runs before the area is cleared, so a failed call leaves the sheet as it
// was.
host::PivotTableInfo EmbeddedWorksheet::AddPivotTable(const host::Worksheet& source, const host::PivotTableSpec& spec,
                                                      std::int32_t row, std::int32_t col) {
  Sheet& s = Model();
  // The source needs a header row plus at least one data row, so a one-row block throws.
  if (!spec.source.IsValid() || spec.source.RowCount() < 2) {
    throw HostError("The pivot table's source must be a block of a header row and at least one data row");
  }
  // Only the top-left cell is checked here, because the table's size is known only once
  // PivotBuilder has laid it out.
  if (row < 1 || col < 1 || row > kMaxRows || col > kMaxCols) {
    throw HostError("The pivot table's destination R" + std::to_string(row) + "C" + std::to_string(col) +
                    " lies outside the sheet");
  }
  std::string name = spec.name;
  if (name.empty()) {
    // The first free default name is taken. With PivotTable1 and PivotTable3 on the sheet, the new
    // table gets PivotTable2. Names compare as exact strings.
    for (int n = 1;; ++n) {
      name = "PivotTable" + std::to_string(n);
      const bool taken = std::any_of(s.pivotTables.begin(), s.pivotTables.end(),
                                     [&](const PivotTablePart& p) { return p.name == name; });
      if (!taken) break;
    }
  } else if (std::any_of(s.pivotTables.begin(), s.pivotTables.end(),
                         [&](const PivotTablePart& p) { return p.name == name; })) {
    // A name given explicitly is never changed to make it unique; a clash throws.
    throw HostError("A pivot table named " + name + " is on the sheet already");
  }
  const PivotLayout layout = PivotBuilder::Build(source.GetValues(spec.source), spec);
  const Block& v = layout.values;
  // The sum is widened to 64 bits so that a destination near the limit cannot overflow. At row
  // 1000, a layout of 5 rows ends at row 1004.
  if (static_cast<std::int64_t>(row) + v.Rows() - 1 > kMaxRows ||
      static_cast<std::int64_t>(col) + v.Cols() - 1 > kMaxCols) {
    throw HostError("The pivot table does not fit on the sheet below R" + std::to_string(row) + "C" + std::to_string(col));
  }
  const Area area{row, col, row + v.Rows() - 1, col + v.Cols() - 1};
  // Editability is checked before the area is cleared, so a protected sheet is not touched.
  RequireEditable(area, "place the pivot table");

  // The items are values, not typed input: a text item stays that text.
  Clear(area);
  CellWriter w(s);
  for (std::int32_t r = 1; r <= v.Rows(); ++r) {
    for (std::int32_t c = 1; c <= v.Cols(); ++c) {
      const Variant& x = v(r, c);
      // An empty item stays empty, since the area was cleared just above.
      if (x.IsEmpty()) continue;
      if (x.IsString()) {
        s.SetText(row + r - 1, col + c - 1, x.Text(), s.EffectiveStyle(row + r - 1, col + c - 1));
      } else {
        // Values other than text go through CellWriter with no formula attached.
        w.Write(row + r - 1, col + c - 1, x, nullptr);
      }
    }
  }
  // The layout's data bounds are 1-based within the block. With dataRow1 = 3 and the table at row
  // 10, the data starts at sheet row 12.
  const Area data{row + layout.dataRow1 - 1, col + layout.dataCol1 - 1, row + layout.dataRow2 - 1,
                  col + layout.dataCol2 - 1};
  // The number format is applied only when one is given and the layout has a valid data area.
  if (!spec.numberFormat.empty() && data.IsValid()) {
    SetStyle(data, host::StyleProperty::NumberFormat, Variant(spec.numberFormat), host::BorderIndex::All);
  }
  // The table's first two rows are bolded across its full width. At row 5, rows 5 and 6 are
  // bolded.
  SetStyle(Area{row, col, row + 1, area.col2}, host::StyleProperty::FontBold, Variant(true), host::BorderIndex::All);
  // A grandTotalRow of 0 means the layout has no grand total row.
  if (layout.grandTotalRow > 0) {
    const std::int32_t r = row + layout.grandTotalRow - 1;
    SetStyle(Area{r, col, r, area.col2}, host::StyleProperty::FontBold, Variant(true), host::BorderIndex::All);
  }
  PivotTablePart part;
  part.name = name;
  part.sourceSheet = source.Name();
  // Only a source in this workbook can move with its columns: names alone cannot tell books apart.
  if (const auto* embeddedSource = dynamic_cast<const EmbeddedWorksheet*>(&source);
      embeddedSource && &embeddedSource->Model().Parent() == &s.Parent()) {
    part.sourceSheetId = embeddedSource->Model().Id();
  }
  part.source = spec.source;
  part.area = area;
  part.dataArea = data;
  // The part is recorded only after the cells are written, so a throw above leaves no record of
  // the table.
  s.pivotTables.push_back(part);
  Changed(area);
  return host::PivotTableInfo{part.name, part.sourceSheet, part.source, part.area, part.dataArea};
}

std::vector<host::PivotTableInfo> EmbeddedWorksheet::PivotTables() const {
  std::vector<host::PivotTableInfo> out;
  // Tables are reported in the order they were added.
  for (const PivotTablePart& p : Model().pivotTables) out.push_back({p.name, p.sourceSheet, p.source, p.area, p.dataArea});
  return out;
}

// Validates the spec and appends a ChartPart. It returns the chart's 1-based position in the
// sheet's chart list, so the second chart added returns 2.
std::int32_t EmbeddedWorksheet::AddChart(const host::ChartSpec& spec) {
  Sheet& s = Model();
  if (!KnownChartType(spec.type)) {
    throw HostError("Unknown chart type " + std::to_string(static_cast<int>(spec.type)) +
                    " (column clustered 51, line 4, line with markers 65)");
  }
  if (spec.series.empty()) throw HostError("A chart needs at least one series");
  if (!spec.placement.IsValid()) throw HostError("The chart's place lies outside the sheet");
  // Adding a chart is refused only when both contents and objects protection are on.
  if (s.protection.contents && s.protection.objects) throw HostError("Unable to add the chart: the sheet is protected");
  ChartPart part;
  // The type is stored as an integer; Charts casts it back.
  part.type = static_cast<std::int32_t>(spec.type);
  part.title = spec.title;
  part.categoryTitle = spec.categoryTitle;
  part.valueTitle = spec.valueTitle;
  part.placement = spec.placement;
  part.legend = spec.legend;
  for (const host::ChartSeries& series : spec.series) {
    CheckSeriesArea(series.values, "values");
    CheckSeriesArea(series.categories, "categories");
    ChartSeriesPart p;
    p.name = series.name;
    p.categories = series.categories;
    p.values = series.values;
    // An empty sheet name leaves sheetId as constructed, and the series reads from this sheet.
    if (!series.sheet.empty()) {
      const Sheet* target = s.Parent().FindSheet(series.sheet);
      if (target == nullptr) throw HostError("The chart's series refers to a sheet that does not exist: " + series.sheet);
      // This sheet is stored as id 0, which Charts reads back as "own sheet".
      p.sheetId = target == &s ? 0 : target->Id();
    }
    part.series.push_back(std::move(p));
  }
  s.charts.push_back(std::move(part));
  // No cells change, so the book is only marked unsaved and Changed is not called.
  s.Parent().saved = false;
  return static_cast<std::int32_t>(s.charts.size());
}

std::vector<host::ChartSpec> EmbeddedWorksheet::Charts() const {
  const Sheet& s = Model();
  std::vector<host::ChartSpec> out;
  for (const ChartPart& part : s.charts) {
    host::ChartSpec spec;
    spec.type = static_cast<host::ChartType>(part.type);
    spec.title = part.title;
    spec.categoryTitle = part.categoryTitle;
    spec.valueTitle = part.valueTitle;
    spec.placement = part.placement;
    spec.legend = part.legend;
    for (const ChartSeriesPart& p : part.series) {
      // An id that no longer finds a sheet yields an empty sheet name rather than an error.
      const Sheet* target = p.sheetId == 0 ? &s : s.Parent().SheetById(p.sheetId);
      spec.series.push_back({p.name, target ? target->Name() : std::string(), p.categories, p.values});
    }
    out.push_back(std::move(spec));
  }
  return out;
}

void EmbeddedWorksheet::DeleteCharts() {
  Sheet& s = Model();
  // With no charts to delete, the book is not marked unsaved.
  if (s.charts.empty()) return;
  s.charts.clear();
  s.Parent().saved = false;
}

}  // namespace tf::embedded

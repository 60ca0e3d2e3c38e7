#include "hosts/embedded/io/xlsx/ChartWriter.h"

#include <cmath>
#include <string>

namespace tf::embedded::io {

namespace {

// libxlsxwriter's size of a chart at scale 1, in pixels.
constexpr double kChartWidth = 480.0;
constexpr double kChartHeight = 288.0;

// A text libxlsxwriter takes as it is: one beginning with "=" would be read as a reference.
std::string Literal(const std::string& text) { return !text.empty() && text.front() == '=' ? " " + text : text; }

std::uint8_t ChartTypeOf(std::int32_t type) {
  switch (type) {
    case 4:
    case 65: return LXW_CHART_LINE;
    default: return LXW_CHART_COLUMN;
  }
}

// Pixels of the cells a chart covers, as the host lays out columns (characters of the default
// font: 7 pixels each and 5 of padding) and rows (points at 96 dots per inch).
double WidthPixels(const Sheet& sheet, const Area& a) {
  double px = 0;
  for (std::int32_t c = a.col1; c <= a.col2; ++c) px += std::floor(sheet.ColumnWidth(c) * 7.0 + 5.0);
  return px;
}
double HeightPixels(const Sheet& sheet, const Area& a) {
  double px = 0;
  for (std::int32_t r = a.row1; r <= a.row2; ++r) px += std::floor(sheet.RowHeight(r) * 4.0 / 3.0);
  return px;
}

}  // namespace

void ChartWriter::Write(lxw_workbook* workbook, lxw_worksheet* worksheet, const Book& book, const Sheet& sheet,
                        WarningList& warnings) {
  for (const ChartPart& part : sheet.charts) {
    if (!part.placement.IsValid()) continue;
    std::vector<std::pair<const ChartSeriesPart*, std::string>> series;
    for (const ChartSeriesPart& s : part.series) {
      const Sheet* target = s.sheetId == 0 ? &sheet : book.SheetById(s.sheetId);
      if (target == nullptr || !s.values.IsValid() || !s.categories.IsValid()) {
        warnings.Add("a chart series whose sheet is gone was not written", sheet.Name());
        continue;
      }
      series.emplace_back(&s, target->Name());
    }
    if (series.empty()) continue;
    lxw_chart* chart = workbook_add_chart(workbook, ChartTypeOf(part.type));
    if (chart == nullptr) {
      warnings.Add("a chart could not be written", sheet.Name());
      continue;
    }
    for (const auto& [s, name] : series) {
      lxw_chart_series* out = chart_add_series(chart, nullptr, nullptr);
      if (out == nullptr) continue;
      chart_series_set_categories(out, name.c_str(), static_cast<lxw_row_t>(s->categories.row1 - 1),
                                  static_cast<lxw_col_t>(s->categories.col1 - 1),
                                  static_cast<lxw_row_t>(s->categories.row2 - 1),
                                  static_cast<lxw_col_t>(s->categories.col2 - 1));
      chart_series_set_values(out, name.c_str(), static_cast<lxw_row_t>(s->values.row1 - 1),
                              static_cast<lxw_col_t>(s->values.col1 - 1), static_cast<lxw_row_t>(s->values.row2 - 1),
                              static_cast<lxw_col_t>(s->values.col2 - 1));
      if (!s->name.empty()) chart_series_set_name(out, Literal(s->name).c_str());
      if (part.type == 65) chart_series_set_marker_type(out, LXW_CHART_MARKER_AUTOMATIC);
    }
    if (!part.title.empty()) chart_title_set_name(chart, Literal(part.title).c_str());
    if (!part.categoryTitle.empty()) chart_axis_set_name(chart->x_axis, Literal(part.categoryTitle).c_str());
    if (!part.valueTitle.empty()) chart_axis_set_name(chart->y_axis, Literal(part.valueTitle).c_str());
    if (!part.legend) chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    lxw_chart_options options{};
    options.x_scale = WidthPixels(sheet, part.placement) / kChartWidth;
    options.y_scale = HeightPixels(sheet, part.placement) / kChartHeight;
    const lxw_error e = worksheet_insert_chart_opt(worksheet, static_cast<lxw_row_t>(part.placement.row1 - 1),
                                                   static_cast<lxw_col_t>(part.placement.col1 - 1), chart, &options);
    if (e != LXW_NO_ERROR) warnings.Add(std::string("a chart could not be written (") + lxw_strerror(e) + ")", sheet.Name());
  }
}

}  // namespace tf::embedded::io

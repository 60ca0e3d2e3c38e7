#include "analysis/Outliers.h"

#include <cmath>
#include <optional>

#include "analysis/clsStats.h"
#include "base/Convert.h"
#include "resources/Messages.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {
constexpr const char* kScoreFormat = "#,##0.00";

// The number a cell stands for in the outlier tests: an empty cell is 0; a cell that does not
// convert (text, an error value) has none and is skipped.
std::optional<double> TestValue(const Variant& v) {
  if (v.IsEmpty()) return 0.0;
  if (v.IsError()) return std::nullopt;
  return ToDouble(v);
}
// (x - mean) / sd, with the difference taken at a quarter when it would overflow (values near
// ±1e308); a score out of range is the spreadsheet's #NUM!.
Variant Score(double x, double mean, double sd) {
  double z = (x - mean) / sd;
  if (!std::isfinite(z)) z = 4.0 * ((x * 0.25 - mean * 0.25) / sd);
  return std::isfinite(z) ? Variant(z) : Variant::Error(ErrorCode::Num);
}
}  // namespace

std::string OutlierColumnName(const std::string& columnName) { return columnName + "_" + Msg(2768, "Outlier"); }

std::int32_t AddOutlierColumn(clsWorksheetSchema& schema, std::int32_t col, double mean, double popStdDev) {
  const std::string name = schema.ColumnName(col);
  const std::int32_t last = schema.LastRow();
  Block scores(std::max(last, 1), 1);
  if (last >= 2) {
    const Block values = schema.Values(2, col, last, col);
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      const std::optional<double> x = TestValue(values(r, 1));
      if (!x) continue;
      scores(r + 1, 1) = popStdDev == 0.0 ? Variant::Error(ErrorCode::Div0) : Score(*x, mean, popStdDev);
    }
  }
  const std::string comment = "Tallyframe " + Msg(2768, "Outlier") + " " + Msg(2769, "for") + " " + name + "\n" +
                              Msg(2770, "Mean: ") + FormatStatistic(mean, kScoreFormat) + "\n" +
                              Msg(2771, "Standard Deviation: ") + FormatStatistic(popStdDev, kScoreFormat) + "\n" +
                              Msg(2772, "Formula: (AmountColumn - Mean) / StandardDeviation");
  return schema.CreateColumn(OutlierColumnName(name), -1, comment, scores, kScoreFormat);
}

std::int32_t TagOutliers(clsWorksheetSchema& schema, std::int32_t col, double mean, double popStdDev, double k) {
  const std::int32_t last = schema.LastRow();
  if (last < 2) return 0;
  // Appending a missing tag column puts it after the last column: col still names the column.
  Block tags = schema.TagValues();
  const Block values = schema.Values(2, col, last, col);
  const Variant mark(TagMark());
  const double limit = k * popStdDev;
  std::int32_t n = 0;
  for (std::int32_t r = 1; r <= values.Rows() && r + 1 <= tags.Rows(); ++r) {
    const std::optional<double> x = TestValue(values(r, 1));
    if (!x || !(std::fabs(*x - mean) > limit)) continue;
    tags(r + 1, 1) = mark;
    ++n;
  }
  schema.SetTagValues(std::move(tags));
  return n;
}

}  // namespace tf

// AutoFit measures most numbers only at the extremes of their style; the widths must be those
// of measuring every cell's shown text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "addin/host/Font.h"
#include "addin/host/Range.h"
#include "hosts/embedded/CellText.h"
#include "hosts/embedded/Sheet.h"
#include "hosts/embedded/TextMetrics.h"

namespace tf::embedded {
namespace {

// The width of every cell of a column measured one by one, as AutoFit defines it.
double EveryCellWidth(const Sheet& s, std::int32_t col) {
  const StylePool& styles = s.Parent().styles;
  double widest = -1.0;
  const auto& column = s.Column(col);
  for (const Cell& cell : column) {
    if (!cell.HasValue()) continue;
    const CellStyle& style = styles.Get(cell.style);
    widest = std::max(widest, TextWidth(DisplayText(s.ValueOf(cell), styles.FormatCode(style.numberFormat)), style.font));
  }
  return ColumnWidthFor(widest);
}

TEST_F(EngineTest, AutoFitGivesTheWidthOfMeasuringEveryCell) {
  // Values where the widest is not the largest one: signs, rounding carries (9.995), values
  // that show as zero (-0.004), general fractions wider than large whole numbers, and a mix
  // of texts, booleans, errors and whole and fractional numbers in one column.
  std::vector<Variant> values = {Variant(1234567.5), Variant(12345678901.25), Variant(1.23456789012345),
                                 Variant(-3.14159265358979), Variant(9.995),  Variant(-0.004), Variant(-9.99),   Variant(100.5),
                                 Variant(0.0),    Variant(-0.0),   Variant(1.0 / 3), Variant(123456789.0),
                                 Variant(-42.0),  Variant(1e15),   Variant(-1e16),   Variant(0.000012345),
                                 Variant(true),   Variant("ab"),   Variant::Error(ErrorCode::NA)};
  for (int i = 1; i <= 300; ++i) values.push_back(Variant(static_cast<double>(i * 7919 % 200000) / 100.0 - 900.0));
  // General fractions of every length, small ones, negative ones: some wider than all before.
  for (int i = 1; i <= 200; ++i) {
    values.push_back(Variant(i / 7.0 - 20.0));
    values.push_back(Variant(i * 0.001 / 3.0));
    values.push_back(Variant(static_cast<double>(i) / 8.0));
  }
  values.push_back(Variant(-0.000123456789012345));
  values.push_back(Variant(-98765.4321987654));
  for (int i = 1; i <= 50; ++i) values.push_back(Variant(static_cast<double>(i * 37 % 1000) - 500.0));
  const char* const codes[] = {"General", "#,##0.00", "0.00", "#,###", "0", "#,##0.0000", "0.0#",
                               "m/d/yyyy", "@", "0.00%", "#,##0,", "0.00;(0.00)"};
  const auto n = static_cast<std::int32_t>(values.size());
  std::int32_t col = 1;
  for (const char* code : codes) {
    for (int subset = 0; subset < 4; ++subset) {
      // All values; only the numbers; only the whole numbers and a short text; only fractions
      // of 1 or more, growing wider.
      Block b(n, 1);
      std::int32_t rows = 0;
      for (const Variant& v : values) {
        const bool number = v.IsNumber();
        const bool whole = number && v.Number() == std::trunc(v.Number());
        if ((subset == 1 && !number) || (subset == 2 && !whole && !v.IsString()) ||
            (subset == 3 && (!number || whole || std::fabs(v.Number()) < 1.0))) {
          continue;
        }
        b(++rows, 1) = v;
      }
      b.Resize(rows, 1);
      sheet->SetValues(host::Area{1, col, rows, col}, b);
      sheet->Range(host::Area{1, col, rows, col}).SetNumberFormat(code);
      // A bold first cell: a second style in the column.
      sheet->Range(host::Area{1, col, 1, col}).Font().SetBold(true);
      sheet->AutoFitColumns(host::Area::Columns(col, col));
      EXPECT_DOUBLE_EQ(sheet->ColumnWidth(col), EveryCellWidth(ModelOf(sheet), col)) << code << " subset " << subset;
      ++col;
    }
  }
}

}  // namespace
}  // namespace tf::embedded

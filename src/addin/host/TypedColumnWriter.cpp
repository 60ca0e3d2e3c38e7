/*
 * Writes typed columns to an area, through the sheet's own TypedColumnWriter when it has one, else
 * by converting them to Variant blocks written as literals band by band.
 */
#include "addin/host/TypedColumnWriter.h"

#include <algorithm>
#include <string>

#include "addin/host/HostError.h"
#include "addin/host/LiteralValueWriter.h"
#include "addin/host/Worksheet.h"

namespace tf::host {

void RequireTypedColumnsFit(const Area& area, const std::vector<TypedColumn>& columns) {
  // Fits only when there is one column per area column and each column has as many values as the
  // area has rows; e.g. two columns for a 10 x 3 area fail with "2 columns for 10 x 3 cells".
  bool fits = static_cast<std::int32_t>(columns.size()) == area.ColCount();
  for (const TypedColumn& column : columns) {
    fits = fits && static_cast<std::int32_t>(column.Size()) == area.RowCount();
  }
  if (fits) return;
  std::string message = "The values do not fit the range: ";
  message += std::to_string(columns.size());
  message += " columns for ";
  message += std::to_string(area.RowCount());
  message += " x ";
  message += std::to_string(area.ColCount());
  message += " cells";
  throw HostError(message);
}

void SetTypedColumns(Worksheet& sheet, const Area& area, const std::vector<TypedColumn>& columns) {
  if (auto* writer = dynamic_cast<TypedColumnWriter*>(&sheet)) {
    writer->SetTypedColumns(area, columns);
    return;
  }
  SetTypedColumnsAsValues(sheet, area, columns);
}

void SetTypedColumnsAsValues(Worksheet& sheet, const Area& area, const std::vector<TypedColumn>& columns) {
  RequireTypedColumnsFit(area, columns);
  // In bands of rows, so that a large result is never one block of Variants.
  constexpr std::int32_t kBand = 4096;
  const std::int32_t cols = area.ColCount();
  for (std::int32_t first = 0; first < area.RowCount(); first += kBand) {
    // The last band takes what is left: 10000 rows go as 4096, 4096 and 1808.
    const std::int32_t rows = std::min(kBand, area.RowCount() - first);
    Block band(rows, cols);
    for (std::int32_t c = 0; c < cols; ++c) {
      const TypedColumn& column = columns[static_cast<std::size_t>(c)];
      // Block indexes from 1, the columns from 0.
      for (std::int32_t r = 0; r < rows; ++r) band(r + 1, c + 1) = column.ValueAt(static_cast<std::size_t>(first + r));
    }
    SetLiteralValues(sheet, Area{area.row1 + first, area.col1, area.row1 + first + rows - 1, area.col2}, band);
  }
}

}  // namespace tf::host

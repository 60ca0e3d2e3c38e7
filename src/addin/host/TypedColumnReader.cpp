/*
 * Reads a column as typed arrays through the sheet's own TypedColumnReader when it is one, else by
 * converting a one-column GetValues block.
 */
#include "addin/host/TypedColumnReader.h"

#include "addin/host/Worksheet.h"

namespace tf::host {

TypedColumn ReadTypedColumn(const Worksheet& sheet, std::int32_t col, std::int32_t row1, std::int32_t row2) {
  // Checked before the cast, so a reader never gets row2 < row1.
  if (row2 < row1) return TypedColumn();
  if (const auto* reader = dynamic_cast<const TypedColumnReader*>(&sheet)) return reader->ReadTypedColumn(col, row1, row2);
  return ReadTypedColumnAsValues(sheet, col, row1, row2);
}

TypedColumn ReadTypedColumnAsValues(const Worksheet& sheet, std::int32_t col, std::int32_t row1, std::int32_t row2) {
  if (row2 < row1) return TypedColumn();
  return TypedColumn::FromBlock(sheet.GetValues(Area{row1, col, row2, col}), 1);
}

}  // namespace tf::host

#pragma once
// Writing a block of result values kept as typed columns (base/TypedColumn.h: a kind per cell,
// numbers as doubles, texts by id into each column's list of texts) in one call, as literal
// values (LiteralValueWriter.h): a text stays that text. Commands that build large results
// (group summaries) keep them so instead of as a block of Variants. A host whose worksheets can
// store such columns directly offers this interface beside Worksheet; for any other host
// SetTypedColumns turns bands of rows into blocks and writes them with SetLiteralValues.

#include <vector>

#include "addin/host/Area.h"
#include "base/TypedColumn.h"

namespace tf::host {

class Worksheet;

class TypedColumnWriter {
 public:
  virtual ~TypedColumnWriter() = default;
  // One column per column of the area, each with the area's number of cells (HostError
  // otherwise); refusals as SetValues.
  virtual void SetTypedColumns(const Area& area, const std::vector<TypedColumn>& columns) = 0;
};

// Writes the columns to the area of the sheet as literal values, directly where the sheet is a
// TypedColumnWriter. Throws HostError when the columns do not fit the area or the host refuses.
void SetTypedColumns(Worksheet& sheet, const Area& area, const std::vector<TypedColumn>& columns);

// The same through SetLiteralValues, whatever the sheet offers.
void SetTypedColumnsAsValues(Worksheet& sheet, const Area& area, const std::vector<TypedColumn>& columns);

// Throws HostError unless there is one column of area.RowCount() cells per column of the area.
void RequireTypedColumnsFit(const Area& area, const std::vector<TypedColumn>& columns);

}  // namespace tf::host

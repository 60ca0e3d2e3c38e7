#pragma once
// Copying chosen rows of a sheet to another sheet in a given order, in one call: for commands
// whose working copy holds some rows of a table in a new order (the rows they keep, sorted),
// instead of copying the whole table, sorting it and deleting rows. A host whose worksheets
// can place cells directly offers this interface beside Worksheet; for any other host CopyRows
// copies the block that spans the rows, sorts it by a scratch column of new places and clears
// the rows left out, with the host's own block calls.

#include <cstdint>
#include <vector>

namespace tf::host {

class Worksheet;

class RowCopier {
 public:
  virtual ~RowCopier() = default;
  // As CopyRows below, from this sheet.
  virtual void CopyRows(const std::vector<std::int32_t>& rows, std::int32_t col1, std::int32_t col2,
                        Worksheet& destination, std::int32_t destRow, std::int32_t destCol) = 0;
};

// Copies rows of columns col1..col2 of `source` to `destination`, one under the other from
// (destRow, destCol), in the order `rows` lists them (sheet rows, each at most once): values,
// formulas with their relative references moved as a copy moves them, cell formats, comments
// and one-cell links, as copying the block and sorting it into that order leaves them. The
// destination block is taken to be empty. Throws HostError for a row listed twice (before
// anything changes) and when the host refuses.
void CopyRows(Worksheet& source, const std::vector<std::int32_t>& rows, std::int32_t col1, std::int32_t col2,
              Worksheet& destination, std::int32_t destRow, std::int32_t destCol);

// The same with the source's block calls alone (CopyTo, SetValues, Sort, ClearContents, Clear),
// whatever the sheet offers.
void CopyRowsBySorting(Worksheet& source, const std::vector<std::int32_t>& rows, std::int32_t col1,
                       std::int32_t col2, Worksheet& destination, std::int32_t destRow, std::int32_t destCol);

}  // namespace tf::host

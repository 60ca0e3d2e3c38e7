/*
 * Copies chosen rows to another sheet in a listed order, through the source's own RowCopier when
 * the sheet is one, else with block calls: copy the span from the lowest to the highest listed
 * row, sort it by a scratch column of new positions, then clear the unlisted rows left at the
 * bottom.
 */
#include "addin/host/RowCopier.h"

#include <algorithm>
#include <string>

#include "addin/host/HostError.h"
#include "addin/host/Worksheet.h"

namespace tf::host {

void CopyRows(Worksheet& source, const std::vector<std::int32_t>& rows, std::int32_t col1, std::int32_t col2,
              Worksheet& destination, std::int32_t destRow, std::int32_t destCol) {
  if (auto* copier = dynamic_cast<RowCopier*>(&source)) {
    copier->CopyRows(rows, col1, col2, destination, destRow, destCol);
    return;
  }
  CopyRowsBySorting(source, rows, col1, col2, destination, destRow, destCol);
}

void CopyRowsBySorting(Worksheet& source, const std::vector<std::int32_t>& rows, std::int32_t col1,
                       std::int32_t col2, Worksheet& destination, std::int32_t destRow, std::int32_t destCol) {
  if (rows.empty()) return;
  const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
  const std::int32_t first = *low, last = *high;
  const std::int32_t span = last - first + 1;
  std::vector<char> listed(static_cast<std::size_t>(span), 0);
  for (const std::int32_t row : rows) {
    char& seen = listed[static_cast<std::size_t>(row - first)];
    // Duplicates are caught before CopyTo, so a bad list leaves both sheets unchanged.
    if (seen != 0) throw HostError("Copy method of Range class failed: row " + std::to_string(row) + " is listed twice");
    seen = 1;
  }
  source.CopyTo(Area{first, col1, last, col2}, destination, destRow, destCol);
  bool inOrder = static_cast<std::int32_t>(rows.size()) == span;
  // Rows listed as first, first+1, ... already sit in place after the copy, so the sort is
  // skipped.
  for (std::size_t i = 0; i < rows.size() && inOrder; ++i) inOrder = rows[i] == first + static_cast<std::int32_t>(i);
  if (inOrder) return;
  // Each copied row's new place in a scratch column right of everything; the rows left out
  // have none, sort last (the sort is stable) and are cleared.
  const std::int32_t destLast = destRow + span - 1;
  const std::int32_t width = col2 - col1 + 1;
  // One past both the destination's used columns and the copied block, so the scratch values
  // overwrite nothing.
  const std::int32_t scratch = std::max(destination.UsedArea().col2, destCol + width - 1) + 1;
  if (scratch > kMaxCols) throw HostError("Copy method of Range class failed: no free column to sort the copied rows by");
  Block place(span, 1);
  // Example: rows {5, 3} give span 3, with place 2 in slot 1, nothing in slot 2 and place 1 in
  // slot 3; sorting yields rows 5, 3, then the unlisted 4, which is cleared.
  for (std::size_t i = 0; i < rows.size(); ++i) place(rows[i] - first + 1, 1) = Variant(static_cast<double>(i + 1));
  destination.SetValues(Area{destRow, scratch, destLast, scratch}, place);
  SortSpec spec;
  spec.header = SortHeader::No;
  spec.keys.push_back(SortKey{scratch, SortOrder::Ascending});
  destination.Sort(Area{destRow, destCol, destLast, scratch}, spec);
  destination.ClearContents(Area{destRow, scratch, destLast, scratch});
  const auto kept = static_cast<std::int32_t>(rows.size());
  if (kept < span) destination.Clear(Area{destRow + kept, destCol, destLast, destCol + width - 1});
}

}  // namespace tf::host

#pragma once
// The engine of the Top and Bottom Items command: the N rows with the largest (top) or
// smallest (bottom) values of one numeric column, over the whole sheet or within each group of
// the group columns. The rows are copied to a working sheet sorted by the group columns
// (ascending) and the value column (descending for top, ascending for bottom); walking them,
// a row is kept while it is among the first N of its group. The cut is by count alone: rows
// tied with the N-th value beyond it are left out. Rows whose value cell holds no number (text,
// a blank, an error) have no value to rank and are never kept.

#include <cstdint>
#include <string>

#include "addin/host/Worksheet.h"
#include "table/clsSortColumns.h"

namespace tf {

class clsWorksheetSchema;

class clsTopItems {
 public:
  static constexpr std::int32_t kMaxItems = 1000;

  clsTopItems();
  ~clsTopItems();
  clsTopItems(const clsTopItems&) = delete;
  clsTopItems& operator=(const clsTopItems&) = delete;

  clsWorksheetSchema* Source = nullptr;
  clsSortColumns Groups;            // up to two group columns, in order (may be empty)
  std::int32_t ValueColumn = 0;     // the ranked column
  bool Top = true;
  std::int32_t Items = 10;          // N, 1..1000
  // A blank sheet that receives the kept rows (with a header row and "OriginalRow").
  host::WorksheetPtr OutputSheet;

  // False on a host failure (the reason in Error()); a cancel request keeps the rows decided so
  // far (Cancelled() then tells).
  bool Run();
  std::int32_t ResultRows() const { return resultRows_; }
  bool Cancelled() const { return cancelled_; }
  const std::string& Error() const { return error_; }

 private:
  std::int32_t resultRows_ = 0;
  bool cancelled_ = false;
  std::string error_;
};

}  // namespace tf

/*
 * Sorts a sheet by a clicked header column. The direction comes from first checking whether that
 * column is already ascending. The host's sort does the work, and any refusal from the host
 * becomes a message for the user.
 */
#include "table/HeaderSort.h"

#include "addin/host/HostError.h"
#include "base/Compare.h"
#include "base/TextCase.h"
#include "resources/Messages.h"

namespace tf {

bool ColumnAscending(const host::Worksheet& sheet, std::int32_t col) {
  const host::Area used = sheet.UsedArea();
  // Fewer than three used rows leaves at most one value under the header, which counts as
  // ascending.
  if (used.row2 < 3) return true;
  // The column is read from row 2, so block row r is sheet row r+1 and the header is never
  // compared.
  const Block values = sheet.GetValues(host::Area{2, col, used.row2, col});
  // Equal neighbours keep the column ascending; the first pair out of order ends the scan.
  for (std::int32_t r = 1; r < values.Rows(); ++r) {
    if (CompareValues(values(r, 1), values(r + 1, 1)) > 0) return false;
  }
  return true;
}

HeaderSortResult SortByHeaderColumn(host::Worksheet& sheet, std::int32_t col, bool& descending, std::string& message) {
  message.clear();
  // Both outputs are reset first, so every early return leaves them as false and empty.
  descending = false;
  host::Area used = sheet.UsedArea();
  // The used range may start right of A1; the table is read from column 1 so that a header
  // click in any of its columns sorts the whole rows.
  used.row1 = 1;
  used.col1 = 1;
  if (used.row2 < 3 || col < 1 || col > used.col2) return HeaderSortResult::TooFewRows;
  // An ascending column flips to descending: 1, 2, 2, 5 sorts descending, while 5, 1 sorts
  // ascending.
  descending = ColumnAscending(sheet, col);
  host::SortSpec spec;
  spec.keys.push_back({col, descending ? host::SortOrder::Descending : host::SortOrder::Ascending});
  spec.header = host::SortHeader::Yes;
  spec.matchCase = false;
  spec.orientation = host::SortOrientation::Rows;
  try {
    sheet.Sort(used, spec);
  } catch (const host::HostError& e) {
    const std::string why = e.what();
    // The host's text is searched for "merged" without regard to case to choose the unmerge
    // advice.
    if (ToLower(why).find("merged") != std::string::npos) {
      message = Msg(1070, "Some of the entries in the selected column(s) contain merged cells. ") +
                Msg(1071, "To sort by the selected columns, select all cells and then choose Excel's Format -> Cells feature. ") +
                Msg(1072, "On the alignment tab, remove the check next to Merge Cells");
    } else {
      message = Msg(1073, "The sheet could not be sorted by this column");
    }
    // The host's own reason is appended in parentheses to either message.
    message += " (";
    message += why;
    message += ")";
    return HeaderSortResult::Refused;
  }
  return HeaderSortResult::Sorted;
}

}  // namespace tf

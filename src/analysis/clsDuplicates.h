#pragma once
// The engine of the Duplicates command. The source sheet is copied to the output sheet with an
// "OriginalRow" column (each row's source row number). The rows are taken in the order the
// host's sort by the key columns gives them (computed from the key values: the sheet is
// arranged once, at the end); runs of rows whose keys compare equal are sets of duplicates
// ("first" and "last" in that order, where equal keys keep their source order). Then, by action:
//   0 TagDuplicates         every member of a set is tagged in the copy (in source order) and
//                           the tags are carried to the source sheet's tag column (and
//                           highlighted there)
//   1 ExtractDuplicates     only the rows that have a duplicate remain
//   2 KeepFirst             every row of a set but the first is removed
//   3 KeepLast              every row of a set but the last is removed
//   4 ExtractNonDuplicates  only the rows without a duplicate remain
// The "Same, Same, Different" test (action 1, three keys) instead pairs consecutive rows whose
// first two keys are equal and whose third differs. With KeepOriginalOrder the remaining rows
// stay in source order; the rows removed, actions 1 to 4 leave no tag column. When no
// duplicate is found the copy is left in sorted order (in source order with KeepOriginalOrder,
// for actions 1 to 4).

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"
#include "base/Block.h"
#include "table/clsSortColumns.h"

namespace tf {

class clsWorksheetSchema;

class clsDuplicates {
 public:
  enum Action : int {
    TagDuplicates = 0,
    ExtractDuplicates = 1,
    KeepFirst = 2,
    KeepLast = 3,
    ExtractNonDuplicates = 4,
  };

  clsDuplicates();
  ~clsDuplicates();
  clsDuplicates(const clsDuplicates&) = delete;
  clsDuplicates& operator=(const clsDuplicates&) = delete;

  clsWorksheetSchema* Source = nullptr;
  clsSortColumns Keys;  // source columns, in key order
  int Action = TagDuplicates;
  bool SameSameDifferent = false;
  bool KeepOriginalOrder = false;
  // A blank sheet that receives the copy and becomes the result.
  host::WorksheetPtr OutputSheet;

  // Runs the command on the output sheet; false on a host failure (the reason is logged and in
  // Error()). A cancel request during the walk keeps the sorted copy with the rows tagged so
  // far and removes nothing (Cancelled() then tells).
  bool Run();

  // Matching pairs of consecutive rows found.
  std::int32_t DuplicateCount() const { return duplicates_; }
  // Data rows of the result.
  std::int32_t ResultRows() const { return resultRows_; }
  // Source rows tagged (action 0).
  std::int32_t TaggedRows() const { return tagged_; }
  bool Cancelled() const { return cancelled_; }
  const std::string& Error() const { return error_; }

 private:
  // Whether walk positions a and b (0-based) are duplicates, from each key's equality classes
  // in walking order.
  bool Match(const std::vector<std::vector<std::uint32_t>>& classes, std::size_t a, std::size_t b) const;
  // Makes the working copy on OutputSheet from the source's header and the table rows `rows`
  // (0-based data rows, in the copy's order) with its "OriginalRow" column, and reads it into
  // `copy`. Throws HostError when the host refuses.
  void CopyResultRows(clsWorksheetSchema& copy, const std::vector<std::int32_t>& rows, std::int32_t lastCol);
  // Carries the tag column's cells of the copy in source order (sheet rows) to the source.
  void CarryTags(const Block& tags);

  std::int32_t duplicates_ = 0;
  std::int32_t resultRows_ = 0;
  std::int32_t tagged_ = 0;
  bool cancelled_ = false;
  std::string error_;
};

}  // namespace tf

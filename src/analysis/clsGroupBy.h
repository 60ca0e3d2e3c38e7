#pragma once
// The group index of a table sorted by its keys: for each run of rows whose key values compare
// equal (the key comparison of clsSortColumns: numbers, dates and blanks before text, texts
// without regard to case) its first row, its row count and its key values. Summaries, the
// duplicates and top-items commands, merging and the split-by-group commands walk groups
// through it instead of comparing rows themselves.
//
// Groups are numbered 1..GroupCount() in row order. Rows are sheet rows: data row 1 of an index
// built from a sheet is sheet row 2. The index holds its own copy of the key values (dates as
// serial numbers), so it stays valid while the sheet changes; UpdateIndex reads the sheet again.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Range.h"
#include "addin/host/Worksheet.h"
#include "base/Block.h"
#include "table/clsSortColumns.h"

namespace tf {

class clsWorksheetSchema;

class clsGroupBy {
 public:
  clsGroupBy();
  ~clsGroupBy();
  clsGroupBy(const clsGroupBy&) = delete;
  clsGroupBy& operator=(const clsGroupBy&) = delete;

  // Indexes the data rows (2 to the last row) of the schema's sheet by the key list's columns.
  // False, with an empty index, when the sheet cannot be read or the list has no key.
  bool Init(const clsWorksheetSchema& schema, const clsSortColumns& keys);
  // Indexes a block of key values (rows x keys, in key order) whose row 1 stands for sheet row
  // firstRow. Used for rows already in memory (a sorted working copy).
  void InitFromValues(Block keyValues, const clsSortColumns& keys, std::int32_t firstRow = 2);
  // Reads the sheet of the last Init again (its used range may have grown or shrunk) and
  // rebuilds the groups. False when there is no sheet or it cannot be read.
  bool UpdateIndex();

  std::int32_t GroupCount() const { return static_cast<std::int32_t>(groups_.size()); }
  // Data rows indexed.
  std::int32_t RowCount() const { return values_.Rows(); }
  int KeyCount() const { return keys_.nKeys(); }
  // The first sheet row of group g (1..GroupCount()); 0 for a group out of range.
  std::int32_t GroupStartRow(std::int32_t g) const;
  std::int32_t GroupRowCount(std::int32_t g) const;
  // The key values of group g (element i for key i; element 0 unused); empty values out of range.
  KeyValues GroupKey(std::int32_t g) const;
  // The key values as text, joined with line breaks ("East\n2024").
  std::string GroupKeyValueList(std::int32_t g) const;
  // The rows of group g across the table's columns (1 to the column count at Init) on the
  // indexed sheet; Nothing for an index built from values or a group out of range.
  host::Range GroupRange(std::int32_t g) const;
  // The group holding a sheet row; 0 when none does.
  std::int32_t GroupOfRow(std::int32_t row) const;
  // The group whose key values compare equal to these (the first in row order when the rows
  // were not sorted and a key comes back); 0 when none.
  std::int32_t FindGroup(const KeyValues& key) const;

  // One step of a join: a group of this index and the group of the other index with equal
  // keys; 0 on the side that has no such group.
  struct JoinedGroups {
    std::int32_t primary = 0;
    std::int32_t secondary = 0;
  };
  // Merges the groups of this (primary) index and a secondary index keyed alike, in ascending
  // key order whatever order the rows had: matched pairs and the unmatched groups of either
  // side. With progress the status shows "Merging..." and the counts of primary and secondary
  // groups done; a cancel request ends the walk (Cancelled() then tells) with the steps so far.
  std::vector<JoinedGroups> Join(const clsGroupBy& secondary, bool showProgress = false);
  bool Cancelled() const { return cancelled_; }

 private:
  void Build();
  // Group indices ordered by their keys (ascending), made on first use.
  const std::vector<std::int32_t>& SortedGroups() const;
  int CompareGroupKeys(std::int32_t g1, const clsGroupBy& other, std::int32_t g2) const;

  struct Group {
    std::int32_t first = 0;  // row of values_ (1-based)
    std::int32_t count = 0;
  };
  clsSortColumns keys_;
  Block values_;  // rows x keys
  std::int32_t firstRow_ = 2;
  std::vector<Group> groups_;
  mutable std::vector<std::int32_t> sorted_;
  host::WorksheetPtr sheet_;
  std::vector<std::int32_t> keyColumns_;
  std::int32_t columnCount_ = 0;
  bool cancelled_ = false;
};

}  // namespace tf

#pragma once
// The engine of Merge Sheets: the rows of two tables paired on up to three key columns, exactly
// (Merge) or by the Levenshtein distance of their key texts (FuzzyMatch), and the output rows
// built from the chosen columns of both sides. The tables are plain blocks (header in row 1,
// dates as serials); the dialog reads them from the sheets and writes the result.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Block.h"

namespace tf {

struct MergeTable {
  std::string name;                   // the sheet's name, for status texts
  Block values;                       // the table, header in row 1
  std::vector<std::int32_t> keys;     // key columns, in key order
  std::vector<std::int32_t> columns;  // columns taken to the output, in output order
};

class clsMerge {
 public:
  // Output options: 0 Sheet1 rows that match, 1 Sheet1 rows that don't (Sheet2 columns blank),
  // 2 Sheet2 rows that match, 3 Sheet2 rows that don't (Sheet1 columns blank).
  void SetOption(int index, bool on);
  bool Option(int index) const;

  // (message 1, message 2, percent); false asks to stop. Called on the calling thread only.
  using Progress = std::function<bool(const std::string&, const std::string&, int)>;

  MergeTable Sheet1;
  MergeTable Sheet2;

  // The exact merge: both tables ordered by their keys (stable, so rows of one key keep their
  // sheet order) and walked together. Matched rows: with options 0 and 2 every pair of rows of
  // equal keys, with 0 alone each Sheet1 row once (with the first Sheet2 row of its key), with 2
  // alone each Sheet2 row once. The result holds the header and the output rows.
  Block Merge(const Progress& progress = nullptr);
  // The same rows in the same order, walked through the group index: both tables sorted by
  // their keys, each indexed by clsGroupBy, and the groups of equal keys joined. With
  // showProgress the status shows the sorting and the join, and a cancel stops the join
  // (Cancelled(); the rows paired before it are kept).
  Block MergeEX(bool showProgress = false);

  // The fuzzy pairing: for each Sheet1 row in sheet order, the Sheet2 rows in sheet order whose
  // key text lies within minimum..maximum edits, at most maxMatches of them (0: no limit). The
  // result holds the header, the output rows and a last column "Difference".
  bool FuzzyMatch(int minimum, int maximum, int maxMatches, bool showProgress, Block& result,
                  const Progress& progress = nullptr);

  // The pairs found: Sheet1 row and Sheet2 row (sheet rows; 0 for a blank side) and, in fuzzy
  // mode, the distance.
  struct Pair {
    std::int32_t row1 = 0;
    std::int32_t row2 = 0;
    int distance = 0;
  };
  const std::vector<Pair>& Pairs() const { return pairs_; }
  bool Cancelled() const { return cancelled_; }
  std::int32_t SheetRowsDone() const { return rowsDone_; }

  // A row's key text: its key values joined by single blanks.
  static std::string KeyText(const MergeTable& table, std::int32_t row);

 private:
  Block Output(bool withDifference) const;
  bool options_[4] = {false, false, false, false};
  std::vector<Pair> pairs_;
  bool cancelled_ = false;
  std::int32_t rowsDone_ = 0;
};

}  // namespace tf

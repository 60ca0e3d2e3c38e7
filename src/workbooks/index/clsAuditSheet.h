#pragma once
// The measures of one worksheet for the worksheet index: a link to the sheet, its kind, the
// size of its used range and, with the extra measures (preference "IndexExtra", section
// "Settings", default 1), audit counts of its cells. One object serves every sheet of a run:
// MeasureSheet resets and fills it.
//
// Columns, in index order (the headers are localised):
//   1 Sheet (link)  2 Type  3 nRows  4 nCols  5 nCells  6 nBlanks  7 nHidden  8 nUsed
//   9 nErrors  10 nFormulas  11 nIfs  12 nNestedIfs  13 nSumPlus  14 nSumMinus
//   15 nNamedRanges  16 nLinks
// nIfs counts the non-empty cells whose formula text contains "if(" (any case), nNestedIfs
// those of them where it occurs again; nSumPlus / nSumMinus the cells whose formula text
// contains "sum(" and a "+" / a "-". A constant's formula text is its value as text.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"
#include "base/Block.h"

namespace tf {

class clsAuditSheet {
 public:
  static constexpr int kExtraColumns = 16;
  static constexpr int kBasicColumns = 5;

  clsAuditSheet();

  bool ExtraStats() const { return extra_; }
  int ColumnCount() const { return extra_ ? kExtraColumns : kBasicColumns; }

  // Writes the header texts into the table row from the first column on.
  void ItemsHeaders(Block& table, std::int32_t row, std::int32_t firstColumn) const;
  // Resets the values and measures the sheet. With shortName the links name the workbook by
  // its name, else by its full file name. Host errors skip the measure concerned. False when
  // the user cancelled (the counts gathered so far stand).
  bool MeasureSheet(host::Worksheet& sheet, bool shortName);
  // Writes columns 1 to 5, and with the extra measures 6 to 16, into the table row.
  void ItemsValues(Block& table, std::int32_t row, std::int32_t firstColumn) const;

  // The comments of the last sheet measured: a link formula, a line feed and the comment text.
  const std::vector<std::string>& CommentEntries() const { return comments_; }

  const std::string& LinkFormula() const { return link_; }
  const std::string& KindText() const { return kind_; }
  // Counts 3..16 by column number (0 outside).
  double Count(int column) const;

  // =HYPERLINK("[book]'sheet'!cell","shown"): the sheet name's apostrophes are doubled inside
  // its quotes and double quotes doubled inside the texts, so any sheet name links right.
  static std::string HyperlinkFormula(const std::string& book, const std::string& sheet, const std::string& cell,
                                      const std::string& shown);

 private:
  void Reset();
  void CountCells(const Block& values, const Block& formulas);

  bool extra_ = true;
  std::string link_;
  std::string kind_;
  double counts_[kExtraColumns + 1] = {};  // by column number, 3..16 used
  std::vector<std::string> comments_;
};

}  // namespace tf

#pragma once
// Writes the cells of a book's sheets as the <sheetData> rows of their parts, and the shared
// texts they refer to, as XML text of our own (libxlsxwriter writes everything else of a
// sheet). The constructor goes over every cell once, in one thread: it gives each style used
// its xf index, each text its place in the shared texts (each text once, empty ones too) and
// each formula cell its whole element, and notes what cannot be written as it is. After that
// the writer only reads: any number of threads may format rows or texts at the same time.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xlsx/TablePlan.h"
#include "hosts/embedded/io/xlsx/XlsxFormats.h"

namespace tf::embedded::io {

class SheetDataWriter {
 public:
  // Call before libxlsxwriter closes the workbook: the xf indexes are given then.
  SheetDataWriter(const Book& book, XlsxFormats& formats, const TablePlan& tables, WarningList& warnings);

  // The last row of a sheet that gets a <row> element (0 for none).
  std::int32_t LastRow(std::int32_t sheet) const { return sheets_[static_cast<std::size_t>(sheet)].lastRow; }
  // The columns of a sheet with cell records, and the rows that make a block of work (about
  // 32,768 cells) for one thread.
  std::int64_t ColumnCount(std::int32_t sheet) const { return static_cast<std::int64_t>(sheets_[static_cast<std::size_t>(sheet)].columns.size()); }
  std::int32_t RowsPerBlock(std::int32_t sheet) const {
    return static_cast<std::int32_t>(std::max<std::int64_t>(64, 32768 / std::max<std::int64_t>(1, ColumnCount(sheet))));
  }
  // The area of a sheet's written cells for its <dimension> ("A1" for none).
  std::string Dimension(std::int32_t sheet) const;
  // Appends the <row> elements of rows first..last of a sheet.
  void FormatRows(std::int32_t sheet, std::int32_t first, std::int32_t last, std::string& out) const;

  std::size_t TextCount() const { return texts_.size(); }
  std::int64_t TextUses() const { return textUses_; }
  // Appends the <si> elements of shared texts first..last-1.
  void FormatTexts(std::size_t first, std::size_t last, std::string& out) const;

 private:
  struct SheetCells {
    std::vector<std::int32_t> columns;  // those with cell records, in order
    std::int32_t lastRow = 0;
    std::int32_t row1 = 0, col1 = 0, row2 = 0, col2 = 0;  // the written cells' area; row1 0 for none
    std::unordered_map<std::uint64_t, std::string> formulaCells;  // row << 32 | col -> the whole <c> element
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::int32_t Xf(StyleId style);
  std::uint32_t TextIndex(const Sheet& sheet, const Cell& cell);
  std::string FormulaCell(const Sheet& sheet, std::int32_t r, std::int32_t c, const Cell& cell, std::int32_t xf);
  // The shared run a cell of a sheet belongs to is written as the file's shared formula: its
  // text once on the first cell, a reference to it on the others. Index of the run by its key.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> sharedIndex_;
  std::int32_t XfOf(StyleId style) const { return style < xfs_.size() ? xfs_[style] : 0; }
  void AppendRef(std::string& out, std::int32_t col, std::string_view rowText) const;

  const Book& book_;
  XlsxFormats& formats_;
  const TablePlan& tables_;
  WarningList& warnings_;
  std::vector<SheetCells> sheets_;
  std::vector<std::int32_t> xfs_;  // by style; -1 not yet known
  std::int32_t defaultXf_ = 0;
  std::vector<std::string_view> texts_;  // the shared texts, in their order
  std::unordered_map<std::string_view, std::uint32_t, TextHash, std::equal_to<>> textIndex_;
  std::vector<std::uint32_t> textOfId_;  // by string id; kNoText not yet known
  std::int64_t textUses_ = 0;
  std::vector<std::string> letters_;  // "<c r=\"" and the column's letters, by column - 1
};

}  // namespace tf::embedded::io

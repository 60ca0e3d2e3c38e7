#pragma once
// One result writer: values are collected in a block of a fixed number of rows and columns and
// a full block is written to the output sheet in one range assignment, instead of one host
// call per cell. Output rows are numbered by the caller from 1 without gaps; output row 1 goes
// to the start row. Columns that received a date in a block (the last non-empty value written
// into them) get the date format preference over that block's rows, and dates arrive as their
// serial numbers. Texts arrive as the same texts (see CellInput.h).
//
// Counting rows: WriteRow and WriteRowFromCells flush first when the block is full, then count
// their row; NextRow counts a row (its flushing form then flushes a full block at once);
// WriteCell flushes a full block first but counts nothing. A value addressed to a row outside
// the current block is dropped without a message.
//
// The cell-format argument of the writing operations is accepted for the callers' sake and
// not stored: cell formats never reach the sheet through the writer.

#include <cstdint>
#include <span>
#include <vector>

#include "addin/host/Worksheet.h"
#include "base/Block.h"
#include "base/Variant.h"

namespace tf {

class WriterRecord {
 public:
  bool IsOpen() const { return open_; }
  // Opens the writer; a block of at least one row and one column.
  void Init(std::int32_t blockRows, std::int32_t columns, host::WorksheetPtr sheet, std::int32_t startRow = 1,
            std::int32_t firstColumn = 1);
  // Takes output rows 1..row-1 as already written, so output row `row` lands on sheet row
  // start row + row - 1. A default output that starts at row r of a writer at A1 uses it, so
  // that its output rows are the sheet's rows.
  void StartAtOutputRow(std::int32_t row);
  // Flushes and releases the record (released even when the flush fails). Nothing when closed.
  void Finish();

  // values[0] goes to column 1.
  void WriteRow(std::int32_t outputRow, std::span<const Variant> values, const Variant& cellFormat = Variant());
  // Columns 1..n of a row of a block (rows read from a sheet in one piece).
  void WriteRowFromCells(std::int32_t outputRow, const Block& cells, std::int32_t sourceRow, std::int32_t n);
  void NextRow(bool flushWhenFull = false);
  void WriteCell(std::int32_t outputRow, std::int32_t column, const Variant& value, const Variant& cellFormat = Variant());
  // Writes the buffered rows: one value assignment, and one number format per date column.
  void Flush();

  std::int32_t BlockRows() const { return blockRows_; }
  std::int32_t Columns() const { return columns_; }
  std::int32_t BufferedRows() const { return buffered_; }
  std::int32_t RowsFlushed() const { return rowsFlushed_; }
  std::int32_t NextSheetRow() const { return nextSheetRow_; }
  // Value assignments made to the sheet since Init.
  std::int32_t Assignments() const { return assignments_; }
  const host::WorksheetPtr& Worksheet() const { return sheet_; }

 private:
  void Store(std::int32_t outputRow, std::int32_t column, const Variant& value);
  void FlushIfFull() {
    if (buffered_ >= blockRows_) Flush();
  }

  bool open_ = false;
  std::int32_t blockRows_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t buffered_ = 0;
  std::int32_t rowsFlushed_ = 0;
  std::int32_t nextSheetRow_ = 1;
  std::int32_t firstColumn_ = 1;
  std::int32_t assignments_ = 0;
  Block values_;
  std::vector<char> kinds_;  // per column (index 0 unused): 'D' date, 'S' text, 'N' other, 0 none yet
  host::WorksheetPtr sheet_;
};

}  // namespace tf

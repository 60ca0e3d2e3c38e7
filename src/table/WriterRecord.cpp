/*
 * Buffers output rows in a block of fixed size and writes each full or final block to the sheet in
 * one range assignment. Init opens the writer, and the writing calls store values by output row
 * into the block while counting rows. Flush writes and empties the block and moves the sheet
 * position on, and Finish flushes and releases everything. An output row becomes a block row by
 * subtracting the rows already flushed.
 */
#include "table/WriterRecord.h"

#include <algorithm>

#include "addin/host/HostError.h"
#include "table/AreaCheck.h"
#include "table/CellInput.h"
#include "table/TableSettings.h"

namespace tf {

void WriterRecord::Init(std::int32_t blockRows, std::int32_t columns, host::WorksheetPtr sheet,
                          std::int32_t startRow, std::int32_t firstColumn) {
  if (!sheet) throw host::HostError("The result writer has no output sheet", host::HostError::kObjectRequired);
  // Sizes are clamped to at least 1, so a zero or negative argument still gives a one-row,
  // one-column block.
  blockRows_ = std::max(blockRows, 1);
  columns_ = std::max(columns, 1);
  sheet_ = std::move(sheet);
  nextSheetRow_ = std::max(startRow, 1);
  firstColumn_ = std::max(firstColumn, 1);
  buffered_ = 0;
  rowsFlushed_ = 0;
  assignments_ = 0;
  values_ = Block(blockRows_, columns_);
  // One entry per column plus the unused index 0, so column numbers index it directly.
  kinds_.assign(static_cast<std::size_t>(columns_) + 1, 0);
  open_ = true;
}

void WriterRecord::StartAtOutputRow(std::int32_t row) {
  // Applies only before anything is buffered, as moving the offset later would shift rows already
  // stored. For example, row 5 with start row 1 counts output rows 1 to 4 as flushed, and output
  // row 5 lands on sheet row 5.
  if (row <= 1 || buffered_ != 0) return;
  rowsFlushed_ += row - 1;
  nextSheetRow_ += row - 1;
}

void WriterRecord::Finish() {
  if (!open_) return;
  // The guard's destructor runs whether Flush returns or throws, so the writer ends closed and
  // without its sheet either way.
  struct Release {
    WriterRecord& r;
    ~Release() {
      r.open_ = false;
      r.values_ = Block();
      r.kinds_.clear();
      r.sheet_.reset();
    }
  } release{*this};
  Flush();
}

void WriterRecord::Store(std::int32_t outputRow, std::int32_t column, const Variant& value) {
  // For example, with 100 rows flushed, output row 101 is block row 1.
  const std::int32_t row = outputRow - rowsFlushed_;
  if (row < 1 || row > blockRows_ || column < 1 || column > columns_) return;
  Variant& cell = values_(row, column);
  char& kind = kinds_[static_cast<std::size_t>(column)];
  switch (value.Type()) {
    // An empty value clears the cell but keeps the column's kind, so the date mark follows the
    // last non-empty value.
    case VarType::Empty: cell = Variant(); return;
    case VarType::Date:
      // Dates are stored as their serial number; the 'D' mark makes Flush apply the date format to
      // the column.
      cell = Variant(value.Number());
      kind = 'D';
      return;
    case VarType::String:
      cell = value;
      kind = 'S';
      return;
    default:
      cell = value;
      kind = 'N';
      return;
  }
}

void WriterRecord::WriteRow(std::int32_t outputRow, std::span<const Variant> values, const Variant&) {
  if (!open_) return;
  // Flushing before counting makes a row beyond a full block start a new block instead of being
  // dropped.
  FlushIfFull();
  // The row counts even when the span is empty or its values fall outside the block.
  ++buffered_;
  const std::int32_t n = static_cast<std::int32_t>(values.size());
  for (std::int32_t c = 1; c <= n; ++c) Store(outputRow, c, values[static_cast<std::size_t>(c - 1)]);
}

void WriterRecord::WriteRowFromCells(std::int32_t outputRow, const Block& cells, std::int32_t sourceRow,
                                       std::int32_t n) {
  if (!open_) return;
  FlushIfFull();
  ++buffered_;
  // A source row outside the cells still counts as a written row, left blank.
  if (sourceRow < 1 || sourceRow > cells.Rows()) return;
  n = std::min(n, cells.Cols());
  for (std::int32_t c = 1; c <= n; ++c) Store(outputRow, c, cells(sourceRow, c));
}

void WriterRecord::NextRow(bool flushWhenFull) {
  if (!open_) return;
  // Counts without flushing first, so buffered_ can exceed the block size; Flush then skips the
  // extra rows as blank.
  ++buffered_;
  if (flushWhenFull) FlushIfFull();
}

void WriterRecord::WriteCell(std::int32_t outputRow, std::int32_t column, const Variant& value, const Variant&) {
  if (!open_) return;
  // Counts no row: a cell stored in a row that is not yet counted is not written by the next
  // Flush, which clears the whole block.
  FlushIfFull();
  Store(outputRow, column, value);
}

void WriterRecord::Flush() {
  if (!open_ || buffered_ == 0) return;
  // Rows counted beyond the block (NextRow without writing) are blank rows: they are skipped
  // on the sheet but not written.
  const std::int32_t rows = std::min(buffered_, blockRows_);
  // For example, a block of 100 rows with 40 buffered at sheet row 201 targets sheet rows 201 to
  // 240.
  const host::Area target =
      CheckedArea(host::Area{nextSheetRow_, firstColumn_, nextSheetRow_ + rows - 1, firstColumn_ + columns_ - 1});
  QuoteTexts(values_);
  // A full block is assigned as it is; a partial one moves its first rows into a smaller block,
  // because the values are cleared right after anyway.
  if (rows == blockRows_) {
    sheet_->SetValues(target, values_);
  } else {
    Block part(rows, columns_);
    auto& from = values_.Cells();
    // The move takes the first rows * columns cells of the block as its first rows.
    std::move(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(rows) * columns_, part.Cells().begin());
    sheet_->SetValues(target, part);
  }
  ++assignments_;
  // The date format is read once per flush and set only over this block's rows of each date
  // column.
  const std::string dateFormat = OutputDateFormat();
  for (std::int32_t c = 1; c <= columns_; ++c) {
    if (kinds_[static_cast<std::size_t>(c)] != 'D') continue;
    const std::int32_t col = firstColumn_ + c - 1;
    sheet_->SetStyle(host::Area{target.row1, col, target.row2, col}, host::StyleProperty::NumberFormat,
                     Variant(dateFormat));
  }
  // Advances by buffered_, not by the rows written, so blank rows counted beyond the block still
  // move the sheet position.
  nextSheetRow_ += buffered_;
  rowsFlushed_ += buffered_;
  buffered_ = 0;
  // Only non-empty cells are reset; the block itself is kept for the next rows.
  for (Variant& v : values_.Cells()) {
    if (!v.IsEmpty()) v = Variant();
  }
  std::fill(kinds_.begin(), kinds_.end(), 0);
}

}  // namespace tf

#pragma once
// The result writer as a module: a table of writer records addressed by handle, used by query
// by example and by formula, merge and match, top items, random sampling, sheet splitting and
// data import, plus one module-wide default output (column statistics, digital analysis,
// monetary unit sampling). The module holds five records: handles 1, 2 and 3 are handed out
// (at most three writers open at a time), record 0 carries the default output. The operations
// behave as WriterRecord's and DefaultOutputWriter's; an operation on a handle that is not open
// does nothing.
//
//   int h = modXLWriter::Init(1000, 5, sheet, 1, 1);
//   if (h == 0) ... no free writer: do not write
//   modXLWriter::WriteRow(h, row, values);   // values[0] -> column 1
//   modXLWriter::Finish(h);

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "addin/host/Worksheet.h"
#include "base/Block.h"
#include "base/Variant.h"
#include "table/DefaultOutputWriter.h"
#include "table/WriterRecord.h"

namespace tf::modXLWriter {

inline constexpr int kRecords = 5;
inline constexpr int kFirstHandle = 1;
inline constexpr int kLastHandle = 3;
inline constexpr std::size_t kFormatStep = 128;

// The handle of a free writer (1-3), or 0 when all three are open.
int Init(std::int32_t blockRows, std::int32_t columns, host::WorksheetPtr sheet, std::int32_t startRow = 1,
         std::int32_t firstColumn = 1);
void Finish(int handle);
void WriteRow(int handle, std::int32_t outputRow, std::span<const Variant> values, const Variant& cellFormat = Variant());
void WriteRowFromCells(int handle, std::int32_t outputRow, const Block& cells, std::int32_t sourceRow, std::int32_t n);
// Counts a row; a full block is flushed by the next write.
void NextRow(int handle);
// Counts a row and flushes at once when the block is full.
void NextRowFlush(int handle);
void WriteCell(int handle, std::int32_t outputRow, std::int32_t column, const Variant& value,
               const Variant& cellFormat = Variant());
void Flush(int handle);
// The record behind a handle (or record 0), for inspection; null outside 0..4.
const WriterRecord* Record(int handle);

// ---- The default output ---------------------------------------------------------------------
void wksInit(std::int32_t firstRow, host::WorksheetPtr sheet);
void wksWriteCell(std::int32_t column, const Variant& value, const Variant& cellFormat = Variant());
void wksNextRow();
void wksFormatRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                  std::optional<bool> bold = std::nullopt, std::optional<std::int32_t> alignment = std::nullopt,
                  std::optional<std::string> numberFormat = std::nullopt);
void wksFormatCol(std::int32_t column, std::int32_t firstRow, std::int32_t lastRow,
                  std::optional<bool> bold = std::nullopt, std::optional<std::int32_t> alignment = std::nullopt,
                  std::optional<std::string> numberFormat = std::nullopt);
void wksAutoFitRange(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow, std::int32_t lastColumn);
void wksFlush();
void wksFinit();
const DefaultOutputWriter& DefaultOutput();
std::int32_t wksCurrentRow();

}  // namespace tf::modXLWriter

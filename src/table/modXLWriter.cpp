/*
 * Holds one module of five writer records and one default output, built on first use, and routes
 * each handle call to the open record behind that handle. Init claims the lowest handle in 1..3
 * whose record is not open. A call with a handle outside that range, or on a record that is not
 * open, is ignored. The wks functions all act on the single default output, which is built over
 * record 0 with kFormatStep.
 */
#include "table/modXLWriter.h"

#include <array>

namespace tf::modXLWriter {

namespace {

struct Module {
  std::array<WriterRecord, kRecords> records;
  // Members are built in declaration order, so records already exists when output binds to
  // records[0].
  DefaultOutputWriter output{records[0], kFormatStep};
};

Module& TheModule() {
  // A function-local static, built on the first call and shared by every later one.
  static Module module;
  return module;
}

WriterRecord* Open(int handle) {
  // Records 0 and 4 are never reached through a handle, so Open(4) gives null.
  if (handle < kFirstHandle || handle > kLastHandle) return nullptr;
  WriterRecord& r = TheModule().records[static_cast<std::size_t>(handle)];
  // Null for a record that is not open, which makes every handle call on it do nothing.
  return r.IsOpen() ? &r : nullptr;
}

}  // namespace

int Init(std::int32_t blockRows, std::int32_t columns, host::WorksheetPtr sheet, std::int32_t startRow,
         std::int32_t firstColumn) {
  // Scans from handle 1; with handles 1 and 3 open, Init returns 2.
  for (int h = kFirstHandle; h <= kLastHandle; ++h) {
    WriterRecord& r = TheModule().records[static_cast<std::size_t>(h)];
    if (r.IsOpen()) continue;
    r.Init(blockRows, columns, std::move(sheet), startRow, firstColumn);
    return h;
  }
  // 0 tells the caller that all three records are open and the sheet was not taken.
  return 0;
}

void Finish(int handle) {
  if (WriterRecord* r = Open(handle)) r->Finish();
}

void WriteRow(int handle, std::int32_t outputRow, std::span<const Variant> values, const Variant& cellFormat) {
  if (WriterRecord* r = Open(handle)) r->WriteRow(outputRow, values, cellFormat);
}

void WriteRowFromCells(int handle, std::int32_t outputRow, const Block& cells, std::int32_t sourceRow, std::int32_t n) {
  if (WriterRecord* r = Open(handle)) r->WriteRowFromCells(outputRow, cells, sourceRow, n);
}

void NextRow(int handle) {
  // false only counts the row; NextRowFlush passes true to flush a full block at once.
  if (WriterRecord* r = Open(handle)) r->NextRow(false);
}

void NextRowFlush(int handle) {
  if (WriterRecord* r = Open(handle)) r->NextRow(true);
}

void WriteCell(int handle, std::int32_t outputRow, std::int32_t column, const Variant& value, const Variant& cellFormat) {
  if (WriterRecord* r = Open(handle)) r->WriteCell(outputRow, column, value, cellFormat);
}

void Flush(int handle) {
  if (WriterRecord* r = Open(handle)) r->Flush();
}

const WriterRecord* Record(int handle) {
  // Accepts 0..4, unlike Open, and returns the record whether or not it is open.
  if (handle < 0 || handle >= kRecords) return nullptr;
  return &TheModule().records[static_cast<std::size_t>(handle)];
}

// These calls take no handle and are not checked for an open state here.
void wksInit(std::int32_t firstRow, host::WorksheetPtr sheet) { TheModule().output.wksInit(firstRow, std::move(sheet)); }
void wksWriteCell(std::int32_t column, const Variant& value, const Variant& cellFormat) {
  TheModule().output.wksWriteCell(column, value, cellFormat);
}
void wksNextRow() { TheModule().output.wksNextRow(); }
void wksFormatRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn, std::optional<bool> bold,
                  std::optional<std::int32_t> alignment, std::optional<std::string> numberFormat) {
  TheModule().output.wksFormatRow(row, firstColumn, lastColumn, bold, alignment, std::move(numberFormat));
}
void wksFormatCol(std::int32_t column, std::int32_t firstRow, std::int32_t lastRow, std::optional<bool> bold,
                  std::optional<std::int32_t> alignment, std::optional<std::string> numberFormat) {
  TheModule().output.wksFormatCol(column, firstRow, lastRow, bold, alignment, std::move(numberFormat));
}
void wksAutoFitRange(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow, std::int32_t lastColumn) {
  TheModule().output.wksAutoFitRange(firstRow, firstColumn, lastRow, lastColumn);
}
void wksFlush() { TheModule().output.wksFlush(); }
void wksFinit() { TheModule().output.wksFinit(); }
const DefaultOutputWriter& DefaultOutput() { return TheModule().output; }
std::int32_t wksCurrentRow() { return TheModule().output.CurrentRow(); }

}  // namespace tf::modXLWriter

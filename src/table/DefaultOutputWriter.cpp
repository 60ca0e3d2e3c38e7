/*
 * Buffers a result's cells through a WriterRecord and its formatting through a queue of requests,
 * so values reach the sheet before any formatting. The expected order is wksInit, then cell writes
 * and wksNextRow for each row with format requests queued, then wksFlush to write values and apply
 * formats, then wksFinit. currentRow_ and the truncation counters carry over from one call to the
 * next.
 */
#include "table/DefaultOutputWriter.h"

#include "addin/host/HostError.h"
#include "addin/host/Font.h"
#include "addin/host/Range.h"
#include "base/Address.h"
#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf {

DefaultOutputWriter::DefaultOutputWriter(WriterRecord& record, std::size_t formatStep)
    : record_(record), step_(formatStep > 0 ? formatStep : 1) {
  formats_.reserve(step_);
}

void DefaultOutputWriter::wksInit(std::int32_t firstRow, host::WorksheetPtr sheet) {
  record_.Init(kDefaultBlockRows, kDefaultOutputColumns, std::move(sheet), 1, 1);
  // A first row below 1 starts at row 1.
  currentRow_ = firstRow < 1 ? 1 : firstRow;
  record_.StartAtOutputRow(currentRow_);
  // Resets truncation and pending requests, so one writer can be opened again for another sheet.
  truncating_ = false;
  truncated_ = 0;
  formats_.clear();
  if (formats_.capacity() < step_) formats_.reserve(step_);
}

void DefaultOutputWriter::wksWriteCell(std::int32_t column, const Variant& value, const Variant& cellFormat) {
  record_.WriteCell(currentRow_, column, value, cellFormat);
}

void DefaultOutputWriter::wksNextRow() {
  // Once truncating, each call only counts a dropped row, so the warning appears once. The call
  // that moves row 65533 to 65534 is the one that sets the flag.
  if (truncating_) {
    ++truncated_;
    return;
  }
  record_.NextRow(false);
  ++currentRow_;
  if (currentRow_ >= kOutputRowLimit) {
    truncating_ = true;
    currentRow_ = kOutputRowLimit;
    ShowMessage(Msg(2640, "Warning: The number of rows generated exceeds 65534. All subsequent output will be truncated"));
  }
}

void DefaultOutputWriter::Queue(FormatRequest request) {
  // Capacity grows in fixed steps rather than by the vector's own doubling: with a step of 128 it
  // goes 128, then 256, then 384.
  if (formats_.size() == formats_.capacity()) formats_.reserve(formats_.capacity() + step_);
  formats_.push_back(std::move(request));
}

void DefaultOutputWriter::wksFormatRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                                   std::optional<bool> bold, std::optional<std::int32_t> alignment,
                                   std::optional<std::string> numberFormat) {
  Queue({RangeAddress(row, firstColumn, row, lastColumn), bold, alignment, std::move(numberFormat), false});
}

void DefaultOutputWriter::wksFormatCol(std::int32_t column, std::int32_t firstRow, std::int32_t lastRow,
                                   std::optional<bool> bold, std::optional<std::int32_t> alignment,
                                   std::optional<std::string> numberFormat) {
  Queue({RangeAddress(firstRow, column, lastRow, column), bold, alignment, std::move(numberFormat), false});
}

void DefaultOutputWriter::wksAutoFitRange(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow,
                                      std::int32_t lastColumn) {
  Queue({RangeAddress(firstRow, firstColumn, lastRow, lastColumn), std::nullopt, std::nullopt, std::nullopt, true});
}

void DefaultOutputWriter::wksFlush() {
  // The sheet is taken before Flush. Without one, the queued requests are dropped unapplied but
  // are still cleared.
  const host::WorksheetPtr sheet = record_.Worksheet();
  record_.Flush();
  if (sheet) {
    for (const FormatRequest& request : formats_) {
      const host::Range range = sheet->Range(request.address);
      if (request.autofit) {
        range.AutoFitColumns();
        continue;
      }
      // A bold of false is never applied; only true changes the font.
      if (request.bold && *request.bold) range.Font().SetBold(true);
      if (request.alignment) range.SetHorizontalAlignment(*request.alignment);
      if (request.numberFormat) range.SetNumberFormat(*request.numberFormat);
    }
  }
  formats_.clear();
}

void DefaultOutputWriter::wksFinit() {
  record_.Finish();
  // The report appears only when rows were actually dropped.
  if (truncating_ && truncated_ > 0) {
    ShowMessage(Msg(2638, "Warning: ") + std::to_string(truncated_) + Msg(2639, " rows truncated"));
  }
  formats_.clear();
  // Releases the queue's memory between outputs; wksInit reserves a full step again.
  formats_.shrink_to_fit();
  formats_.reserve(1);
}

}  // namespace tf

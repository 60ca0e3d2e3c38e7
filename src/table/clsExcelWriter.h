#pragma once
// The result writer as an object: one writer record and one default output of its own, with
// the same operations as modXLWriter (without the handle). The default output writes into the
// object's own record, so an object is either a writer opened by Init or a default output
// opened by wksInit, one at a time. Its format request queue grows by 512 entries at a time.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "addin/host/Worksheet.h"
#include "base/Block.h"
#include "base/Variant.h"
#include "table/DefaultOutputWriter.h"
#include "table/WriterRecord.h"

namespace tf {

class clsExcelWriter {
 public:
  static constexpr std::size_t kFormatStep = 512;

  clsExcelWriter();
  ~clsExcelWriter();
  clsExcelWriter(const clsExcelWriter&) = delete;
  clsExcelWriter& operator=(const clsExcelWriter&) = delete;

  bool Init(std::int32_t blockRows, std::int32_t columns, host::WorksheetPtr sheet, std::int32_t startRow = 1,
            std::int32_t firstColumn = 1);
  void Finish() { record_.Finish(); }
  void WriteRow(std::int32_t outputRow, std::span<const Variant> values, const Variant& cellFormat = Variant()) {
    record_.WriteRow(outputRow, values, cellFormat);
  }
  void WriteRowFromCells(std::int32_t outputRow, const Block& cells, std::int32_t sourceRow, std::int32_t n) {
    record_.WriteRowFromCells(outputRow, cells, sourceRow, n);
  }
  void NextRow() { record_.NextRow(false); }
  void WriteCell(std::int32_t outputRow, std::int32_t column, const Variant& value,
                 const Variant& cellFormat = Variant()) {
    record_.WriteCell(outputRow, column, value, cellFormat);
  }
  void Flush() { record_.Flush(); }

  void wksInit(std::int32_t firstRow, host::WorksheetPtr sheet) { output_.wksInit(firstRow, std::move(sheet)); }
  void wksWriteCell(std::int32_t column, const Variant& value, const Variant& cellFormat = Variant()) {
    output_.wksWriteCell(column, value, cellFormat);
  }
  void wksNextRow() { output_.wksNextRow(); }
  void wksFormatRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                    std::optional<bool> bold = std::nullopt, std::optional<std::int32_t> alignment = std::nullopt,
                    std::optional<std::string> numberFormat = std::nullopt) {
    output_.wksFormatRow(row, firstColumn, lastColumn, bold, alignment, std::move(numberFormat));
  }
  void wksFormatCol(std::int32_t column, std::int32_t firstRow, std::int32_t lastRow,
                    std::optional<bool> bold = std::nullopt, std::optional<std::int32_t> alignment = std::nullopt,
                    std::optional<std::string> numberFormat = std::nullopt) {
    output_.wksFormatCol(column, firstRow, lastRow, bold, alignment, std::move(numberFormat));
  }
  void wksAutoFitRange(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow,
                       std::int32_t lastColumn) {
    output_.wksAutoFitRange(firstRow, firstColumn, lastRow, lastColumn);
  }
  void wksFlush() { output_.wksFlush(); }
  void wksFinit() { output_.wksFinit(); }

  const WriterRecord& Record() const { return record_; }
  const DefaultOutputWriter& DefaultOutput() const { return output_; }
  std::int32_t wksCurrentRow() const { return output_.CurrentRow(); }

 private:
  WriterRecord record_;
  DefaultOutputWriter output_{record_, kFormatStep};
};

}  // namespace tf

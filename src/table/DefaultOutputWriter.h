#pragma once
// The default output of the result writer: a writer of 1000 rows x 32 columns at A1 of an
// output sheet, written cell by cell into a current row that wksNextRow ends, with a queue of
// formatting requests (bold, alignment, number format, column fitting) applied after the
// values, and the host's row limit: when the current row reaches 65534 the warning is shown
// once, later rows are counted instead of written (the last sheet row written is 65533), and
// wksFinit reports how many were dropped.
//
// The module modXLWriter keeps one default output for the whole add-in; each clsExcelWriter
// has its own. The request queue grows in steps (128 in the module, 512 in the class).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"
#include "base/Variant.h"
#include "table/WriterRecord.h"

namespace tf {

inline constexpr std::int32_t kOutputRowLimit = 65534;
inline constexpr std::int32_t kDefaultBlockRows = 1000;
inline constexpr std::int32_t kDefaultOutputColumns = 32;

class DefaultOutputWriter {
 public:
  struct FormatRequest {
    std::string address;  // A1 address on the output sheet
    std::optional<bool> bold;
    std::optional<std::int32_t> alignment;  // horizontal alignment (xlHAlign... values)
    std::optional<std::string> numberFormat;
    bool autofit = false;
  };

  DefaultOutputWriter(WriterRecord& record, std::size_t formatStep);

  // Opens the writer at A1 of the sheet; output row r is sheet row r, starting at firstRow.
  void wksInit(std::int32_t firstRow, host::WorksheetPtr sheet);
  // Column 1..32 of the current row.
  void wksWriteCell(std::int32_t column, const Variant& value, const Variant& cellFormat = Variant());
  void wksNextRow();
  void wksFormatRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                    std::optional<bool> bold = std::nullopt, std::optional<std::int32_t> alignment = std::nullopt,
                    std::optional<std::string> numberFormat = std::nullopt);
  void wksFormatCol(std::int32_t column, std::int32_t firstRow, std::int32_t lastRow,
                    std::optional<bool> bold = std::nullopt, std::optional<std::int32_t> alignment = std::nullopt,
                    std::optional<std::string> numberFormat = std::nullopt);
  void wksAutoFitRange(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow, std::int32_t lastColumn);
  // Flushes the values, then applies the queued requests in order and empties the queue.
  void wksFlush();
  // Finishes the writer (values flushed; requests not applied: call wksFlush first) and shows
  // the truncation report.
  void wksFinit();

  std::int32_t CurrentRow() const { return currentRow_; }
  bool Truncating() const { return truncating_; }
  std::int32_t TruncatedRows() const { return truncated_; }
  const std::vector<FormatRequest>& PendingFormats() const { return formats_; }
  std::size_t FormatCapacity() const { return formats_.capacity(); }

 private:
  void Queue(FormatRequest request);

  WriterRecord& record_;
  std::size_t step_;
  std::int32_t currentRow_ = 1;
  bool truncating_ = false;
  std::int32_t truncated_ = 0;
  std::vector<FormatRequest> formats_;
};

}  // namespace tf

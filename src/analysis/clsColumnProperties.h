#pragma once
// The engine of Column Properties: what one column of the table holds. Its detected type and
// decimals (the schema's), the count of each kind of cell below the header (numbers, texts,
// dates, booleans, blanks, errors) and of formulas, the number of distinct values (compared
// as the commands compare them: texts without regard to case), the smallest and largest
// number or date, and for the first rows each cell's value, kind, text as shown, number format
// and formula. A text of blanks only counts as a blank.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Variant.h"

namespace tf {

class clsWorksheetSchema;

class clsColumnProperties {
 public:
  struct CellRow {
    std::int32_t row = 0;
    Variant value;
    std::string kind;
    std::string shown;
    std::string format;
    std::string formula;  // empty when the cell holds none
  };

  clsColumnProperties();
  ~clsColumnProperties();
  clsColumnProperties(const clsColumnProperties&) = delete;
  clsColumnProperties& operator=(const clsColumnProperties&) = delete;

  clsWorksheetSchema* Source = nullptr;
  std::int32_t Column = 0;
  std::int32_t FirstRows = 20;  // cells listed, 1..1000

  // False when the column is none of the table's; a cancel request stops the counting
  // (Cancelled() tells; the counts are those of the rows read).
  bool Run();
  bool Cancelled() const { return cancelled_; }
  std::int32_t RowsRead() const { return rowsRead_; }

  std::int32_t numbers = 0, texts = 0, dates = 0, booleans = 0, blanks = 0, errors = 0, formulas = 0;
  std::int32_t distinct = 0;
  Variant minimum, maximum;  // Empty when the column holds no number or date
  std::vector<CellRow> cells;

  // "Number", "Text", "Date", "Boolean", "Blank", "Error".
  static std::string KindOf(const Variant& value);

 private:
  bool cancelled_ = false;
  std::int32_t rowsRead_ = 0;
};

}  // namespace tf

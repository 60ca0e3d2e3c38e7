#pragma once
// The row selection of Query By Example: each used column's criteria (clsQBE) applied to the
// column's cells by the column's type, the tests of a column combined by its `band` flag, the
// result optionally inverted, the columns combined with AND (or OR), and the description of
// the criteria that result sheets carry.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Block.h"
#include "base/Variant.h"
#include "query/clsQBE.h"

namespace tf {

class clsWorksheetSchema;

class QueryByExample {
 public:
  struct Options {
    bool fieldAnd = true;  // every used column must pass (else any one)
    bool negate = false;   // each column's result inverted
  };

  // Checks and prepares the criteria of the used records against the schema's columns. Empty
  // when they can run, else the message naming what is wrong.
  std::string Prepare(const clsWorksheetSchema& schema, const std::vector<clsQBE>& used, Options options);

  // Whether the data row (1-based row of `table`, which holds the whole table with dates as
  // serials, header in row 1) is selected.
  bool RowSelected(const Block& table, std::int32_t row) const;

  // Evaluates every data row of the sheet; flags indexed by sheet row (rows 0 and 1 false).
  // `progress` is called every few thousand rows with (rows done, rows in all) and stops the
  // run when it returns false: the rows evaluated so far keep their flags.
  std::vector<bool> Run(const clsWorksheetSchema& schema,
                        const std::function<bool(std::int32_t, std::int32_t)>& progress = nullptr);
  bool Cancelled() const { return cancelled_; }
  std::int32_t RowsDone() const { return rowsDone_; }
  std::int32_t Selected() const { return selected_; }

  // One line per used column, joined by a line break and "AND" (or "OR").
  std::string Description() const;

 private:
  struct Column {
    clsQBE record;
    std::int32_t col = 0;
    int type = 0;
    std::string name;
    std::vector<std::string> containing;  // folded
    std::vector<std::string> equalTexts;  // folded
    std::vector<double> equalValues;      // numbers or dates
    std::string geText, leText;
    double geValue = 0, leValue = 0;
    int trailing = 0;
  };
  bool Passes(const Column& c, const Variant& cell) const;
  bool TextTests(const Column& c, const Variant& cell) const;
  bool NumberTests(const Column& c, const Variant& cell) const;
  bool DateTests(const Column& c, const Variant& cell) const;
  std::string ColumnLine(const Column& c) const;

  std::vector<Column> columns_;
  Options options_;
  bool cancelled_ = false;
  std::int32_t rowsDone_ = 0;
  std::int32_t selected_ = 0;
};

// The checks of one text, shared with the tests: by character code, as the query applies them.
bool IsUpperCaseText(const std::string& text);
bool IsLowerCaseText(const std::string& text);
bool IsMixedCaseText(const std::string& text);
bool HasPunctuation(const std::string& text);
// The number's digits without the decimal point end in `count` zeros.
bool EndsInZeros(double number, int count);

}  // namespace tf

#pragma once
// Helpers the function groups share: reading arguments as numbers, texts and truth values,
// walking the cells of a range, and collecting the numbers the aggregate functions take.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hosts/embedded/formula/Coerce.h"
#include "hosts/embedded/formula/EvalContext.h"
#include "hosts/embedded/formula/Value.h"

namespace tf::formula {

// The most characters a cell's text holds; text functions give #VALUE! beyond it.
constexpr std::size_t kMaxTextChars = 32767;

// The one value an argument stands for. A block of cells gives the cell in the formula's own
// row (one column) or column (one row), as the spreadsheet does outside array formulas, and
// #VALUE! when there is none; an array its first element; an empty argument Empty.
Variant ScalarOf(const EvalContext& cx, const Value& v);
// The same for a value that is no longer needed: its text is moved, not copied.
Variant ScalarOf(const EvalContext& cx, Value&& v);

// An argument as a number, text or truth value. On failure err holds the result to return.
bool NumberArg(const EvalContext& cx, const Value& v, double& out, Value& err);
bool TextArg(const EvalContext& cx, const Value& v, std::string& out, Value& err);
bool BoolArg(const EvalContext& cx, const Value& v, bool& out, Value& err);
// A number truncated toward zero, as count and position arguments are read.
bool IntegerArg(const EvalContext& cx, const Value& v, double& out, Value& err);

// The part of an area that lies within the used cells of its sheet; false when none does.
bool ClipToUsed(const EvalContext& cx, const Area& area, Area& out);

// Visits each value an argument holds: the cells of a range (within the used cells; the
// empty ones there included; every block of a reference of several), the elements of an
// array, or the value itself. visit(value, fromRange) returns false to stop.
template <class Visit>
void ForEachValue(const EvalContext& cx, const Value& v, Visit&& visit) {
  switch (v.kind) {
    case Value::Kind::Ref: {
      const Area* first = v.areas ? v.areas->data() : &v.area;
      const Area* last = v.areas ? first + v.areas->size() : first + 1;
      for (const Area* block = first; block != last; ++block) {
        Area area;
        if (!ClipToUsed(cx, *block, area)) continue;
        for (std::int32_t r = area.row1; r <= area.row2; ++r)
          for (std::int32_t c = area.col1; c <= area.col2; ++c)
            if (!visit(cx.source->CellValue(area.sheet, r, c), true)) return;
      }
      return;
    }
    case Value::Kind::Array:
      for (const Variant& item : v.array->Cells())
        if (!visit(item, true)) return;
      return;
    case Value::Kind::Missing: visit(Variant(), false); return;
    case Value::Kind::Scalar: visit(v.scalar, false); return;
  }
}

// The numbers of the arguments as SUM and AVERAGE take them: in ranges and arrays only
// numbers count (texts, booleans and blanks are skipped); typed arguments count booleans as
// 1/0 and numeric texts as their number, and other text is #VALUE!. An error value anywhere
// ends the collection with that error. Returns false with err set then.
bool CollectNumbers(const EvalContext& cx, std::span<Value> args, std::vector<double>& out, Value& err);

// The largest array a formula builds (cells): two whole columns and their product fit.
constexpr std::int64_t kMaxArrayCells = std::int64_t{1} << 21;

// The values of a block of cells as an array; null when it has more than kMaxArrayCells.
std::shared_ptr<const Block> ReadBlock(const EvalContext& cx, const Area& area);
// An argument as an array: a block of cells gives its values, a single value a 1 x 1 array.
// False with err set for an error value, a reference of several blocks or too large a block.
bool ArrayArg(const EvalContext& cx, const Value& v, std::shared_ptr<const Block>& out, Value& err);
// A block of one value.
std::shared_ptr<const Block> OneByOne(Variant v);
// Element (row, col) of an array argument read as ArrayArg does, a 1-row or 1-column array
// repeating along the other way and #N/A past its end, as arrays meet in an operation.
const Variant& Element(const Block& block, std::int32_t row, std::int32_t col);
// The rows (or columns) of the result when arrays of these sizes meet.
std::int32_t Broadcast(std::int32_t a, std::int32_t b);

// A cell of an area or an array by position within it (1-based), for lookups.
Variant ItemAt(const EvalContext& cx, const Value& table, std::int32_t row, std::int32_t col);
// Rows and columns of an area, an array or a single value.
std::int32_t RowsOf(const Value& v);
std::int32_t ColsOf(const Value& v);

}  // namespace tf::formula

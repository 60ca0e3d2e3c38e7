/*
 * Gives the function groups one way to read their arguments. ScalarOf turns any kind of Value into
 * a single Variant, reading cells through cx.source, and NumberArg, IntegerArg, TextArg and
 * BoolArg coerce that Variant and report failure through err. CollectNumbers walks arguments with
 * ForEachValue, for the aggregates. ReadBlock and ArrayArg turn references into Blocks, which
 * Element and Broadcast index when arrays meet. ItemAt, RowsOf and ColsOf give lookups positional
 * access to areas, arrays and single values alike.
 */
#include "hosts/embedded/formula/FnSupport.h"

#include <algorithm>
#include <cmath>

namespace tf::formula {

Variant ScalarOf(const EvalContext& cx, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Scalar: return v.scalar;
    case Value::Kind::Missing: return Variant();
    // An empty array stands for Empty, not an error.
    case Value::Kind::Array: return v.array->IsEmpty() ? Variant() : (*v.array)(1, 1);
    case Value::Kind::Ref: {
      // A reference made of several areas has no single value.
      if (v.areas) return Variant::Error(ErrorCode::Value);
      const Area& a = v.area;
      // A single cell is read directly. Otherwise the formula's own row or column picks a cell:
      // with B2:B10, a formula in row 5 reads B5, and one in row 12 gets #VALUE!.
      if (a.row1 == a.row2 && a.col1 == a.col2) return cx.source->CellValue(a.sheet, a.row1, a.col1);
      if (a.col1 == a.col2 && cx.row >= a.row1 && cx.row <= a.row2) return cx.source->CellValue(a.sheet, cx.row, a.col1);
      if (a.row1 == a.row2 && cx.col >= a.col1 && cx.col <= a.col2) return cx.source->CellValue(a.sheet, a.row1, cx.col);
      return Variant::Error(ErrorCode::Value);
    }
  }
  return Variant();
}

Variant ScalarOf(const EvalContext& cx, Value&& v) {
  // Only a scalar is moved. Every other kind falls back to the const overload.
  if (v.kind == Value::Kind::Scalar) return std::move(v.scalar);
  return ScalarOf(cx, static_cast<const Value&>(v));
}

bool NumberArg(const EvalContext& cx, const Value& v, double& out, Value& err) {
  ErrorCode code = ErrorCode::Value;
  if (CoerceToNumber(ScalarOf(cx, v), out, code)) return true;
  err = Value::Err(code);
  return false;
}

bool IntegerArg(const EvalContext& cx, const Value& v, double& out, Value& err) {
  if (!NumberArg(cx, v, out, err)) return false;
  // Truncation goes toward zero: 2.9 becomes 2 and -2.7 becomes -2.
  out = std::trunc(out);
  return true;
}

bool TextArg(const EvalContext& cx, const Value& v, std::string& out, Value& err) {
  Variant s = ScalarOf(cx, v);
  if (s.IsError()) {
    err = Value(std::move(s));
    return false;
  }
  // An error is returned as the result itself, and a string's text is taken without copying.
  out = s.IsString() ? s.TakeText() : CoerceToText(s);
  return true;
}

bool BoolArg(const EvalContext& cx, const Value& v, bool& out, Value& err) {
  ErrorCode code = ErrorCode::Value;
  if (CoerceToBool(ScalarOf(cx, v), out, code)) return true;
  err = Value::Err(code);
  return false;
}

// Only the far edges are clipped; row1 and col1 stay as given. For A5:A10 on a sheet whose used
// extent is 3 rows, row2 becomes 3, which is below row1, so this returns false.
bool ClipToUsed(const EvalContext& cx, const Area& area, Area& out) {
  const CellExtent extent = cx.source->UsedExtent(area.sheet);
  out = area;
  out.row2 = std::min(area.row2, extent.rows);
  out.col2 = std::min(area.col2, extent.cols);
  return out.row1 <= out.row2 && out.col1 <= out.col2;
}

// These are the same rules Sum applies inline, with the numbers stored instead of added.
bool CollectNumbers(const EvalContext& cx, std::span<Value> args, std::vector<double>& out, Value& err) {
  bool failed = false;
  for (const Value& arg : args) {
    ForEachValue(cx, arg, [&](const Variant& item, bool fromRange) {
      if (item.IsError()) {
        err = Value(item);
        failed = true;
        return false;
      }
      if (item.IsNumber()) {
        out.push_back(item.Number());
        return true;
      }
      if (fromRange) return true;
      double number = 0.0;
      ErrorCode code = ErrorCode::Value;
      if (!CoerceToNumber(item, number, code)) {
        err = Value::Err(code);
        failed = true;
        return false;
      }
      out.push_back(number);
      return true;
    });
    if (failed) return false;
  }
  return true;
}

std::shared_ptr<const Block> ReadBlock(const EvalContext& cx, const Area& area) {
  // The size is checked before allocating. The block always has the area's full size, but only its
  // used part is filled; cells past the used extent keep the Block's default contents.
  if (area.Cells() > kMaxArrayCells) return nullptr;
  auto block = std::make_shared<Block>(area.Rows(), area.Cols());
  Area used;
  if (ClipToUsed(cx, area, used)) {
    for (std::int32_t r = used.row1; r <= used.row2; ++r)
      for (std::int32_t c = used.col1; c <= used.col2; ++c)
        (*block)(r - area.row1 + 1, c - area.col1 + 1) = cx.source->CellValue(area.sheet, r, c);
  }
  return block;
}

std::shared_ptr<const Block> OneByOne(Variant v) {
  auto block = std::make_shared<Block>(1, 1);
  (*block)(1, 1) = std::move(v);
  return block;
}

bool ArrayArg(const EvalContext& cx, const Value& v, std::shared_ptr<const Block>& out, Value& err) {
  switch (v.kind) {
    // An array is shared, not copied.
    case Value::Kind::Array: out = v.array; return true;
    case Value::Kind::Ref:
      if (v.areas) {
        err = Value::Err(ErrorCode::Value);
        return false;
      }
      out = ReadBlock(cx, v.area);
      if (!out) {
        err = Value::Err(ErrorCode::Num);
        return false;
      }
      return true;
    // An empty argument becomes a 1 x 1 block holding Empty.
    case Value::Kind::Missing: out = OneByOne(Variant()); return true;
    case Value::Kind::Scalar:
      if (v.scalar.IsError()) {
        err = v;
        return false;
      }
      out = OneByOne(v.scalar);
      return true;
  }
  return false;
}

const Variant& Element(const Block& block, std::int32_t row, std::int32_t col) {
  static const Variant kNa = Variant::Error(ErrorCode::NA);
  // A single row or column repeats along that way. For a 1 x 3 block, (2,2) reads (1,2); for a 2 x
  // 2 block, (3,1) is past the end and gives #N/A.
  const std::int32_t r = block.Rows() == 1 ? 1 : row;
  const std::int32_t c = block.Cols() == 1 ? 1 : col;
  if (r > block.Rows() || c > block.Cols() || r < 1 || c < 1) return kNa;
  return block(r, c);
}

// A size of 1 stretches to the other. Otherwise the larger wins, and the smaller array reads #N/A
// there through Element: 3 with 1 gives 3, and 2 with 3 gives 3.
std::int32_t Broadcast(std::int32_t a, std::int32_t b) {
  if (a == 1) return b;
  if (b == 1) return a;
  return std::max(a, b);
}

Variant ItemAt(const EvalContext& cx, const Value& table, std::int32_t row, std::int32_t col) {
  switch (table.kind) {
    // A position counts from the area's top-left cell. An array position outside the array gives
    // Empty, not the #N/A that Element gives.
    case Value::Kind::Ref: return cx.source->CellValue(table.area.sheet, table.area.row1 + row - 1, table.area.col1 + col - 1);
    case Value::Kind::Array:
      if (row < 1 || col < 1 || row > table.array->Rows() || col > table.array->Cols()) return Variant();
      return (*table.array)(row, col);
    case Value::Kind::Scalar: return table.scalar;
    case Value::Kind::Missing: return Variant();
  }
  return Variant();
}

// A scalar or empty argument counts as one row and one column.
std::int32_t RowsOf(const Value& v) {
  if (v.IsRef()) return v.area.Rows();
  if (v.IsArray()) return v.array->Rows();
  return 1;
}

std::int32_t ColsOf(const Value& v) {
  if (v.IsRef()) return v.area.Cols();
  if (v.IsArray()) return v.array->Cols();
  return 1;
}

}  // namespace tf::formula

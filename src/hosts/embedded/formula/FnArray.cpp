// Functions that give arrays: TRANSPOSE, SEQUENCE and the dynamic-array functions FILTER,
// SORT, SORTBY, UNIQUE. In a cell entered normally the first element shows; an array formula
// or a spilling formula shows them all.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

std::shared_ptr<Block> NewBlock(std::int32_t rows, std::int32_t cols) { return std::make_shared<Block>(rows, cols); }

Value Transpose(const EvalContext& cx, std::span<Value> args) {
  std::shared_ptr<const Block> in;
  Value err;
  if (!ArrayArg(cx, args[0], in, err)) return err;
  auto out = NewBlock(in->Cols(), in->Rows());
  for (std::int32_t r = 1; r <= in->Rows(); ++r)
    for (std::int32_t c = 1; c <= in->Cols(); ++c) (*out)(c, r) = (*in)(r, c);
  return Value::ArrayOf(std::move(out));
}

// SEQUENCE(rows, [columns], [start], [step]): numbers row by row.
Value Sequence(const EvalContext& cx, std::span<Value> args) {
  double rows = 0, cols = 1, start = 1, step = 1;
  Value err;
  if (!IntegerArg(cx, args[0], rows, err)) return err;
  if (args.size() > 1 && !args[1].IsMissing() && !IntegerArg(cx, args[1], cols, err)) return err;
  if (args.size() > 2 && !args[2].IsMissing() && !NumberArg(cx, args[2], start, err)) return err;
  if (args.size() > 3 && !args[3].IsMissing() && !NumberArg(cx, args[3], step, err)) return err;
  if (rows < 1 || cols < 1) return Value::Err(ErrorCode::Calc);
  if (rows * cols > static_cast<double>(kMaxArrayCells)) return Value::Err(ErrorCode::Num);
  auto out = NewBlock(static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols));
  double x = start;
  for (Variant& v : out->Cells()) {
    v = NumberResult(x);
    x += step;
  }
  return Value::ArrayOf(std::move(out));
}

// FILTER(array, include, [if_empty]): the rows (include a column) or columns (include a row)
// of array where include is true.
Value Filter(const EvalContext& cx, std::span<Value> args) {
  std::shared_ptr<const Block> in, keep;
  Value err;
  if (!ArrayArg(cx, args[0], in, err) || !ArrayArg(cx, args[1], keep, err)) return err;
  const bool byRow = keep->Cols() == 1 && keep->Rows() == in->Rows();
  const bool byCol = !byRow && keep->Rows() == 1 && keep->Cols() == in->Cols();
  if (!byRow && !byCol) return Value::Err(ErrorCode::Value);
  std::vector<std::int32_t> kept;
  for (std::size_t i = 0; i < keep->Cells().size(); ++i) {
    const Variant& v = keep->Cells()[i];
    if (v.IsError()) return Value(v);
    bool truth = false;
    ErrorCode code = ErrorCode::Value;
    if (!CoerceToBool(v, truth, code)) return Value::Err(code);
    if (truth) kept.push_back(static_cast<std::int32_t>(i) + 1);
  }
  if (kept.empty()) {
    if (args.size() > 2 && !args[2].IsMissing()) return args[2];
    return Value::Err(ErrorCode::Calc);
  }
  const auto n = static_cast<std::int32_t>(kept.size());
  auto out = byRow ? NewBlock(n, in->Cols()) : NewBlock(in->Rows(), n);
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::int32_t from = kept[static_cast<std::size_t>(k - 1)];
    if (byRow) {
      for (std::int32_t c = 1; c <= in->Cols(); ++c) (*out)(k, c) = (*in)(from, c);
    } else {
      for (std::int32_t r = 1; r <= in->Rows(); ++r) (*out)(r, k) = (*in)(r, from);
    }
  }
  return Value::ArrayOf(std::move(out));
}

// The order SORT and SORTBY use: numbers, texts (letter case ignored), booleans, errors,
// and blanks last whichever way.
int SortCompare(const Variant& a, const Variant& b) {
  auto rank = [](const Variant& v) { return v.IsEmpty() ? 4 : v.IsError() ? 3 : v.IsBoolean() ? 2 : v.IsString() ? 1 : 0; };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra >= 3) return 0;
  return CompareForFormula(a, b);
}

// One sort key: the values to compare, by position, and the direction.
struct SortKey {
  std::vector<Variant> values;
  bool descending = false;
};

// The positions 1..n in the order of the keys, ties kept in their order.
std::vector<std::int32_t> SortedOrder(std::int32_t n, const std::vector<SortKey>& keys) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) {
    for (const SortKey& key : keys) {
      const Variant& a = key.values[static_cast<std::size_t>(x - 1)];
      const Variant& b = key.values[static_cast<std::size_t>(y - 1)];
      int c = SortCompare(a, b);
      if (c != 0 && key.descending && !a.IsEmpty() && !b.IsEmpty()) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  return order;
}

// The rows (or columns) of a block in a new order.
Value Reordered(const Block& in, const std::vector<std::int32_t>& order, bool byCol) {
  auto out = NewBlock(in.Rows(), in.Cols());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const auto to = static_cast<std::int32_t>(k) + 1;
    if (byCol) {
      for (std::int32_t r = 1; r <= in.Rows(); ++r) (*out)(r, to) = in(r, order[k]);
    } else {
      for (std::int32_t c = 1; c <= in.Cols(); ++c) (*out)(to, c) = in(order[k], c);
    }
  }
  return Value::ArrayOf(std::move(out));
}

// The numbers of an argument that may be one number or an array of them.
bool NumberList(const EvalContext& cx, const Value& v, std::vector<double>& out, Value& err) {
  std::shared_ptr<const Block> block;
  if (!ArrayArg(cx, v, block, err)) return false;
  for (const Variant& item : block->Cells()) {
    double x = 0;
    ErrorCode code = ErrorCode::Value;
    if (!CoerceToNumber(item, x, code)) {
      err = Value::Err(code);
      return false;
    }
    out.push_back(std::trunc(x));
  }
  return true;
}

// SORT(array, [index], [order], [by_col]): by the index-th column (row), ascending unless
// order is -1; index and order may list several keys.
Value Sort(const EvalContext& cx, std::span<Value> args) {
  std::shared_ptr<const Block> in;
  Value err;
  if (!ArrayArg(cx, args[0], in, err)) return err;
  std::vector<double> indices{1}, orders{1};
  bool byCol = false;
  if (args.size() > 1 && !args[1].IsMissing() && (indices.clear(), !NumberList(cx, args[1], indices, err))) return err;
  if (args.size() > 2 && !args[2].IsMissing() && (orders.clear(), !NumberList(cx, args[2], orders, err))) return err;
  if (args.size() > 3 && !args[3].IsMissing() && !BoolArg(cx, args[3], byCol, err)) return err;
  if (indices.empty() || orders.empty()) return Value::Err(ErrorCode::Value);
  const std::int32_t n = byCol ? in->Cols() : in->Rows(), width = byCol ? in->Rows() : in->Cols();
  std::vector<SortKey> keys;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const double index = indices[k];
    const double order = orders[std::min(k, orders.size() - 1)];
    if (index < 1 || index > width || (order != 1 && order != -1)) return Value::Err(ErrorCode::Value);
    SortKey key;
    key.descending = order == -1;
    for (std::int32_t i = 1; i <= n; ++i)
      key.values.push_back(byCol ? (*in)(static_cast<std::int32_t>(index), i) : (*in)(i, static_cast<std::int32_t>(index)));
    keys.push_back(std::move(key));
  }
  return Reordered(*in, SortedOrder(n, keys), byCol);
}

// SORTBY(array, by1, [order1], by2, [order2] ...): rows (or columns) ordered by other arrays
// of the same length.
Value SortBy(const EvalContext& cx, std::span<Value> args) {
  std::shared_ptr<const Block> in;
  Value err;
  if (!ArrayArg(cx, args[0], in, err)) return err;
  std::vector<SortKey> keys;
  bool byCol = false;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    std::shared_ptr<const Block> by;
    if (!ArrayArg(cx, args[i], by, err)) return err;
    double order = 1;
    if (i + 1 < args.size() && !args[i + 1].IsMissing() && !IntegerArg(cx, args[i + 1], order, err)) return err;
    if (order != 1 && order != -1) return Value::Err(ErrorCode::Value);
    const bool column = by->Cols() == 1 && by->Rows() == in->Rows();
    const bool row = by->Rows() == 1 && by->Cols() == in->Cols() && !column;
    if ((!column && !row) || (i > 1 && row != byCol)) return Value::Err(ErrorCode::Value);
    byCol = row;
    SortKey key;
    key.descending = order == -1;
    key.values = by->Cells();
    keys.push_back(std::move(key));
  }
  return Reordered(*in, SortedOrder(byCol ? in->Cols() : in->Rows(), keys), byCol);
}

// UNIQUE(array, [by_col], [exactly_once]): the distinct rows (columns) in their first order,
// texts compared without regard to letter case; with exactly_once those that occur once.
Value Unique(const EvalContext& cx, std::span<Value> args) {
  std::shared_ptr<const Block> in;
  bool byCol = false, once = false;
  Value err;
  if (!ArrayArg(cx, args[0], in, err)) return err;
  if (args.size() > 1 && !args[1].IsMissing() && !BoolArg(cx, args[1], byCol, err)) return err;
  if (args.size() > 2 && !args[2].IsMissing() && !BoolArg(cx, args[2], once, err)) return err;
  const std::int32_t n = byCol ? in->Cols() : in->Rows(), width = byCol ? in->Rows() : in->Cols();
  auto at = [&](std::int32_t line, std::int32_t k) -> const Variant& { return byCol ? (*in)(k, line) : (*in)(line, k); };
  auto same = [&](std::int32_t x, std::int32_t y) {
    for (std::int32_t k = 1; k <= width; ++k) {
      const Variant& a = at(x, k);
      const Variant& b = at(y, k);
      if (a.IsError() || b.IsError()) {
        if (!(a.IsError() && b.IsError() && a.Error() == b.Error())) return false;
        continue;
      }
      if (a.IsEmpty() != b.IsEmpty() || !SameKind(a, b) || CompareForFormula(a, b) != 0) return false;
    }
    return true;
  };
  // Sorting the positions first keeps this fast on long lists; equal rows stay in order.
  std::vector<SortKey> keys(static_cast<std::size_t>(width));
  for (std::int32_t k = 1; k <= width; ++k)
    for (std::int32_t i = 1; i <= n; ++i) keys[static_cast<std::size_t>(k - 1)].values.push_back(at(i, k));
  const std::vector<std::int32_t> order = SortedOrder(n, keys);
  std::vector<std::int32_t> firstOf(static_cast<std::size_t>(n) + 1, 0), countOf(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && same(order[i], order[j])) ++j;
    std::int32_t first = order[i];
    for (std::size_t k = i; k < j; ++k) first = std::min(first, order[k]);
    firstOf[static_cast<std::size_t>(first)] = 1;
    countOf[static_cast<std::size_t>(first)] = static_cast<std::int32_t>(j - i);
    i = j;
  }
  std::vector<std::int32_t> kept;
  for (std::int32_t i = 1; i <= n; ++i)
    if (firstOf[static_cast<std::size_t>(i)] && (!once || countOf[static_cast<std::size_t>(i)] == 1)) kept.push_back(i);
  if (kept.empty()) return Value::Err(ErrorCode::Calc);
  const auto m = static_cast<std::int32_t>(kept.size());
  auto out = byCol ? NewBlock(in->Rows(), m) : NewBlock(m, in->Cols());
  for (std::int32_t k = 1; k <= m; ++k)
    for (std::int32_t w = 1; w <= width; ++w) {
      if (byCol) (*out)(w, k) = at(kept[static_cast<std::size_t>(k - 1)], w);
      else (*out)(k, w) = at(kept[static_cast<std::size_t>(k - 1)], w);
    }
  return Value::ArrayOf(std::move(out));
}

constexpr FunctionSpec kArray[] = {
    {"TRANSPOSE", 1, 1, Transpose, "a"},
    {"SEQUENCE", 1, 4, Sequence},
    {"FILTER", 2, 3, Filter, "aar"},
    {"SORT", 1, 4, Sort, "aaas"},
    {"SORTBY", 2, 255, SortBy, "a|as"},
    {"UNIQUE", 1, 3, Unique, "ass"},
};

}  // namespace

std::span<const FunctionSpec> ArrayFunctions() { return kArray; }

}  // namespace tf::formula

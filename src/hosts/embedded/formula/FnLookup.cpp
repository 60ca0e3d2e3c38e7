// Lookup and reference functions: VLOOKUP, HLOOKUP, MATCH, INDEX, ROW, COLUMN, ROWS, COLUMNS,
// HYPERLINK.

#include <algorithm>
#include <cmath>

#include "base/Text.h"
#include "base/Utf8.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/Wildcard.h"

namespace tf::formula {

namespace {

// The cells of one row or column of a table, read by position (1-based).
struct Line {
  const EvalContext& cx;
  const Value& table;
  bool vertical;      // walk down a column (else along a row)
  std::int32_t fixed;  // the column (or row) walked
  std::int32_t count;

  Variant At(std::int32_t i) const { return vertical ? ItemAt(cx, table, i, fixed) : ItemAt(cx, table, fixed, i); }
};

// Positions past the used cells of a sheet are blank; a search stops there.
std::int32_t UsedLength(const EvalContext& cx, const Value& table, bool vertical) {
  if (!table.IsRef()) return vertical ? RowsOf(table) : ColsOf(table);
  const CellExtent e = cx.source->UsedExtent(table.area.sheet);
  if (vertical) return std::max(0, std::min(table.area.Rows(), e.rows - table.area.row1 + 1));
  return std::max(0, std::min(table.area.Cols(), e.cols - table.area.col1 + 1));
}

int KindRank(const Variant& v) {
  if (v.IsEmpty()) return -1;
  if (v.IsString()) return 1;
  if (v.IsBoolean()) return 2;
  if (v.IsError()) return 3;
  return 0;
}

// Order for the sorted searches: blanks, numbers, texts, booleans, errors; within a kind as "<".
int LookupCompare(const Variant& a, const Variant& b) {
  const int ra = KindRank(a), rb = KindRank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 3 || ra == -1) return 0;
  return CompareForFormula(a, b);
}

class ExactTest {
 public:
  explicit ExactTest(const Variant& want) : want_(want) {
    if (want_.IsEmpty()) want_ = Variant(0.0);
    if (want_.IsString()) {
      const std::u32string p = Utf8ToUtf32(FoldCase(want_.Text()));
      if (HasWildcards(p)) {
        pattern_ = p;
        wildcard_ = true;
      }
    }
  }
  bool operator()(const Variant& cell) const {
    if (want_.IsString()) {
      if (!cell.IsString()) return false;
      return wildcard_ ? WildcardMatch(pattern_, Utf8ToUtf32(FoldCase(cell.Text()))) : EqualsNoCase(cell.Text(), want_.Text());
    }
    if (KindRank(cell) != KindRank(want_)) return false;
    return CompareForFormula(cell, want_) == 0;
  }

 private:
  Variant want_;
  std::u32string pattern_;
  bool wildcard_ = false;
};

// Position (1-based) of the wanted value in a line, 0 when absent. mode 0: exact (first
// match, wildcards for text); 1: the last value not above it in an ascending line; -1: the
// last value not below it in a descending line. The sorted modes search by halving, as the
// spreadsheet does, so they expect a sorted line.
std::int32_t Search(const Line& line, const Variant& want, int mode) {
  if (mode == 0) {
    const ExactTest same(want);
    for (std::int32_t i = 1; i <= line.count; ++i)
      if (same(line.At(i))) return i;
    return 0;
  }
  const Variant target = want.IsEmpty() ? Variant(0.0) : want;
  std::int32_t lo = 1, hi = line.count, found = 0;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const int c = LookupCompare(line.At(mid), target);
    if (mode > 0 ? c <= 0 : c >= 0) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // The answer must be of the wanted kind; step back over blanks and other kinds.
  while (found > 0 && KindRank(line.At(found)) != KindRank(target)) --found;
  return found;
}

Value LookupIn(const EvalContext& cx, std::span<Value> args, bool vertical) {
  const Variant want = ScalarOf(cx, args[0]);
  if (want.IsError()) return Value(want);
  const Value& table = args[1];
  if (table.IsError()) return table;
  if (!table.IsRef() && !table.IsArray()) return Value::Err(ErrorCode::Value);
  double index = 0;
  Value err;
  if (!IntegerArg(cx, args[2], index, err)) return err;
  if (index < 1) return Value::Err(ErrorCode::Value);
  if (index > (vertical ? ColsOf(table) : RowsOf(table))) return Value::Err(ErrorCode::Ref);
  bool sorted = true;
  if (args.size() > 3) {
    if (args[3].IsMissing()) sorted = false;
    else if (!BoolArg(cx, args[3], sorted, err)) return err;
  }
  const Line line{cx, table, vertical, 1, UsedLength(cx, table, vertical)};
  const std::int32_t at = Search(line, want, sorted ? 1 : 0);
  if (at == 0) return Value::Err(ErrorCode::NA);
  const std::int32_t other = static_cast<std::int32_t>(index);
  return Value(vertical ? ItemAt(cx, table, at, other) : ItemAt(cx, table, other, at));
}

Value VLookup(const EvalContext& cx, std::span<Value> args) { return LookupIn(cx, args, true); }
Value HLookup(const EvalContext& cx, std::span<Value> args) { return LookupIn(cx, args, false); }

Value Match(const EvalContext& cx, std::span<Value> args) {
  const Variant want = ScalarOf(cx, args[0]);
  if (want.IsError()) return Value(want);
  const Value& table = args[1];
  if (table.IsError()) return table;
  if (!table.IsRef() && !table.IsArray()) return Value::Err(ErrorCode::NA);
  double type = 1;
  Value err;
  if (args.size() > 2 && !IntegerArg(cx, args[2], type, err)) return err;
  const bool vertical = ColsOf(table) == 1;
  if (!vertical && RowsOf(table) != 1) return Value::Err(ErrorCode::NA);
  const Line line{cx, table, vertical, 1, UsedLength(cx, table, vertical)};
  const std::int32_t at = Search(line, want, type > 0 ? 1 : (type < 0 ? -1 : 0));
  if (at == 0) return Value::Err(ErrorCode::NA);
  return Value(Variant(static_cast<double>(at)));
}

// INDEX(table, row, [column], [area]): a cell of the table, or a whole row or column of it
// when the row or column is 0. A one-row table takes a single index as the column.
Value Index(const EvalContext& cx, std::span<Value> args) {
  const Value& table = args[0];
  if (table.IsError()) return table;
  Value err;
  double r = 0, c = 0;
  if (!args[1].IsMissing() && !IntegerArg(cx, args[1], r, err)) return err;
  const bool columnGiven = args.size() > 2;
  if (columnGiven && !args[2].IsMissing() && !IntegerArg(cx, args[2], c, err)) return err;
  if (args.size() > 3) {
    double area = 1;
    if (!args[3].IsMissing() && !IntegerArg(cx, args[3], area, err)) return err;
    if (area != 1) return Value::Err(ErrorCode::Ref);
  }
  const std::int32_t rows = RowsOf(table), cols = ColsOf(table);
  if (!columnGiven && rows == 1 && cols > 1) {
    c = r;
    r = 1;
  } else if (!columnGiven && cols == 1) {
    c = 1;
  }
  if (r < 0 || c < 0) return Value::Err(ErrorCode::Value);
  if (r > rows || c > cols) return Value::Err(ErrorCode::Ref);
  const std::int32_t ri = static_cast<std::int32_t>(r), ci = static_cast<std::int32_t>(c);
  if (table.IsRef()) {
    Area a = table.area;
    if (ri > 0) a.row1 = a.row2 = a.row1 + ri - 1;
    if (ci > 0) a.col1 = a.col2 = a.col1 + ci - 1;
    return Value::Reference(a);
  }
  if (!table.IsArray()) return table;
  if (ri > 0 && ci > 0) return Value((*table.array)(ri, ci));
  auto part = std::make_shared<Block>(ri > 0 ? 1 : rows, ci > 0 ? 1 : cols);
  for (std::int32_t i = 1; i <= part->Rows(); ++i)
    for (std::int32_t j = 1; j <= part->Cols(); ++j)
      (*part)(i, j) = (*table.array)(ri > 0 ? ri : i, ci > 0 ? ci : j);
  return Value::ArrayOf(std::move(part));
}

Value Row(const EvalContext& cx, std::span<Value> args) {
  if (args.empty() || args[0].IsMissing()) return Value(Variant(static_cast<double>(cx.row)));
  if (args[0].IsError()) return args[0];
  if (!args[0].IsRef()) return Value::Err(ErrorCode::Value);
  return Value(Variant(static_cast<double>(args[0].area.row1)));
}

Value Column(const EvalContext& cx, std::span<Value> args) {
  if (args.empty() || args[0].IsMissing()) return Value(Variant(static_cast<double>(cx.col)));
  if (args[0].IsError()) return args[0];
  if (!args[0].IsRef()) return Value::Err(ErrorCode::Value);
  return Value(Variant(static_cast<double>(args[0].area.col1)));
}

Value Rows(const EvalContext&, std::span<Value> args) {
  if (args[0].IsError()) return args[0];
  return Value(Variant(static_cast<double>(RowsOf(args[0]))));
}

Value Columns(const EvalContext&, std::span<Value> args) {
  if (args[0].IsError()) return args[0];
  return Value(Variant(static_cast<double>(ColsOf(args[0]))));
}

// The cell shows the friendly name when there is one, else the link itself; the link is read
// from the formula by whoever follows it.
Value Hyperlink(const EvalContext& cx, std::span<Value> args) {
  if (args.size() > 1 && !args[1].IsMissing()) {
    Variant shown = ScalarOf(cx, args[1]);
    return Value(shown.IsEmpty() ? Variant(0.0) : std::move(shown));
  }
  std::string link;
  Value err;
  if (!TextArg(cx, args[0], link, err)) return err;
  return Value(Variant(std::move(link)));
}

constexpr FunctionSpec kLookup[] = {
    {"VLOOKUP", 3, 4, VLookup},
    {"HLOOKUP", 3, 4, HLookup},
    {"MATCH", 2, 3, Match},
    {"INDEX", 2, 4, Index, false, true},
    {"ROW", 0, 1, Row},
    {"COLUMN", 0, 1, Column},
    {"ROWS", 1, 1, Rows},
    {"COLUMNS", 1, 1, Columns},
    {"HYPERLINK", 1, 2, Hyperlink},
};

}  // namespace

std::span<const FunctionSpec> LookupFunctions() { return kLookup; }

}  // namespace tf::formula

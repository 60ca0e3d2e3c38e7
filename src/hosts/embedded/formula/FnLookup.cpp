// Lookup functions: VLOOKUP, HLOOKUP, MATCH, LOOKUP, XLOOKUP, XMATCH.

#include <algorithm>
#include <cmath>

#include "base/Address.h"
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
  bool vertical;       // walk down a column (else along a row)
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

// Equality as the exact lookups test it: letter case ignored, with wildcards when asked.
class ExactTest {
 public:
  ExactTest(const Variant& want, bool wildcards) : want_(want) {
    if (want_.IsEmpty()) want_ = Variant(0.0);
    if (want_.IsString() && wildcards) {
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
// spreadsheet does, so they expect a sorted line; error values in the line are passed over
// (LOOKUP(2,1/(A2:A9="x"),B2:B9) finds the last "x").
std::int32_t Search(const Line& line, const Variant& want, int mode) {
  if (mode == 0) {
    const ExactTest same(want, true);
    for (std::int32_t i = 1; i <= line.count; ++i)
      if (same(line.At(i))) return i;
    return 0;
  }
  const Variant target = want.IsEmpty() ? Variant(0.0) : want;
  std::vector<std::int32_t> positions;
  std::vector<Variant> values;
  for (std::int32_t i = 1; i <= line.count; ++i) {
    Variant v = line.At(i);
    if (v.IsError()) continue;
    positions.push_back(i);
    values.push_back(std::move(v));
  }
  std::int32_t lo = 0, hi = static_cast<std::int32_t>(values.size()) - 1, found = -1;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const int c = LookupCompare(values[static_cast<std::size_t>(mid)], target);
    if (mode > 0 ? c <= 0 : c >= 0) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // The answer must be of the wanted kind; step back over blanks and other kinds.
  while (found >= 0 && KindRank(values[static_cast<std::size_t>(found)]) != KindRank(target)) --found;
  return found < 0 ? 0 : positions[static_cast<std::size_t>(found)];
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
  if (args.size() > 2 && !args[2].IsMissing() && !IntegerArg(cx, args[2], type, err)) return err;
  const bool vertical = ColsOf(table) == 1;
  if (!vertical && RowsOf(table) != 1) return Value::Err(ErrorCode::NA);
  const Line line{cx, table, vertical, 1, UsedLength(cx, table, vertical)};
  const std::int32_t at = Search(line, want, type > 0 ? 1 : (type < 0 ? -1 : 0));
  if (at == 0) return Value::Err(ErrorCode::NA);
  return Value(Variant(static_cast<double>(at)));
}

// The part of a table at a position along a line: the cell of a one-row or one-column
// result, else the whole row (or column) as a reference or an array.
Value PartAt(const EvalContext& cx, const Value& table, bool vertical, std::int32_t at) {
  if (table.IsRef()) {
    Area a = table.area;
    if (vertical) a.row1 = a.row2 = a.row1 + at - 1;
    else a.col1 = a.col2 = a.col1 + at - 1;
    return Value::Reference(a);
  }
  if (!table.IsArray()) return table;
  const std::int32_t rows = vertical ? 1 : table.array->Rows(), cols = vertical ? table.array->Cols() : 1;
  if (rows == 1 && cols == 1) return Value(ItemAt(cx, table, vertical ? at : 1, vertical ? 1 : at));
  auto part = std::make_shared<Block>(rows, cols);
  for (std::int32_t r = 1; r <= rows; ++r)
    for (std::int32_t c = 1; c <= cols; ++c) (*part)(r, c) = ItemAt(cx, table, vertical ? at : r, vertical ? c : at);
  return Value::ArrayOf(std::move(part));
}

// LOOKUP(value, vector, [results]) searches a sorted vector; LOOKUP(value, array) searches the
// first row of a wide array (else its first column) and answers from its last row (column).
Value Lookup(const EvalContext& cx, std::span<Value> args) {
  const Variant want = ScalarOf(cx, args[0]);
  if (want.IsError()) return Value(want);
  const Value& table = args[1];
  if (table.IsError()) return table;
  if (!table.IsRef() && !table.IsArray()) return Value::Err(ErrorCode::NA);
  const std::int32_t rows = RowsOf(table), cols = ColsOf(table);
  if (args.size() < 3) {
    const bool vertical = rows >= cols;  // a square array is searched down its first column
    const Line line{cx, table, vertical, 1, UsedLength(cx, table, vertical)};
    const std::int32_t at = Search(line, want, 1);
    if (at == 0) return Value::Err(ErrorCode::NA);
    return Value(vertical ? ItemAt(cx, table, at, cols) : ItemAt(cx, table, rows, at));
  }
  if (rows != 1 && cols != 1) return Value::Err(ErrorCode::NA);
  const bool vertical = cols == 1 && rows > 1;
  const Line line{cx, table, vertical, 1, UsedLength(cx, table, vertical)};
  const std::int32_t at = Search(line, want, 1);
  if (at == 0) return Value::Err(ErrorCode::NA);
  const Value& results = args[2];
  if (results.IsError()) return results;
  if (!results.IsRef() && !results.IsArray()) return Value::Err(ErrorCode::NA);
  // The results vector is read along its own length, whichever way it runs.
  const bool resultsVertical = ColsOf(results) == 1 && RowsOf(results) > 1;
  if (results.IsRef()) {
    Area a = results.area;
    if (resultsVertical) a.row1 = a.row2 = a.row1 + at - 1;
    else a.col1 = a.col2 = a.col1 + at - 1;
    if (a.row1 > kMaxRows || a.col1 > kMaxCols) return Value::Err(ErrorCode::Ref);
    return Value(cx.source->CellValue(a.sheet, a.row1, a.col1));
  }
  return Value(resultsVertical ? ItemAt(cx, results, at, 1) : ItemAt(cx, results, 1, at));
}

// XMATCH and XLOOKUP: match_mode 0 exact, -1 exact or next smaller, 1 exact or next larger,
// 2 wildcards; search_mode 1 first to last, -1 last to first, 2 / -2 by halving in an
// ascending / descending line.
std::int32_t XSearch(const Line& line, const Variant& want, int matchMode, int searchMode) {
  if (searchMode == 2 || searchMode == -2) {
    if (matchMode == 2) return 0;
    const bool ascending = searchMode == 2;
    const Variant target = want.IsEmpty() ? Variant(0.0) : want;
    std::int32_t lo = 1, hi = line.count, exact = 0, below = 0, above = 0;
    while (lo <= hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      const Variant v = line.At(mid);
      const int c = LookupCompare(v, target);
      if (c == 0 && KindRank(v) == KindRank(target)) {
        exact = mid;
        break;
      }
      const bool goRight = ascending ? c < 0 : c > 0;
      if (c < 0) below = mid;
      else above = mid;
      if (goRight) lo = mid + 1;
      else hi = mid - 1;
    }
    if (exact) return exact;
    const std::int32_t pick = matchMode == -1 ? below : matchMode == 1 ? above : 0;
    return pick != 0 && KindRank(line.At(pick)) == KindRank(target) ? pick : 0;
  }
  const ExactTest same(want, matchMode == 2);
  const bool forward = searchMode != -1;
  std::int32_t best = 0;
  Variant bestValue;
  for (std::int32_t k = 1; k <= line.count; ++k) {
    const std::int32_t i = forward ? k : line.count - k + 1;
    const Variant v = line.At(i);
    if (same(v)) return i;
    if (matchMode != -1 && matchMode != 1) continue;
    if (v.IsEmpty() || v.IsError() || KindRank(v) != KindRank(want)) continue;
    const int c = CompareForFormula(v, want);
    if ((matchMode == -1 && c < 0 && (best == 0 || CompareForFormula(v, bestValue) > 0)) ||
        (matchMode == 1 && c > 0 && (best == 0 || CompareForFormula(v, bestValue) < 0))) {
      best = i;
      bestValue = v;
    }
  }
  return best;
}

bool XModes(const EvalContext& cx, std::span<Value> args, std::size_t first, int& matchMode, int& searchMode,
            Value& err) {
  double m = 0, s = 1;
  if (args.size() > first && !args[first].IsMissing() && !IntegerArg(cx, args[first], m, err)) return false;
  if (args.size() > first + 1 && !args[first + 1].IsMissing() && !IntegerArg(cx, args[first + 1], s, err)) return false;
  if ((m != 0 && m != -1 && m != 1 && m != 2) || (s != 1 && s != -1 && s != 2 && s != -2)) {
    err = Value::Err(ErrorCode::Value);
    return false;
  }
  matchMode = static_cast<int>(m);
  searchMode = static_cast<int>(s);
  return true;
}

Value XMatch(const EvalContext& cx, std::span<Value> args) {
  const Variant want = ScalarOf(cx, args[0]);
  if (want.IsError()) return Value(want);
  const Value& table = args[1];
  if (table.IsError()) return table;
  if (!table.IsRef() && !table.IsArray()) return Value::Err(ErrorCode::Value);
  if (RowsOf(table) != 1 && ColsOf(table) != 1) return Value::Err(ErrorCode::Value);
  int matchMode = 0, searchMode = 1;
  Value err;
  if (!XModes(cx, args, 2, matchMode, searchMode, err)) return err;
  const bool vertical = ColsOf(table) == 1;
  const Line line{cx, table, vertical, 1, vertical ? RowsOf(table) : ColsOf(table)};
  const std::int32_t at = XSearch(line, want, matchMode, searchMode);
  if (at == 0) return Value::Err(ErrorCode::NA);
  return Value(Variant(static_cast<double>(at)));
}

// XLOOKUP(value, lookup, results, [if_not_found], [match_mode], [search_mode]): the cell (or
// the row or column) of results at the place value is found in lookup.
Value XLookup(const EvalContext& cx, std::span<Value> args) {
  const Variant want = ScalarOf(cx, args[0]);
  if (want.IsError()) return Value(want);
  const Value& table = args[1];
  const Value& results = args[2];
  if (table.IsError()) return table;
  if (results.IsError()) return results;
  if ((!table.IsRef() && !table.IsArray()) || (!results.IsRef() && !results.IsArray())) return Value::Err(ErrorCode::Value);
  if (RowsOf(table) != 1 && ColsOf(table) != 1) return Value::Err(ErrorCode::Value);
  // A one-cell lookup range goes along whichever way the results run.
  const bool vertical = ColsOf(table) == 1 && (RowsOf(table) > 1 || RowsOf(results) == 1);
  const std::int32_t length = vertical ? RowsOf(table) : ColsOf(table);
  if ((vertical ? RowsOf(results) : ColsOf(results)) != length) return Value::Err(ErrorCode::Value);
  int matchMode = 0, searchMode = 1;
  Value err;
  if (!XModes(cx, args, 4, matchMode, searchMode, err)) return err;
  const Line line{cx, table, vertical, 1, length};
  const std::int32_t at = XSearch(line, want, matchMode, searchMode);
  if (at == 0) {
    if (args.size() > 3 && !args[3].IsMissing()) return args[3];
    return Value::Err(ErrorCode::NA);
  }
  return PartAt(cx, results, vertical, at);
}

constexpr FunctionSpec kLookup[] = {
    {"VLOOKUP", 3, 4, VLookup, "srss"},
    {"HLOOKUP", 3, 4, HLookup, "srss"},
    {"MATCH", 2, 3, Match, "srs"},
    {"LOOKUP", 2, 3, Lookup, "saa"},
    {"XMATCH", 2, 4, XMatch, "sass"},
    {"XLOOKUP", 3, 6, XLookup, "saarss", kReturnsRef},
};

}  // namespace

std::span<const FunctionSpec> LookupFunctions() { return kLookup; }

}  // namespace tf::formula

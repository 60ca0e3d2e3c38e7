// Reference functions: INDEX, OFFSET, INDIRECT, ADDRESS, AREAS, ROW, COLUMN, ROWS, COLUMNS,
// HYPERLINK.

#include <algorithm>
#include <cmath>

#include "base/Address.h"
#include "hosts/embedded/formula/Evaluator.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/Formula.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

// INDEX(table, row, [column], [area]): a cell of the table, or a whole row or column of it
// when the row or column is 0 (the whole table when both are). A one-row table takes a
// single index as the column. Of a reference it gives a reference, so that
// $B$1:INDEX($B:$B,4) is a block; area picks one block of a union.
Value Index(const EvalContext& cx, std::span<Value> args) {
  Value table = args[0];
  if (table.IsError()) return table;
  Value err;
  double r = 0, c = 0, area = 1;
  if (!args[1].IsMissing() && !IntegerArg(cx, args[1], r, err)) return err;
  const bool columnGiven = args.size() > 2;
  if (columnGiven && !args[2].IsMissing() && !IntegerArg(cx, args[2], c, err)) return err;
  if (args.size() > 3 && !args[3].IsMissing() && !IntegerArg(cx, args[3], area, err)) return err;
  if (table.IsMultiArea()) {
    if (area < 1 || area > static_cast<double>(table.areas->size())) return Value::Err(ErrorCode::Ref);
    table = Value::Reference((*table.areas)[static_cast<std::size_t>(area) - 1]);
  } else if (area != 1) {
    return Value::Err(ErrorCode::Ref);
  }
  if (!table.IsRef() && !table.IsArray()) table = Value::ArrayOf(OneByOne(ScalarOf(cx, table)));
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
  if (ri > 0 && ci > 0) return Value((*table.array)(ri, ci));
  auto part = std::make_shared<Block>(ri > 0 ? 1 : rows, ci > 0 ? 1 : cols);
  for (std::int32_t i = 1; i <= part->Rows(); ++i)
    for (std::int32_t j = 1; j <= part->Cols(); ++j)
      (*part)(i, j) = (*table.array)(ri > 0 ? ri : i, ci > 0 ? ci : j);
  return Value::ArrayOf(std::move(part));
}

// OFFSET(reference, rows, cols, [height], [width]): the block of that size (the reference's
// own by default) moved by rows and cols; a negative size reaches back from the corner.
// #REF! when it leaves the sheet.
Value Offset(const EvalContext& cx, std::span<Value> args) {
  const Value& base = args[0];
  if (base.IsError()) return base;
  if (!base.IsRef() || base.IsMultiArea()) return Value::Err(ErrorCode::Value);
  double dr = 0, dc = 0, h = base.area.Rows(), w = base.area.Cols();
  Value err;
  if (!args[1].IsMissing() && !IntegerArg(cx, args[1], dr, err)) return err;
  if (!args[2].IsMissing() && !IntegerArg(cx, args[2], dc, err)) return err;
  if (args.size() > 3 && !args[3].IsMissing() && !IntegerArg(cx, args[3], h, err)) return err;
  if (args.size() > 4 && !args[4].IsMissing() && !IntegerArg(cx, args[4], w, err)) return err;
  if (h == 0 || w == 0) return Value::Err(ErrorCode::Ref);
  double r1 = base.area.row1 + dr, c1 = base.area.col1 + dc;
  double r2 = r1 + h + (h > 0 ? -1 : 1), c2 = c1 + w + (w > 0 ? -1 : 1);
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  if (r1 < 1 || c1 < 1 || r2 > kMaxRows || c2 > kMaxCols) return Value::Err(ErrorCode::Ref);
  return Value::Reference(Area{base.area.sheet, static_cast<std::int32_t>(r1), static_cast<std::int32_t>(c1),
                               static_cast<std::int32_t>(r2), static_cast<std::int32_t>(c2)});
}

// One R1C1 coordinate ("R", "R5", "R[-2]") at text[i]; relative parts count from origin.
bool R1C1Part(std::string_view text, std::size_t& i, char letter, std::int32_t origin, std::int32_t limit,
              std::int64_t& out) {
  if (i >= text.size() || (text[i] != letter && text[i] != letter + 32)) return false;
  ++i;
  if (i < text.size() && text[i] == '[') {
    const std::size_t close = text.find(']', i);
    if (close == std::string_view::npos) return false;
    const std::string inner(text.substr(i + 1, close - i - 1));
    char* end = nullptr;
    const long long n = std::strtoll(inner.c_str(), &end, 10);
    if (inner.empty() || *end != '\0') return false;
    out = origin + n;
    i = close + 1;
  } else if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    std::int64_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && n <= limit) n = n * 10 + (text[i++] - '0');
    out = n;
  } else {
    out = origin;
  }
  return out >= 1 && out <= limit;
}

// "R2C3", "R[1]C[-1]", "RC", "R2C3:R4C5" (after any sheet name), as cells counted from the
// formula's own cell.
bool ParseR1C1Text(std::string_view text, const EvalContext& cx, Area& out) {
  std::int64_t r[2] = {0, 0}, c[2] = {0, 0};
  std::size_t i = 0;
  for (int k = 0; k < 2; ++k) {
    if (!R1C1Part(text, i, 'R', cx.row, kMaxRows, r[k]) || !R1C1Part(text, i, 'C', cx.col, kMaxCols, c[k])) return false;
    if (k == 0) {
      if (i == text.size()) {
        r[1] = r[0];
        c[1] = c[0];
        break;
      }
      if (text[i] != ':') return false;
      ++i;
    }
  }
  if (i != text.size()) return false;
  out.row1 = static_cast<std::int32_t>(std::min(r[0], r[1]));
  out.row2 = static_cast<std::int32_t>(std::max(r[0], r[1]));
  out.col1 = static_cast<std::int32_t>(std::min(c[0], c[1]));
  out.col2 = static_cast<std::int32_t>(std::max(c[0], c[1]));
  return true;
}

// A reference written as text is read through the formula reader; INDIRECT of a name that
// holds INDIRECT of itself must not go on for ever.
thread_local int tIndirectDepth = 0;

// INDIRECT(text, [a1]): the reference a text names ("B2", "Data!A1:C9", "'My Sheet'!B:B", a
// defined name; "R2C3" or "R[1]C" when a1 is FALSE). Recalculated every time, since what it
// names can change without its own cells changing.
Value Indirect(const EvalContext& cx, std::span<Value> args) {
  std::string text;
  bool a1 = true;
  Value err;
  if (!TextArg(cx, args[0], text, err)) return err;
  if (args.size() > 1 && !args[1].IsMissing() && !BoolArg(cx, args[1], a1, err)) return err;
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty() || text.front() == '=' || tIndirectDepth > 16) return Value::Err(ErrorCode::Ref);
  if (!a1) {
    int sheet = cx.sheet;
    std::string_view cells = text;
    const std::size_t bang = text.rfind('!');
    if (bang != std::string::npos) {
      std::string name = text.substr(0, bang);
      if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
        name = name.substr(1, name.size() - 2);
        for (std::size_t q = name.find("''"); q != std::string::npos; q = name.find("''", q + 1)) name.erase(q, 1);
      }
      sheet = cx.source->SheetId(name);
      if (sheet < 0) return Value::Err(ErrorCode::Ref);
      cells = std::string_view(text).substr(bang + 1);
    }
    Area area{sheet, 1, 1, 1, 1};
    if (!ParseR1C1Text(cells, cx, area)) return Value::Err(ErrorCode::Ref);
    return Value::Reference(area);
  }
  ParseError error;
  const FormulaPtr f = Formula::Parse(text, cx.row, cx.col, error);
  if (!f) return Value::Err(ErrorCode::Ref);
  const Ast& ast = f->Tree();
  const Node* root = &ast.nodes[ast.root];
  while (root->kind == NodeKind::Paren) root = &ast.Kid(*root, 0);
  const bool reference = root->kind == NodeKind::Ref || root->kind == NodeKind::Name ||
                         (root->kind == NodeKind::Binary && (root->op == Op::Range || root->op == Op::Intersect));
  if (!reference) return Value::Err(ErrorCode::Ref);
  ++tIndirectDepth;
  Evaluator inner(*cx.source);
  Value v = inner.EvaluateNode(ast, ast.root, cx.sheet, cx.row, cx.col);
  --tIndirectDepth;
  if (!v.IsRef()) return Value::Err(ErrorCode::Ref);
  return v;
}

// ADDRESS(row, column, [abs], [a1], [sheet]): the text of a cell's address; abs 1 "$A$1",
// 2 "A$1", 3 "$A1", 4 "A1" (in R1C1 style the relative parts in brackets).
Value Address(const EvalContext& cx, std::span<Value> args) {
  double row = 0, col = 0, abs = 1;
  bool a1 = true;
  std::string sheet;
  Value err;
  if (!IntegerArg(cx, args[0], row, err) || !IntegerArg(cx, args[1], col, err)) return err;
  if (args.size() > 2 && !args[2].IsMissing() && !IntegerArg(cx, args[2], abs, err)) return err;
  if (args.size() > 3 && !args[3].IsMissing() && !BoolArg(cx, args[3], a1, err)) return err;
  const bool hasSheet = args.size() > 4 && !args[4].IsMissing();
  if (hasSheet && !TextArg(cx, args[4], sheet, err)) return err;
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols || abs < 1 || abs > 4) return Value::Err(ErrorCode::Value);
  const bool absRow = abs == 1 || abs == 2, absCol = abs == 1 || abs == 3;
  const auto r = static_cast<std::int32_t>(row), c = static_cast<std::int32_t>(col);
  std::string text;
  if (a1) {
    text = CellAddress(r, c, absRow, absCol);
  } else {
    // Built by appending (a literal before a temporary string trips a false GCC warning).
    text = absRow ? "R" : "R[";
    text += std::to_string(r);
    if (!absRow) text += "]";
    text += absCol ? "C" : "C[";
    text += std::to_string(c);
    if (!absCol) text += "]";
  }
  if (hasSheet && !sheet.empty()) text = QuoteSheetName(sheet) + "!" + text;
  return Value(Variant(std::move(text)));
}

Value Areas(const EvalContext&, std::span<Value> args) {
  if (args[0].IsError()) return args[0];
  if (!args[0].IsRef()) return Value::Err(ErrorCode::Value);
  return Value(Variant(static_cast<double>(args[0].areas ? args[0].areas->size() : 1)));
}

// ROW and COLUMN: of a block of several rows (columns) the array of their numbers, which a
// cell shows the first of; of no argument the formula's own cell.
Value RowOrColumn(const EvalContext& cx, std::span<Value> args, bool row) {
  if (args.empty() || args[0].IsMissing()) return Value(Variant(static_cast<double>(row ? cx.row : cx.col)));
  if (args[0].IsError()) return args[0];
  if (!args[0].IsRef()) return Value::Err(ErrorCode::Value);
  const Area& a = args[0].area;
  const std::int32_t first = row ? a.row1 : a.col1, count = row ? a.Rows() : a.Cols();
  if (count == 1) return Value(Variant(static_cast<double>(first)));
  auto numbers = std::make_shared<Block>(row ? count : 1, row ? 1 : count);
  for (std::int32_t i = 0; i < count; ++i) numbers->Cells()[static_cast<std::size_t>(i)] = Variant(static_cast<double>(first + i));
  return Value::ArrayOf(std::move(numbers));
}

Value Row(const EvalContext& cx, std::span<Value> args) { return RowOrColumn(cx, args, true); }
Value Column(const EvalContext& cx, std::span<Value> args) { return RowOrColumn(cx, args, false); }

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

constexpr FunctionSpec kReference[] = {
    {"INDEX", 2, 4, Index, "asss", kReturnsRef},
    {"OFFSET", 3, 5, Offset, "xssss", kVolatile | kReturnsRef | kDynamicRef},
    {"INDIRECT", 1, 2, Indirect, "ss", kVolatile | kReturnsRef | kDynamicRef},
    {"ADDRESS", 2, 5, Address},
    {"AREAS", 1, 1, Areas, "R"},
    {"ROW", 0, 1, Row, "x"},
    {"COLUMN", 0, 1, Column, "x"},
    {"ROWS", 1, 1, Rows, "x"},
    {"COLUMNS", 1, 1, Columns, "x"},
    {"HYPERLINK", 1, 2, Hyperlink},
};

}  // namespace

std::span<const FunctionSpec> ReferenceFunctions() { return kReference; }

}  // namespace tf::formula

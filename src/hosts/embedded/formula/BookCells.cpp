/*
 * Serves the calculator's reads of cells, sheets, defined names and tables from the engine
 * workbook, and writes its results and spill sizes back into the sheets. Every sheet look-up walks
 * the id-to-sheet list that Refresh rebuilds in book order. Extents are cached per sheet and
 * dropped by Refresh and by the writes that can change them. The refersTo text of each defined
 * name is parsed once and kept in names_, keyed by that text.
 */
#include "hosts/embedded/formula/BookCells.h"

#include "base/Text.h"
#include "hosts/embedded/TableRef.h"

namespace tf::formula {

// The book's order is kept, since SheetSpan depends on it to tell which sheets lie between two
// others.
void BookCells::Refresh() {
  sheets_.clear();
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    embedded::Sheet& s = book_.SheetAt(i);
    sheets_.emplace_back(static_cast<int>(s.Id()), &s);
  }
  extents_.clear();
}

embedded::Sheet* BookCells::SheetOf(int id) const {
  for (const auto& [sid, sheet] : sheets_)
    if (sid == id) return sheet;
  return nullptr;
}

// An unknown sheet, a cell never stored (None) and a blank cell all read as the empty Variant.
Variant BookCells::CellValue(int sheet, std::int32_t row, std::int32_t col) const {
  const embedded::Sheet* s = SheetOf(sheet);
  if (!s) return Variant();
  const embedded::Cell& c = s->At(row, col);
  switch (c.kind) {
    case embedded::CellKind::None:
    case embedded::CellKind::Blank: return Variant();
    case embedded::CellKind::Number: return Variant(c.number);
    case embedded::CellKind::String: return Variant(s->TextOf(c));
    case embedded::CellKind::Boolean: return Variant(c.boolean);
    case embedded::CellKind::Error: return Variant::Error(c.error);
  }
  return Variant();
}

CellExtent BookCells::UsedExtent(int sheet) const {
  const auto cached = extents_.find(sheet);
  if (cached != extents_.end()) return cached->second;
  // A sheet that is not found caches the default extent too. Example: stored columns of lengths 3,
  // 7 and 2 give cols 3 and rows 7.
  CellExtent e;
  if (const embedded::Sheet* s = SheetOf(sheet)) {
    // The stored columns bound every cell that holds anything; that is all a range needs.
    e.cols = s->ColumnSlots();
    for (std::int32_t c = 1; c <= e.cols; ++c)
      e.rows = std::max(e.rows, static_cast<std::int32_t>(s->Column(c).size()));
  }
  extents_[sheet] = e;
  return e;
}

int BookCells::SheetId(std::string_view name) const {
  for (const auto& [sid, sheet] : sheets_)
    if (EqualsNoCase(sheet->Name(), name)) return sid;
  return -1;
}

const embedded::DefinedName* BookCells::FindName(std::string_view name, int sheet) const {
  const embedded::DefinedName* global = nullptr;
  for (const embedded::DefinedName& n : book_.names) {
    if (!EqualsNoCase(n.name, name)) continue;
    // A name scoped to the asking sheet wins at once; a global one (scopeSheet 0) is only a
    // fallback, a later global duplicate replaces an earlier one, and names scoped to other sheets
    // are skipped.
    if (n.scopeSheet != 0 && static_cast<int>(n.scopeSheet) == sheet) return &n;
    if (n.scopeSheet == 0) global = &n;
  }
  return global;
}

// The text is parsed as if it sat in A1, so its relative parts are offsets from A1; whatever Parse
// returns is cached under the text.
FormulaPtr BookCells::NameFormula(const embedded::DefinedName& name) const {
  const auto it = names_.find(name.refersTo);
  if (it != names_.end()) return it->second;
  ParseError error;
  FormulaPtr f = Formula::Parse(name.refersTo, 1, 1, error);
  names_[name.refersTo] = f;
  return f;
}

namespace {
const Node& Unwrapped(const Ast& ast) {
  const Node* node = &ast.nodes[ast.root];
  while (node->kind == NodeKind::Paren) node = &ast.Kid(*node, 0);
  return *node;
}
}  // namespace

std::optional<Area> BookCells::DefinedName(std::string_view name, int sheet) const {
  const embedded::DefinedName* n = FindName(name, sheet);
  if (!n) return std::nullopt;
  const FormulaPtr f = NameFormula(*n);
  if (!f) return std::nullopt;
  const Node& node = Unwrapped(f->Tree());
  // Only a name that is a single reference, possibly in parentheses, gives an area; a constant or
  // a calculation gives nullopt here.
  if (node.kind != NodeKind::Ref) return std::nullopt;
  // A name's references without a sheet belong to the sheet it is scoped to.
  const int scope = n->scopeSheet != 0 ? static_cast<int>(n->scopeSheet) : sheet;
  Area area;
  // The name is resolved with the same A1 anchor it was parsed with, so relative parts land where
  // they were written.
  if (!Evaluator::ResolveRef(*this, f->Tree().refs[node.a], scope, 1, 1, area)) return std::nullopt;
  return area;
}

std::optional<Variant> BookCells::DefinedConstant(std::string_view name, int sheet) const {
  const embedded::DefinedName* n = FindName(name, sheet);
  if (!n) return std::nullopt;
  const FormulaPtr f = NameFormula(*n);
  if (!f) return std::nullopt;
  const Ast& ast = f->Tree();
  const Node& node = Unwrapped(ast);
  switch (node.kind) {
    case NodeKind::Number: return Variant(ast.numbers[node.a]);
    case NodeKind::Text: return Variant(ast.texts[node.a]);
    case NodeKind::Bool: return Variant(node.a != 0);
    case NodeKind::Error: return Variant::Error(static_cast<ErrorCode>(node.a));
    // Only a number with a sign counts here: "=-5" is Neg over 5 and gives -5, "=+5" gives 5,
    // "=-A1" gives nullopt.
    case NodeKind::Unary: {
      const Node& inner = ast.Kid(node, 0);
      if (inner.kind != NodeKind::Number) return std::nullopt;
      return Variant(node.op == Op::Neg ? -ast.numbers[inner.a] : ast.numbers[inner.a]);
    }
    default: return std::nullopt;  // a formula: NameFormula
  }
}

std::shared_ptr<const Formula> BookCells::NameFormula(std::string_view name, int sheet, int& scopeSheet) const {
  scopeSheet = -1;
  const embedded::DefinedName* n = FindName(name, sheet);
  if (!n) return nullptr;
  if (n->scopeSheet != 0) scopeSheet = static_cast<int>(n->scopeSheet);
  return NameFormula(*n);
}

// Positions in book order decide, whichever id comes first. Example: ids 4, 7, 2 in that order:
// SheetSpan(2, 4) finds positions 2 and 0, swaps them and returns 4, 7, 2. An unlisted id gives an
// empty list.
std::vector<int> BookCells::SheetSpan(int first, int last) const {
  std::size_t a = sheets_.size(), b = sheets_.size();
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    if (sheets_[i].first == first) a = i;
    if (sheets_[i].first == last) b = i;
  }
  if (a == sheets_.size() || b == sheets_.size()) return {};
  if (a > b) std::swap(a, b);
  std::vector<int> ids;
  for (std::size_t i = a; i <= b; ++i) ids.push_back(sheets_[i].first);
  return ids;
}

bool BookCells::HasFormula(int sheet, std::int32_t row, std::int32_t col) const {
  const embedded::Sheet* s = SheetOf(sheet);
  return s != nullptr && s->At(row, col).HasFormula();
}

// False until SetCalculator is called; Find also finds cells inside a filled-down run.
bool BookCells::IsSubtotal(int sheet, std::int32_t row, std::int32_t col) const {
  if (calc_ == nullptr) return false;
  const Formula* f = calc_->Find(sheet, row, col);
  return f != nullptr && f->IsSubtotal();
}

CellSource::RowState BookCells::RowVisibility(int sheet, std::int32_t row) const {
  const embedded::Sheet* s = SheetOf(sheet);
  if (s == nullptr) return RowState::Visible;
  const embedded::RowInfo& info = s->Row(row);
  if (info.hidden) return RowState::Hidden;
  return info.filtered ? RowState::Filtered : RowState::Visible;
}

void BookCells::StoreResult(int sheet, std::int32_t row, std::int32_t col, const Variant& value) {
  embedded::Sheet* s = SheetOf(sheet);
  if (!s) return;
  // A result past the stored columns (a spill) widens the sheet's extent.
  const auto cached = extents_.find(sheet);
  // A write inside the cached extent keeps it valid; only one beyond its rows or columns drops it.
  if (cached != extents_.end() && (row > cached->second.rows || col > cached->second.cols)) extents_.erase(cached);
  s->SetFormulaResult(row, col, value);
}

}  // namespace tf::formula

namespace tf::formula {

void BookCells::ClearResult(int sheet, std::int32_t row, std::int32_t col) {
  embedded::Sheet* s = SheetOf(sheet);
  // A cell holding a formula is never cleared here.
  if (!s || s->At(row, col).HasFormula()) return;
  const embedded::StyleId style = s->At(row, col).style;
  // A cell the spill created goes entirely; a formatted one keeps its format.
  if (style == 0) s->ClearCell(row, col);
  else s->SetBlank(row, col, style);
  extents_.erase(sheet);
}

std::optional<Area> BookCells::SpillArea(int sheet, std::int32_t row, std::int32_t col) const {
  const embedded::Sheet* s = SheetOf(sheet);
  if (!s) return std::nullopt;
  auto it = s->formulas.find(embedded::CellPos{row, col});
  if (it == s->formulas.end() || !it->second.spill) return std::nullopt;
  const embedded::Area& a = it->second.arrayArea;
  return Area{sheet, a.row1, a.col1, a.row2, a.col2};
}

void BookCells::SpillChanged(int sheet, std::int32_t row, std::int32_t col, std::int32_t rows, std::int32_t cols) {
  embedded::Sheet* s = SheetOf(sheet);
  if (!s) return;
  auto it = s->formulas.find(embedded::CellPos{row, col});
  if (it == s->formulas.end()) return;
  // Example: 3 rows by 2 columns anchored at row 5, column 2 covers rows 5 to 7 and columns 2 to
  // 3.
  it->second.arrayArea = embedded::Area{row, col, row + rows - 1, col + cols - 1};
  extents_.erase(sheet);
}

bool BookCells::TableCells(const embedded::TableRef& ref, int sheet, std::int32_t row, std::int32_t col, Area& out,
                           ErrorCode& error) const {
  error = ErrorCode::Ref;
  for (const auto& [sid, s] : sheets_) {
    for (const embedded::Table& t : s->tables) {
      // Without a table name the reference means the table on the formula's own sheet that
      // contains its cell; with one, a table on any sheet named so, without case. The first match
      // decides, and a failing TableRefCells keeps its error.
      const bool hit = ref.table.empty() ? (sid == sheet && t.range.Contains(row, col)) : EqualsNoCase(t.name, ref.table);
      if (!hit) continue;
      embedded::Area cells;
      if (!embedded::TableRefCells(t, ref, row, cells, error)) return false;
      out = Area{sid, cells.row1, cells.col1, cells.row2, cells.col2};
      return true;
    }
  }
  return false;
}

}  // namespace tf::formula

/*
 * Parses the bracketed part of a structured reference into a TableRef and resolves a TableRef
 * against a table's range. TableBracketEnd finds the matching "]" and skips characters escaped by
 * "'". ReadTableSpecifiers reads either one bare specifier or a comma list of bracketed ones,
 * which may contain a column range. TableRefCells merges the item flags into one row block and
 * turns the column names into a column span. Row 0 stands for "none" throughout.
 */
#include "hosts/embedded/TableRef.h"

#include <algorithm>
#include <vector>

#include "base/Text.h"

namespace tf::embedded {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCaseAscii(std::string_view x, std::string_view y) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (Upper(x[i]) != Upper(y[i])) return false;
  }
  return true;
}

// A column name as written inside brackets: "'" escapes the next character ("Qty'[kg']").
std::string Unescaped(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A lone "'" at the very end is kept as itself.
    if (name[i] == '\'' && i + 1 < name.size()) ++i;
    out.push_back(name[i]);
  }
  return out;
}

// One specifier without its brackets: an item ("#Data") or a column name.
bool ReadSpecifier(std::string_view spec, TableRef& ref, std::vector<std::string>& columns) {
  while (!spec.empty() && spec.front() == ' ') spec.remove_prefix(1);
  while (!spec.empty() && spec.back() == ' ') spec.remove_suffix(1);
  // An empty or all-space specifier such as "[ ]" fails the whole reference.
  if (spec.empty()) return false;
  if (spec.front() == '#') {
    // Item names match in ASCII without regard to case, so "#all" also works. Any other word
    // starting with "#" is rejected.
    if (EqualsNoCaseAscii(spec, "#All")) ref.all = true;
    else if (EqualsNoCaseAscii(spec, "#Data")) ref.data = true;
    else if (EqualsNoCaseAscii(spec, "#Headers")) ref.headers = true;
    else if (EqualsNoCaseAscii(spec, "#Totals")) ref.totals = true;
    else if (EqualsNoCaseAscii(spec, "#This Row")) ref.thisRow = true;
    else return false;
    return true;
  }
  // The name is not checked against the table here; TableRefCells does that.
  columns.push_back(Unescaped(spec));
  return true;
}

}  // namespace

// Expects f[i] to be the opening "[". For "[[A],[B]]" with i = 0, the depth runs 1,2,1,2,1,0, and
// the result is 9, just past the last "]".
std::size_t TableBracketEnd(std::string_view f, std::size_t i) {
  int depth = 0;
  for (std::size_t j = i; j < f.size(); ++j) {
    if (f[j] == '\'') {
      ++j;
    } else if (f[j] == '[') {
      ++depth;
    } else if (f[j] == ']' && --depth == 0) {
      return j + 1;
    }
  }
  return std::string_view::npos;
}

bool ReadTableSpecifiers(std::string_view inside, TableRef& ref) {
  std::vector<std::string> columns;
  // "@" means the formula's own row. "[@]" on its own means that row across every column.
  if (!inside.empty() && inside.front() == '@') {  // "[@Amount]", "[@[Unit price]]"
    ref.thisRow = true;
    inside.remove_prefix(1);
    if (inside.empty()) return true;
  }
  // No items and no columns; TableRefCells reads this as the data rows.
  if (inside.empty()) return true;  // "Table1[]": the data rows
  // A bare specifier such as "Amount" or "#Totals".
  if (inside.front() != '[') {
    if (!ReadSpecifier(inside, ref, columns)) return false;
  } else {
    // A list of "[x]" and "[x]:[y]", separated by commas.
    std::size_t i = 0;
    bool range = false;
    while (i < inside.size()) {
      while (i < inside.size() && inside[i] == ' ') ++i;
      if (i >= inside.size()) break;
      if (inside[i] != '[') return false;
      const std::size_t end = TableBracketEnd(inside, i);
      if (end == std::string_view::npos) return false;
      const std::size_t before = columns.size();
      // The substring drops the "[" at i and the "]" just before end. For "[A]" at i = 0, end is 3
      // and "A" is passed.
      if (!ReadSpecifier(inside.substr(i + 1, end - i - 2), ref, columns)) return false;
      // "[x]:[y]" joins two columns, never an item.
      if (range && (columns.size() != before + 1 || before == 0)) return false;
      range = false;
      i = end;
      while (i < inside.size() && inside[i] == ' ') ++i;
      if (i < inside.size() && inside[i] == ':') {
        // The left side of ":" must have been a column.
        if (columns.size() == before) return false;
        range = true;
        ++i;
      } else if (i < inside.size() && inside[i] == ',') {
        ++i;
      } else if (i < inside.size()) {
        return false;
      }
    }
    // A list that ends in ":" has no right-hand column.
    if (range) return false;
  }
  // More than two columns cannot form one span. Two columns separated by "," give the same span as
  // "[A]:[B]".
  if (columns.size() > 2) return false;
  if (!columns.empty()) {
    ref.firstColumn = columns.front();
    ref.lastColumn = columns.back();
  }
  return true;
}

namespace {

// The position of a column in the table, from 0; -1 when it has none of that name.
std::int32_t ColumnPosition(const Table& table, const std::string& name) {
  for (std::size_t k = 0; k < table.columns.size(); ++k)
    if (EqualsNoCase(table.columns[k].name, name)) return static_cast<std::int32_t>(k);
  return -1;
}

}  // namespace

bool TableRefCells(const Table& t, const TableRef& ref, std::int32_t row, Area& out, ErrorCode& error) {
  const Area& r = t.range;
  // Header and totals rows are 0 when the table lacks them. For a range on rows 5..10 with both,
  // the header is 5, the totals row 10, and the data rows 6..9.
  const std::int32_t header = t.headerRow ? r.row1 : 0, totals = t.totalsRow ? r.row2 : 0;
  const std::int32_t first = r.row1 + (t.headerRow ? 1 : 0), last = r.row2 - (t.totalsRow ? 1 : 0);
  // #REF! is the default; only the "#This Row" check switches the error to #VALUE!.
  error = ErrorCode::Ref;
  // Rows: the items asked for, which make one block.
  std::int32_t row1 = 0, row2 = 0;
  // Widens one block over each item asked for. With the rows above, "#Headers" plus "#Data" gives
  // add(5,5), then add(6,9), so the block is 5..9.
  auto add = [&](std::int32_t a, std::int32_t b) {
    row1 = row1 == 0 ? a : std::min(row1, a);
    row2 = row2 == 0 ? b : std::max(row2, b);
  };
  if (ref.all) add(r.row1, r.row2);
  if (ref.headers) {
    if (header == 0) return false;
    add(header, header);
  }
  if (ref.totals) {
    if (totals == 0) return false;
    add(totals, totals);
  }
  // With no item, or only "#This Row" absent and no other item, the data rows are meant.
  if (ref.data || (!ref.all && !ref.headers && !ref.totals && !ref.thisRow)) {
    // A table with a header and totals row but no data rows has nothing to return here.
    if (last < first) return false;
    add(first, last);
  }
  if (ref.thisRow) {
    if (row < first || row > last) {
      error = ErrorCode::Value;
      return false;
    }
    add(row, row);
  }
  std::int32_t col1 = r.col1, col2 = r.col2;
  if (!ref.firstColumn.empty()) {
    // Names match without regard to case and are offset from the range's first column. "[C]:[A]"
    // gives the same span as "[A]:[C]".
    const std::int32_t firstCol = ColumnPosition(t, ref.firstColumn), lastCol = ColumnPosition(t, ref.lastColumn);
    if (firstCol < 0 || lastCol < 0 || firstCol >= r.ColCount() || lastCol >= r.ColCount()) return false;
    col1 = r.col1 + std::min(firstCol, lastCol);
    col2 = r.col1 + std::max(firstCol, lastCol);
  }
  if (row1 == 0) return false;
  out = Area{row1, col1, row2, col2};
  return true;
}

}  // namespace tf::embedded

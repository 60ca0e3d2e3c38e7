/*
 * Implements Range on top of a Worksheet: a Range is a shared sheet handle plus a list of Areas,
 * each checked to lie inside the sheet when the Range is built. Most reads look only at the first
 * area, while most writes and clears loop over every area. Style and HasFormula reads combine
 * per-area answers with Same and give nothing when the answers differ. Sheet() and FirstArea() go
 * through Parent, so using a Nothing range raises error 91. Union and Intersect build new Ranges
 * from the areas of two Ranges on the same sheet.
 */
#include "addin/host/Range.h"

#include <algorithm>

#include "addin/host/Border.h"
#include "addin/host/Font.h"
#include "addin/host/FormatConditions.h"
#include "addin/host/HostError.h"
#include "addin/host/Interior.h"
#include "addin/host/Workbook.h"

namespace tf::host {

namespace {
// The most cells a single block read may return (about 2.4 GB of values).
constexpr std::int64_t kMaxBlockCells = 50'000'000;

[[noreturn]] void Invalid(const char* what) {
  throw HostError(std::string("Application-defined or object-defined error: ") + what);
}

// Used by both constructors, so a Range holds only areas whose IsValid is true; an Offset, Resize
// or Cells call past the sheet's edge throws here.
Area Checked(const Area& a) {
  if (!a.IsValid()) Invalid("the range lies outside the sheet");
  return a;
}

// Guards only the block reads Values and Formulas; single-cell reads and all writes skip it.
void CheckBlockSize(const Area& a) {
  if (a.CellCount() > kMaxBlockCells) {
    throw HostError("The range " + RangeAddress(a.row1, a.col1, a.row2, a.col2) + " is too large to read at once");
  }
}

// Combines per-area results of a property: equal everywhere, or nothing.
template <class T>
std::optional<T> Same(const std::vector<std::optional<T>>& parts) {
  // An empty list or an empty first part gives nothing; parts are compared with ==, so for
  // Variants equality follows Variant's own operator.
  if (parts.empty() || !parts[0]) return std::nullopt;
  for (const auto& p : parts) {
    if (!p || !(*p == *parts[0])) return std::nullopt;
  }
  return parts[0];
}

// Whole rows print as 3:5, whole columns as B:D, a single cell as one reference, and anything else
// as two corners; an area that is both entire rows and entire columns falls to the corner form.
std::string AreaAddress(const Area& a, bool rowAbs, bool colAbs) {
  const std::string r = rowAbs ? "$" : "";
  const std::string c = colAbs ? "$" : "";
  if (a.IsEntireRows() && !a.IsEntireColumns()) {
    return r + std::to_string(a.row1) + ":" + r + std::to_string(a.row2);
  }
  if (a.IsEntireColumns() && !a.IsEntireRows()) {
    return c + ColumnLetters(a.col1) + ":" + c + ColumnLetters(a.col2);
  }
  if (a.row1 == a.row2 && a.col1 == a.col2) return CellAddress(a.row1, a.col1, rowAbs, colAbs);
  return CellAddress(a.row1, a.col1, rowAbs, colAbs) + ":" + CellAddress(a.row2, a.col2, rowAbs, colAbs);
}

// Merges intervals [first, last] and returns them from the last to the first, so that
// deleting them in that order keeps the positions of those not yet deleted.
std::vector<std::pair<std::int32_t, std::int32_t>> BottomUp(std::vector<std::pair<std::int32_t, std::int32_t>> spans) {
  // Sorting by first lets adjacent or overlapping spans merge in one pass: {(7,9),(2,3),(4,5)}
  // sorts to (2,3),(4,5),(7,9); since 4 <= 3+1, the first two merge into (2,5); since 7 > 5+1,
  // (7,9) stays apart; the result is (7,9),(2,5).
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<std::int32_t, std::int32_t>> merged;
  for (const auto& s : spans) {
    if (!merged.empty() && s.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, s.second);
    } else {
      merged.push_back(s);
    }
  }
  std::reverse(merged.begin(), merged.end());
  return merged;
}
}  // namespace

Range::Range(WorksheetPtr sheet, const Area& area) : sheet_(std::move(sheet)), areas_{Checked(area)} {}

Range::Range(WorksheetPtr sheet, std::vector<Area> areas) : sheet_(std::move(sheet)), areas_(std::move(areas)) {
  for (const Area& a : areas_) Checked(a);
}

const WorksheetPtr& Range::Parent() const {
  if (IsNothing()) throw HostError("Object variable not set (the range is Nothing)", 91);
  return sheet_;
}

Worksheet& Range::Sheet() const { return *Parent(); }

const Area& Range::FirstArea() const {
  // Called only for its throw on a Nothing range, before areas_.front() is reached.
  Parent();
  return areas_.front();
}

Range Range::AreaAt(std::int32_t index) const {
  // The index is 1-based: AreaAt(1) is areas_[0].
  if (index < 1 || index > AreaCount()) throw HostError("Subscript out of range: area " + std::to_string(index), 9);
  return Range(sheet_, areas_[index - 1]);
}

std::int64_t Range::Count() const {
  Parent();
  std::int64_t n = 0;
  for (const Area& a : areas_) n += a.CellCount();
  return n;
}

double Range::Left() const { return Sheet().ColumnLeft(FirstArea().col1); }
double Range::Top() const { return Sheet().RowTop(FirstArea().row1); }
// Width is the distance from the first column's left edge to the left edge of the column after the
// last; for example, columns B:C give ColumnLeft(4) - ColumnLeft(2).
double Range::Width() const {
  const Area& a = FirstArea();
  return Sheet().ColumnLeft(a.col2 + 1) - Sheet().ColumnLeft(a.col1);
}
double Range::Height() const {
  const Area& a = FirstArea();
  return Sheet().RowTop(a.row2 + 1) - Sheet().RowTop(a.row1);
}

// Areas are joined with commas. The external form passes [book]sheet through QuoteSheetName and
// adds "!" only when the quoted result does not already end in one.
std::string Range::Address(bool rowAbsolute, bool colAbsolute, bool external) const {
  std::string out;
  for (const Area& a : areas_) {
    if (!out.empty()) out += ",";
    out += AreaAddress(a, rowAbsolute, colAbsolute);
  }
  if (!external) return out;
  std::string prefix = "[";
  prefix += Sheet().Parent()->Name();
  prefix += ']';
  prefix += Sheet().Name();
  const std::string quoted = QuoteSheetName(prefix);
  return quoted + (quoted.back() == '!' ? "" : "!") + out;
}

// row and col are 1-based offsets from the first area's top-left cell, so Cells(1, 1) is that cell
// and Cells(0, 1) is the one above; the result only has to lie inside the sheet, not inside the
// range.
Range Range::Cells(std::int32_t row, std::int32_t col) const {
  const Area& a = FirstArea();
  return Range(sheet_, Area::Cell(a.row1 + row - 1, a.col1 + col - 1));
}

Range Range::Offset(std::int32_t rows, std::int32_t cols) const {
  const Area& a = FirstArea();
  // Keeps the first area's size and moves it; other areas are dropped.
  return Range(sheet_, Area{a.row1 + rows, a.col1 + cols, a.row2 + rows, a.col2 + cols});
}

Range Range::Resize(std::int32_t rows, std::int32_t cols) const {
  const Area& a = FirstArea();
  // Only the first area's top-left corner is kept, and a count below one throws before Checked
  // sees the area.
  if (rows < 1 || cols < 1) Invalid("Resize needs at least one row and one column");
  return Range(sheet_, Area{a.row1, a.col1, a.row1 + rows - 1, a.col1 + cols - 1});
}

Range Range::EntireRow() const {
  Parent();
  std::vector<Area> out;
  // Each area becomes its whole rows, so overlapping rows stay as separate areas and are not
  // merged.
  for (const Area& a : areas_) out.push_back(Area::Rows(a.row1, a.row2));
  return Range(sheet_, std::move(out));
}

Range Range::EntireColumn() const {
  Parent();
  std::vector<Area> out;
  for (const Area& a : areas_) out.push_back(Area::Columns(a.col1, a.col2));
  return Range(sheet_, std::move(out));
}

Range Range::RowAt(std::int32_t index) const {
  const Area& a = FirstArea();
  // RowAt and ColumnAt are 1-based within the first area and, like Cells, may pass its edge.
  return Range(sheet_, Area{a.row1 + index - 1, a.col1, a.row1 + index - 1, a.col2});
}

Range Range::ColumnAt(std::int32_t index) const {
  const Area& a = FirstArea();
  return Range(sheet_, Area{a.row1, a.col1 + index - 1, a.row2, a.col1 + index - 1});
}

Range Range::End(Direction direction) const {
  const Area& a = FirstArea();
  // End and CurrentRegion start from the first area's top-left cell only.
  const CellRef c = Sheet().End(a.row1, a.col1, direction);
  return Range(sheet_, Area::Cell(c.row, c.col));
}

Range Range::CurrentRegion() const {
  const Area& a = FirstArea();
  return Range(sheet_, Sheet().CurrentRegion(a.row1, a.col1));
}

Variant Range::Value() const {
  const Area& a = FirstArea();
  // Value reads just the top-left cell, without the size check that Values applies.
  Block b = Sheet().GetValues(Area::Cell(a.row1, a.col1));
  return b(1, 1);
}

Block Range::Values() const {
  const Area& a = FirstArea();
  CheckBlockSize(a);
  return Sheet().GetValues(a);
}

void Range::SetValue(const Variant& value) const {
  // A single value is written to every area, whereas SetValues writes only to the first area.
  for (const Area& a : areas_) Sheet().SetValue(a, value);
}

void Range::SetValues(const Block& values) const { Sheet().SetValues(FirstArea(), values); }

std::string Range::Formula() const {
  const Area& a = FirstArea();
  Block b = Sheet().GetFormulas(Area::Cell(a.row1, a.col1));
  return b(1, 1).Text();
}

Block Range::Formulas() const {
  const Area& a = FirstArea();
  CheckBlockSize(a);
  return Sheet().GetFormulas(a);
}

void Range::SetFormula(const std::string& formula) const {
  for (const Area& a : areas_) Sheet().SetFormula(a, formula);
}

void Range::SetFormulas(const Block& formulas) const { Sheet().SetFormulas(FirstArea(), formulas); }

std::string Range::Text() const {
  const Area& a = FirstArea();
  return Sheet().GetText(a.row1, a.col1);
}

std::optional<bool> Range::HasFormula() const {
  std::vector<std::optional<bool>> parts;
  for (const Area& a : areas_) parts.push_back(Sheet().HasFormula(a));
  return Same(parts);
}

void Range::ClearContents() const {
  for (const Area& a : areas_) Sheet().ClearContents(a);
}

void Range::ClearFormats() const {
  for (const Area& a : areas_) Sheet().ClearFormats(a);
}

void Range::Clear() const {
  for (const Area& a : areas_) Sheet().Clear(a);
}

std::optional<Variant> Range::Style(StyleProperty property, BorderIndex edge) const {
  std::vector<std::optional<Variant>> parts;
  for (const Area& a : areas_) parts.push_back(Sheet().GetStyle(a, property, edge));
  return Same(parts);
}

void Range::SetStyle(StyleProperty property, const Variant& value, BorderIndex edge) const {
  for (const Area& a : areas_) Sheet().SetStyle(a, property, value, edge);
}

std::optional<std::string> Range::NumberFormat() const {
  // Gives nothing when the areas differ; otherwise the Variant is read as text.
  auto v = Style(StyleProperty::NumberFormat);
  if (!v) return std::nullopt;
  return v->Text();
}

void Range::SetNumberFormat(const std::string& code) const { SetStyle(StyleProperty::NumberFormat, Variant(code)); }

// Each of these returns a wrapper holding a copy of this Range; the wrapper reaches the sheet only
// when one of its properties is used.
host::Font Range::Font() const { return host::Font(*this); }
host::Interior Range::Interior() const { return host::Interior(*this); }
Border Range::Borders(BorderIndex index) const { return Border(*this, index); }
host::FormatConditions Range::FormatConditions() const { return host::FormatConditions(*this); }

namespace {
std::optional<std::int32_t> AsInt(const std::optional<Variant>& v) {
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(v->Number());
}
std::optional<bool> AsBool(const std::optional<Variant>& v) {
  if (!v) return std::nullopt;
  return v->Bool();
}
}  // namespace

std::optional<std::int32_t> Range::HorizontalAlignment() const { return AsInt(Style(StyleProperty::HorizontalAlignment)); }
void Range::SetHorizontalAlignment(std::int32_t value) const { SetStyle(StyleProperty::HorizontalAlignment, Variant(value)); }
std::optional<std::int32_t> Range::VerticalAlignment() const { return AsInt(Style(StyleProperty::VerticalAlignment)); }
void Range::SetVerticalAlignment(std::int32_t value) const { SetStyle(StyleProperty::VerticalAlignment, Variant(value)); }
std::optional<bool> Range::WrapText() const { return AsBool(Style(StyleProperty::WrapText)); }
void Range::SetWrapText(bool on) const { SetStyle(StyleProperty::WrapText, Variant(on)); }

std::optional<double> Range::ColumnWidth() const {
  const Area& a = FirstArea();
  // Unlike Style, ColumnWidth and RowHeight look only at the first area, comparing each column (or
  // row) with the first one by exact equality.
  const double first = Sheet().ColumnWidth(a.col1);
  for (std::int32_t c = a.col1 + 1; c <= a.col2; ++c) {
    if (Sheet().ColumnWidth(c) != first) return std::nullopt;
  }
  return first;
}

void Range::SetColumnWidth(double width) const {
  for (const Area& a : areas_) Sheet().SetColumnWidth(a.col1, a.col2, width);
}

std::optional<double> Range::RowHeight() const {
  const Area& a = FirstArea();
  const double first = Sheet().RowHeight(a.row1);
  for (std::int32_t r = a.row1 + 1; r <= a.row2; ++r) {
    if (Sheet().RowHeight(r) != first) return std::nullopt;
  }
  return first;
}

void Range::SetRowHeight(double height) const {
  for (const Area& a : areas_) Sheet().SetRowHeight(a.row1, a.row2, height);
}

// Hidden is true only when every row (or column) of the first area is hidden, and an area of
// neither kind throws. Entire rows are tested first, so an area that is both is judged by its
// rows.
bool Range::Hidden() const {
  const Area& a = FirstArea();
  if (a.IsEntireRows()) {
    for (std::int32_t r = a.row1; r <= a.row2; ++r) {
      if (!Sheet().RowHidden(r)) return false;
    }
    return true;
  }
  if (a.IsEntireColumns()) {
    for (std::int32_t c = a.col1; c <= a.col2; ++c) {
      if (!Sheet().ColumnHidden(c)) return false;
    }
    return true;
  }
  throw HostError("Unable to get the Hidden property of the Range class: the range is not entire rows or columns");
}

void Range::SetHidden(bool hidden) const {
  // Each area is handled according to its own kind; an area that is not entire rows or columns
  // throws, after the areas before it have already been changed.
  for (const Area& a : areas_) {
    if (a.IsEntireRows()) {
      Sheet().SetRowsHidden(a.row1, a.row2, hidden);
    } else if (a.IsEntireColumns()) {
      Sheet().SetColumnsHidden(a.col1, a.col2, hidden);
    } else {
      throw HostError("Unable to set the Hidden property of the Range class: the range is not entire rows or columns");
    }
  }
}

void Range::AutoFitColumns() const {
  for (const Area& a : areas_) Sheet().AutoFitColumns(a);
}

void Range::AutoFitRows() const {
  for (const Area& a : areas_) Sheet().AutoFitRows(a);
}

void Range::Insert(Shift shift) const {
  Parent();
  if (areas_.size() == 1) {
    Sheet().Insert(areas_[0], shift);
    return;
  }
  // Several areas: the host inserts at each, from the bottom-right one back.
  std::vector<Area> order = areas_;
  // The sort puts the top row descending, then the left column descending; for example, areas at
  // A5, C2 and A2 are handled in the order A5, C2, A2.
  std::sort(order.begin(), order.end(),
            [](const Area& x, const Area& y) { return x.row1 != y.row1 ? x.row1 > y.row1 : x.col1 > y.col1; });
  for (const Area& a : order) Sheet().Insert(a, shift);
}

void Range::Delete(Shift shift) const {
  Parent();
  if (areas_.size() == 1) {
    Sheet().Delete(areas_[0], shift);
    return;
  }
  // When all areas are whole rows, or all are whole columns, their spans are merged and deleted
  // bottom-up through BottomUp; rows win when every area is both.
  const bool rows = std::all_of(areas_.begin(), areas_.end(), [](const Area& a) { return a.IsEntireRows(); });
  const bool cols = std::all_of(areas_.begin(), areas_.end(), [](const Area& a) { return a.IsEntireColumns(); });
  if (rows || cols) {
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    for (const Area& a : areas_) spans.emplace_back(rows ? a.row1 : a.col1, rows ? a.row2 : a.col2);
    for (const auto& s : BottomUp(spans)) {
      Sheet().Delete(rows ? Area::Rows(s.first, s.second) : Area::Columns(s.first, s.second), shift);
    }
    return;
  }
  // Mixed areas use the same bottom-right-first order as Insert, without merging.
  std::vector<Area> order = areas_;
  std::sort(order.begin(), order.end(),
            [](const Area& x, const Area& y) { return x.row1 != y.row1 ? x.row1 > y.row1 : x.col1 > y.col1; });
  for (const Area& a : order) Sheet().Delete(a, shift);
}

void Range::Sort(const SortSpec& spec) const { Sheet().Sort(FirstArea(), spec); }

void Range::Sort(const Range& key1, SortOrder order1, const Range& key2, SortOrder order2, const Range& key3,
                 SortOrder order3, SortHeader header) const {
  SortSpec spec;
  spec.header = header;
  // Nothing keys are skipped, so each later key moves up a place. Each key index is always its
  // range's Column(), and the spec keeps the default Rows orientation.
  const Range* keys[] = {&key1, &key2, &key3};
  const SortOrder orders[] = {order1, order2, order3};
  for (int i = 0; i < 3; ++i) {
    if (keys[i]->IsNothing()) continue;
    spec.keys.push_back(SortKey{keys[i]->Column(), orders[i]});
  }
  Sort(spec);
}

void Range::AutoFilter(std::int32_t field, const std::string& criteria1, FilterOperator op,
                       const std::string& criteria2) const {
  Area a = FirstArea();
  // A single cell filters the block of data around it, as the host does.
  if (a.row1 == a.row2 && a.col1 == a.col2) a = Sheet().CurrentRegion(a.row1, a.col1);
  Sheet().AutoFilter(a, field, criteria1, op, criteria2);
}

void Range::Merge(bool across) const {
  for (const Area& a : areas_) Sheet().Merge(a, across);
}

void Range::UnMerge() const {
  for (const Area& a : areas_) Sheet().UnMerge(a);
}

std::optional<bool> Range::MergeCells() const {
  const Area& a = FirstArea();
  auto m = Sheet().MergeArea(a.row1, a.col1);
  // The result is true when the first cell's merge area is exactly the first area, false when no
  // scanned cell is merged, and nothing (mixed) otherwise. Above a million cells the scan stops
  // after the first row, so a merged cell further down is not seen.
  if (m && *m == a) return true;
  bool any = false;
  for (std::int32_t r = a.row1; r <= a.row2 && !any; ++r) {
    for (std::int32_t c = a.col1; c <= a.col2 && !any; ++c) any = Sheet().MergeArea(r, c).has_value();
    if (a.CellCount() > 1'000'000) break;  // a huge block: the first rows decide
  }
  if (!any) return false;
  return std::nullopt;
}

Range Range::MergeArea() const {
  const Area& a = FirstArea();
  auto m = Sheet().MergeArea(a.row1, a.col1);
  // An unmerged first cell is its own merge area.
  return Range(sheet_, m ? *m : Area::Cell(a.row1, a.col1));
}

void Range::Select() const {
  const Area& a = FirstArea();
  // Selects every area, with the active cell at the first area's top-left.
  Sheet().SelectAreas(areas_, a.row1, a.col1);
}

void Range::Activate() const {
  const Area& a = FirstArea();
  // If the current selection already contains the target cell, only the active cell moves;
  // otherwise the selection becomes that one cell.
  for (const Area& s : Sheet().SelectionAreas()) {
    if (s.Contains(a.row1, a.col1)) {
      Sheet().SelectAreas(Sheet().SelectionAreas(), a.row1, a.col1);
      return;
    }
  }
  Sheet().SelectAreas({Area::Cell(a.row1, a.col1)}, a.row1, a.col1);
}

void Range::Copy(const Range& destination) const {
  // A multi-area source is refused. Only the destination's sheet and top-left cell are used, and
  // everything is pasted.
  if (areas_.size() > 1) throw HostError("That command cannot be used on multiple selections");
  const Area& d = destination.FirstArea();
  Sheet().CopyTo(FirstArea(), *destination.Parent(), d.row1, d.col1, PasteType::All);
}

void Range::PasteSpecial(const Range& source, PasteType what) const {
  if (source.IsNothing()) throw HostError("PasteSpecial method of Range class failed: nothing was copied");
  if (source.AreaCount() > 1) throw HostError("That command cannot be used on multiple selections");
  const Area& d = FirstArea();
  // The roles are swapped: source is copied into this range's sheet at this range's first top-left
  // cell, with the chosen PasteType.
  source.Sheet().CopyTo(source.FirstArea(), Sheet(), d.row1, d.col1, what);
}

Range Range::Find(const std::string& what, const FindOptions& options) const {
  const Area& a = FirstArea();
  auto hit = Sheet().Find(a, what, options);
  // When nothing is found, the result is an empty Range() rather than an error.
  if (!hit) return Range();
  return Range(sheet_, Area::Cell(hit->row, hit->col));
}

void Range::TextToColumns(const Range& destination, const TextToColumnsSpec& spec) const {
  const Area& a = FirstArea();
  // Without a destination, the output starts at the source's own top-left cell. A destination must
  // share this sheet handle, and only its top-left cell counts.
  if (destination.IsNothing()) {
    Sheet().TextToColumns(a, a.row1, a.col1, spec);
    return;
  }
  if (destination.Parent() != sheet_) throw HostError("The destination of text to columns must be on the same sheet");
  const Area& d = destination.FirstArea();
  Sheet().TextToColumns(a, d.row1, d.col1, spec);
}

bool Range::Replace(const std::string& what, const std::string& replacement, LookAt lookAt, bool matchCase) const {
  bool any = false;
  // Replace sits before ||, so it is called on every area even after an earlier hit.
  for (const Area& a : areas_) any = Sheet().Replace(a, what, replacement, lookAt, matchCase) || any;
  return any;
}

Range Range::SpecialCells(SpecialCellType type, std::int32_t valueTypes) const {
  std::vector<Area> found;
  for (const Area& a : areas_) {
    std::vector<Area> part;
    // With several areas, an area the host refuses is skipped, while a single area rethrows its
    // own error. If no cells are found anywhere, the host's "No cells were found." error is
    // raised.
    try {
      part = Sheet().SpecialCells(a, type, valueTypes);
    } catch (const HostError&) {
      if (areas_.size() == 1) throw;
    }
    found.insert(found.end(), part.begin(), part.end());
  }
  if (found.empty()) throw HostError("No cells were found.");
  return Range(sheet_, std::move(found));
}

std::optional<std::string> Range::CommentText() const {
  const Area& a = FirstArea();
  // Reads the comment of the top-left cell only and gives nothing when that cell has none.
  auto c = Sheet().GetComment(a.row1, a.col1);
  if (!c) return std::nullopt;
  return c->text;
}

void Range::AddComment(const std::string& text) const {
  const Area& a = FirstArea();
  Sheet().SetComment(a.row1, a.col1, text);
}

void Range::ClearComments() const {
  for (const Area& a : areas_) Sheet().DeleteComments(a);
}

void Range::AddHyperlink(const std::string& address, const std::string& subAddress, const std::string& screenTip,
                         const std::string& textToDisplay) const {
  // The link covers the whole first area; later areas get no link.
  HyperlinkInfo link;
  link.area = FirstArea();
  link.address = address;
  link.subAddress = subAddress;
  link.screenTip = screenTip;
  link.textToDisplay = textToDisplay;
  Sheet().AddHyperlink(link.area, link);
}

Range Union(const Range& a, const Range& b) {
  // If either side is Nothing, the other is returned unchanged. An area of b lying wholly inside
  // an area already kept is dropped, but partial overlaps stay as separate areas.
  if (a.IsNothing()) return b;
  if (b.IsNothing()) return a;
  if (a.Parent() != b.Parent()) throw HostError("Method 'Union' failed: the ranges are on different sheets");
  std::vector<Area> areas = a.Areas();
  for (const Area& x : b.Areas()) {
    const bool covered = std::any_of(areas.begin(), areas.end(), [&](const Area& y) { return y.Contains(x); });
    if (!covered) areas.push_back(x);
  }
  return Range(a.Parent(), std::move(areas));
}

Range Intersect(const Range& a, const Range& b) {
  // A Nothing side or different sheets give Nothing rather than an error. Every overlapping pair
  // of areas adds its overlap, so the result can repeat cells.
  if (a.IsNothing() || b.IsNothing() || a.Parent() != b.Parent()) return Range();
  std::vector<Area> areas;
  for (const Area& x : a.Areas()) {
    for (const Area& y : b.Areas()) {
      if (x.Intersects(y)) areas.push_back(x.Intersect(y));
    }
  }
  if (areas.empty()) return Range();
  return Range(a.Parent(), std::move(areas));
}

}  // namespace tf::host

#include "hosts/embedded/EmbeddedWorksheet.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <unordered_map>

#include "addin/host/HostError.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "hosts/embedded/AreaBuilder.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellCopier.h"
#include "hosts/embedded/CellShifter.h"
#include "hosts/embedded/CellText.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWorkbook.h"
#include "hosts/embedded/FilterCriteria.h"
#include "hosts/embedded/FormulaService.h"
#include "hosts/embedded/PasswordHash.h"
#include "hosts/embedded/RangeSorter.h"
#include "hosts/embedded/StyleAccess.h"
#include "hosts/embedded/TextMetrics.h"
#include "hosts/embedded/TypedInput.h"

namespace tf::embedded {

using host::Area;
using host::HostError;
using host::StyleProperty;

namespace {
// Writing a value to every cell of a block stores every cell; beyond this many (800 MB of
// records) the host would run out of resources, so the write is refused before anything changes.
constexpr std::int64_t kMaxCellsWritten = 50'000'000;

void RequireWritableSize(const Area& area, const char* what) {
  if (area.CellCount() > kMaxCellsWritten) {
    throw HostError(std::string("Not enough resources to ") + what + " in " +
                    RangeAddress(area.row1, area.col1, area.row2, area.col2) + ": the range is too large");
  }
}
}  // namespace

// ---- Writing values as the host enters them -------------------------------------------------

class EmbeddedWorksheet::Writer {
 public:
  explicit Writer(Sheet& sheet) : s_(sheet), book_(sheet.Parent()) {}

  // A formula text checked by the formula service (or kept as it is without one); throws
  // HostError for a text the service refuses.
  std::string CheckFormula(std::string_view text) {
    FormulaService* service = book_.Formulas();
    if (!service) return std::string(text);
    FormulaCheck check = service->Check(text, s_.Id());
    if (!check.ok) {
      throw HostError("The formula " + std::string(text) + " contains an error: " + check.message);
    }
    return check.text;
  }

  // True when a value written to the cell would be entered as a formula.
  bool IsFormulaInput(std::int32_t row, std::int32_t col, const Variant& v) const {
    if (!v.IsString() || v.Text().size() < 2 || v.Text()[0] != '=') return false;
    return !book_.styles.IsTextStyle(s_.EffectiveStyle(row, col));
  }

  void Write(std::int32_t row, std::int32_t col, const Variant& v, const std::string* formula) {
    const embedded::Cell& current = s_.At(row, col);
    if (v.IsEmpty() && current.kind == CellKind::None) return;
    const StyleId style = current.Exists() ? current.style : s_.EffectiveStyle(row, col);
    if (current.HasFormula()) s_.RemoveFormula(row, col);
    switch (v.Type()) {
      case VarType::Empty: Store(row, col, style != 0 ? embedded::Cell::Blank(style) : embedded::Cell()); return;
      case VarType::Double:
      case VarType::Currency: Store(row, col, embedded::Cell::Number(v.Number(), style)); return;
      case VarType::Date: Store(row, col, embedded::Cell::Number(Serial(v.Number()), DateStyle(style, "m/d/yyyy"))); return;
      case VarType::Boolean: Store(row, col, embedded::Cell::Boolean(v.Bool(), style)); return;
      case VarType::Error: Store(row, col, embedded::Cell::Error(v.Error(), style)); return;
      case VarType::String: break;
    }
    if (book_.styles.IsTextStyle(style)) {
      Store(row, col, embedded::Cell::String(book_.strings.Intern(v.Text()), style));
      return;
    }
    const TypedValue t = ParseTypedInput(v.Text());
    switch (t.kind) {
      case TypedValue::Kind::Empty: Store(row, col, style != 0 ? embedded::Cell::Blank(style) : embedded::Cell()); return;
      case TypedValue::Kind::Text: Store(row, col, embedded::Cell::String(book_.strings.Intern(t.text), style)); return;
      case TypedValue::Kind::Number: {
        const bool general = book_.styles.Get(style).numberFormat == 0;
        Store(row, col, embedded::Cell::Number(t.number, general && !t.impliedFormat.empty() ? WithFormat(style, t.impliedFormat) : style));
        return;
      }
      case TypedValue::Kind::Date: Store(row, col, embedded::Cell::Number(Serial(t.number), DateStyle(style, t.impliedFormat))); return;
      case TypedValue::Kind::Boolean: Store(row, col, embedded::Cell::Boolean(t.boolean, style)); return;
      case TypedValue::Kind::Error: Store(row, col, embedded::Cell::Error(t.error, style)); return;
      case TypedValue::Kind::Formula:
        SetFormulaCell(row, col, formula ? *formula : CheckFormula(t.text), style);
        return;
    }
  }

  void SetFormulaCell(std::int32_t row, std::int32_t col, const std::string& text, StyleId style) {
    Store(row, col, embedded::Cell::Blank(style));
    s_.SetFormula(row, col, text, false);
  }

  void SetFormulaCell(std::int32_t row, std::int32_t col, const std::string& text) {
    const embedded::Cell& current = s_.At(row, col);
    SetFormulaCell(row, col, text, current.Exists() ? current.style : s_.EffectiveStyle(row, col));
  }

 private:
  void Store(std::int32_t row, std::int32_t col, const embedded::Cell& cell) { s_.Slot(row, col) = cell; }

  double Serial(double serial) const { return book_.date1904 ? serial - kDate1904Offset : serial; }

  StyleId WithFormat(StyleId base, std::string_view code) {
    const std::uint32_t format = book_.styles.InternFormat(code);
    const std::uint64_t key = (static_cast<std::uint64_t>(base) << 32) | format;
    auto it = derived_.find(key);
    if (it != derived_.end()) return it->second;
    CellStyle st = book_.styles.Get(base);
    st.numberFormat = format;
    const StyleId id = book_.styles.Intern(st);
    derived_.emplace(key, id);
    return id;
  }

  // A date keeps a date format the cell already has, else takes the given one.
  StyleId DateStyle(StyleId base, std::string_view code) {
    if (book_.styles.IsDateStyle(base)) return base;
    return WithFormat(base, code);
  }

  Sheet& s_;
  tf::embedded::Book& book_;
  std::unordered_map<std::uint64_t, StyleId> derived_;
};

// ---- Identity --------------------------------------------------------------------------------

EmbeddedWorksheet::EmbeddedWorksheet(std::weak_ptr<EmbeddedWorkbook> book, Sheet* sheet)
    : book_(std::move(book)), sheet_(sheet) {}

std::shared_ptr<EmbeddedWorkbook> EmbeddedWorksheet::Owner() const {
  auto book = book_.lock();
  if (!book || !sheet_ || !book->Exists()) {
    throw HostError("Object required: the worksheet has been deleted or its workbook closed", HostError::kObjectRequired);
  }
  return book;
}

Sheet& EmbeddedWorksheet::Model() const {
  Owner();
  return *sheet_;
}

bool EmbeddedWorksheet::Exists() const {
  auto book = book_.lock();
  return book && sheet_ && book->Exists();
}

std::string EmbeddedWorksheet::Name() const { return Model().Name(); }

std::int32_t EmbeddedWorksheet::Index() const { return Model().Parent().IndexOf(Model()) + 1; }

host::WorkbookPtr EmbeddedWorksheet::Parent() const { return Owner(); }

void EmbeddedWorksheet::RequireStructureEditable(const char* what) const {
  if (Model().Parent().protection.structure) {
    throw HostError(std::string("Unable to ") + what + ": the workbook's structure is protected");
  }
}

void EmbeddedWorksheet::RequireEditable(const Area& area, const char* what) const {
  const Sheet& s = Model();
  if (!s.protection.contents) return;
  // Only locked cells are protected; an area of unlocked cells may change.
  const StylePool& pool = s.Parent().styles;
  const std::int32_t lastRow = std::min(area.row2, std::max(s.RowSlots(), 1) + 1);
  const std::int32_t lastCol = std::min(area.col2, std::max(s.ColumnSlots(), s.ColSlots()) + 1);
  for (std::int32_t c = area.col1; c <= lastCol; ++c) {
    std::int32_t rows = lastRow;
    if (c <= s.ColumnSlots()) rows = std::min(area.row2, std::max(lastRow, static_cast<std::int32_t>(s.Column(c).size()) + 1));
    for (std::int32_t r = area.row1; r <= rows; ++r) {
      if (pool.Get(s.EffectiveStyle(r, c)).locked) {
        throw HostError(std::string("Unable to ") + what + ": the cell " + CellAddress(r, c) + " is on a protected sheet (" +
                        s.Name() + ")");
      }
    }
  }
}

void EmbeddedWorksheet::Changed(const Area& area) {
  Sheet& s = Model();
  s.Parent().saved = false;
  if (FormulaService* service = s.Parent().Formulas()) service->CellsChanged(s.Id(), area);
}

void EmbeddedWorksheet::SetName(const std::string& name) {
  Sheet& s = Model();
  if (s.Name() == name) return;
  RequireStructureEditable("rename the sheet");
  const std::string problem = s.Parent().CheckSheetName(name, &s);
  if (!problem.empty()) throw HostError(problem);
  const std::string old = s.Name();
  s.SetName(name);
  s.Parent().saved = false;
  if (FormulaService* service = s.Parent().Formulas()) service->SheetRenamed(s.Id(), old, name);
}

host::SheetVisibility EmbeddedWorksheet::Visible() const {
  return static_cast<host::SheetVisibility>(static_cast<int>(Model().visibility));
}

bool EmbeddedWorksheet::ProtectContents() const { return Model().protection.contents; }

std::string EmbeddedWorksheet::PageText(int part) const {
  const PageSetup& p = Model().page;
  switch (part) {
    case 0: return p.leftHeader;
    case 1: return p.centerHeader;
    case 2: return p.rightHeader;
    case 3: return p.leftFooter;
    case 4: return p.centerFooter;
    case 5: return p.rightFooter;
    default: throw HostError("Not a page header or footer part: " + std::to_string(part));
  }
}

void EmbeddedWorksheet::SetPageText(int part, const std::string& text) {
  PageSetup& p = Model().page;
  std::string* slots[] = {&p.leftHeader, &p.centerHeader, &p.rightHeader, &p.leftFooter, &p.centerFooter, &p.rightFooter};
  if (part < 0 || part > 5) throw HostError("Not a page header or footer part: " + std::to_string(part));
  *slots[part] = text;
  Model().Parent().saved = false;
}

bool EmbeddedWorksheet::DisplayPageBreaks() const { return Model().view.showPageBreaks; }
void EmbeddedWorksheet::SetDisplayPageBreaks(bool on) { Model().view.showPageBreaks = on; }

Area EmbeddedWorksheet::UsedArea() const { return Model().UsedArea(); }

// ---- Values and formulas ---------------------------------------------------------------------

Block EmbeddedWorksheet::GetValues(const Area& area) const {
  const Sheet& s = Model();
  RequireWritableSize(area, "read the values");
  Block block(area.RowCount(), area.ColCount());
  auto& cells = block.Cells();
  // Row by row, as the block is laid out: each column is read in order beside the others.
  struct Source {
    const embedded::Cell* data;
    std::int32_t size;
  };
  std::vector<Source> sources;
  std::int32_t lastRow = area.row1 - 1;
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    const auto& v = s.Column(c);
    sources.push_back({v.data(), static_cast<std::int32_t>(v.size())});
    lastRow = std::max(lastRow, std::min(area.row2, static_cast<std::int32_t>(v.size())));
  }
  // The value of a cell as Sheet::ValueOf makes it, written straight into the block.
  const StylePool& styles = s.Parent().styles;
  const StringPool& strings = s.Parent().strings;
  const double dateOffset = s.Parent().date1904 ? kDate1904Offset : 0.0;
  // Texts are looked up at random in the pool: their entries are prefetched two strides of
  // rows ahead and their bytes one stride ahead, so that the misses overlap.
  constexpr std::int32_t kAhead = 4;
  const auto prefetch = [&](std::int32_t row, bool bytes) {
    if (row > lastRow) return;
    for (const Source& src : sources) {
      if (row > src.size) continue;
      const embedded::Cell& cell = src.data[row - 1];
      if (cell.kind != CellKind::String) continue;
      if (bytes) strings.PrefetchText(cell.string);
      else strings.PrefetchEntry(cell.string);
    }
  };
  std::size_t i = 0;
  for (std::int32_t r = area.row1; r <= lastRow; ++r) {
    prefetch(r + 2 * kAhead, false);
    prefetch(r + kAhead, true);
    for (const Source& src : sources) {
      if (r <= src.size) {
        const embedded::Cell& cell = src.data[r - 1];
        // The block's cells are fresh Empty values: build each value in place rather than
        // assigning a temporary (a text would be copied twice).
        Variant* out = &cells[i];
        switch (cell.kind) {
          case CellKind::Number:
            std::destroy_at(out);
            if (styles.IsDateStyle(cell.style)) std::construct_at(out, Variant::Date(cell.number + dateOffset));
            else std::construct_at(out, cell.number);
            break;
          case CellKind::String:
            std::destroy_at(out);
            std::construct_at(out, strings.Get(cell.string));
            break;
          case CellKind::Boolean: *out = Variant(cell.boolean); break;
          case CellKind::Error: *out = Variant::Error(cell.error); break;
          default: break;
        }
      }
      ++i;
    }
  }
  return block;
}

void EmbeddedWorksheet::SetValues(const Area& area, const Block& values) {
  Sheet& s = Model();
  RequireEditable(area, "change the cells");
  RequireWritableSize(area, "write the values");
  if (values.IsEmpty()) throw HostError("There are no values to write to the range");
  const bool oneRow = values.Rows() == 1, oneCol = values.Cols() == 1;
  const bool exact = values.Rows() == area.RowCount() && values.Cols() == area.ColCount();
  static const Variant kNA = Variant::Error(ErrorCode::NA);
  const auto pick = [&](std::int32_t r, std::int32_t c) -> const Variant& {
    std::int32_t i = r - area.row1 + 1, j = c - area.col1 + 1;
    if (oneRow) i = 1;
    if (oneCol) j = 1;
    if (i > values.Rows() || j > values.Cols()) return kNA;
    return values(i, j);
  };
  Writer w(s);
  // Formulas are checked first, so that a bad one leaves every cell as it was.
  std::unordered_map<std::uint64_t, std::string> formulas;
  for (std::int32_t r = area.row1; r <= area.row2; ++r) {
    for (std::int32_t c = area.col1; c <= area.col2; ++c) {
      const Variant& v = pick(r, c);
      if (v.IsString() && w.IsFormulaInput(r, c, v)) {
        formulas.emplace((static_cast<std::uint64_t>(r) << 32) | static_cast<std::uint32_t>(c), w.CheckFormula(v.Text()));
      }
    }
  }
  // Size each column once to its last written value, so it grows without slack.
  s.MutableColumn(area.col2);
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    std::int32_t last = 0;
    for (std::int32_t r = area.row2; r >= area.row1; --r) {
      if (!pick(r, c).IsEmpty()) {
        last = r;
        break;
      }
    }
    auto& column = s.MutableColumn(c);
    if (static_cast<std::int32_t>(column.size()) < last) column.resize(last);
  }
  // Row by row, as the block is laid out. The string index is large and looked up at random,
  // so the texts of a row some rows ahead are prefetched: their cache misses overlap.
  constexpr std::int32_t kAhead = 8;
  const StringPool& strings = s.Parent().strings;
  for (std::int32_t r = area.row1; r <= area.row2; ++r) {
    const Variant* row = exact ? &values.Cells()[static_cast<std::size_t>(r - area.row1) * values.Cols()] : nullptr;
    if (exact && r + kAhead <= area.row2) {
      const Variant* ahead = row + static_cast<std::size_t>(kAhead) * values.Cols();
      for (std::int32_t j = 0; j < values.Cols(); ++j) {
        if (ahead[j].IsString()) strings.Prefetch(ahead[j].Text());
      }
    }
    for (std::int32_t c = area.col1; c <= area.col2; ++c) {
      const Variant& v = row ? row[c - area.col1] : pick(r, c);
      const std::string* formula = nullptr;
      if (!formulas.empty() && v.IsString()) {
        auto it = formulas.find((static_cast<std::uint64_t>(r) << 32) | static_cast<std::uint32_t>(c));
        if (it != formulas.end()) formula = &it->second;
      }
      w.Write(r, c, v, formula);
    }
  }
  Changed(area);
}

void EmbeddedWorksheet::SetValue(const Area& area, const Variant& value) {
  Sheet& s = Model();
  Writer probe(s);
  if (probe.IsFormulaInput(area.row1, area.col1, value)) {
    SetFormula(area, value.Text());
    return;
  }
  RequireEditable(area, "change the cells");
  if (!value.IsEmpty()) RequireWritableSize(area, "write the value");
  Writer w(s);
  s.MutableColumn(area.col2);
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    std::int32_t last = area.row2;
    if (value.IsEmpty()) last = std::min(area.row2, static_cast<std::int32_t>(s.Column(c).size()));
    auto& column = s.MutableColumn(c);
    if (!value.IsEmpty() && static_cast<std::int32_t>(column.size()) < last) column.resize(last);
    for (std::int32_t r = area.row1; r <= last; ++r) w.Write(r, c, value, nullptr);
  }
  Changed(area);
}

Block EmbeddedWorksheet::GetFormulas(const Area& area) const {
  const Sheet& s = Model();
  RequireWritableSize(area, "read the formulas");
  const StylePool& styles = s.Parent().styles;
  Block block(area.RowCount(), area.ColCount());
  for (Variant& v : block.Cells()) v = Variant(std::string());
  const std::size_t cols = static_cast<std::size_t>(area.ColCount());
  auto& cells = block.Cells();
  for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
    const auto& v = s.Column(c);
    const std::int32_t last = std::min(area.row2, static_cast<std::int32_t>(v.size()));
    for (std::int32_t r = area.row1; r <= last; ++r) {
      const embedded::Cell& cell = v[r - 1];
      Variant& out = cells[static_cast<std::size_t>(r - area.row1) * cols + static_cast<std::size_t>(c - area.col1)];
      if (cell.HasFormula()) {
        if (const Formula* f = s.FindFormula(r, c)) out = Variant(f->text);
      } else if (cell.HasValue()) {
        out = Variant(ConstantFormulaText(s.ValueOf(cell), styles.NumberFormatOf(cell.style)));
      }
    }
  }
  return block;
}

void EmbeddedWorksheet::SetFormulas(const Area& area, const Block& formulas) {
  // The host enters an array of formula texts exactly as an array of values.
  SetValues(area, formulas);
}

void EmbeddedWorksheet::SetFormula(const Area& area, const std::string& formula) {
  if (formula.size() < 2 || formula[0] != '=') {
    SetValue(area, Variant(formula));
    return;
  }
  Sheet& s = Model();
  RequireEditable(area, "change the cells");
  RequireWritableSize(area, "write the formula");
  Writer w(s);
  const std::string text = w.CheckFormula(formula);
  FormulaService* service = s.Parent().Formulas();
  s.MutableColumn(area.col2);
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    auto& column = s.MutableColumn(c);
    if (static_cast<std::int32_t>(column.size()) < area.row2) column.resize(area.row2);
    for (std::int32_t r = area.row1; r <= area.row2; ++r) {
      const bool first = r == area.row1 && c == area.col1;
      w.SetFormulaCell(r, c, first || !service ? text : service->Translate(text, r - area.row1, c - area.col1));
    }
  }
  Changed(area);
}

std::string EmbeddedWorksheet::GetText(std::int32_t row, std::int32_t col) const {
  const Sheet& s = Model();
  return DisplayText(s.Value(row, col), s.Parent().styles.NumberFormatOf(s.EffectiveStyle(row, col)));
}

std::optional<bool> EmbeddedWorksheet::HasFormula(const Area& area) const {
  const Sheet& s = Model();
  std::int64_t count = 0;
  for (auto it = s.formulas.lower_bound(CellPos{area.row1, 1}); it != s.formulas.end() && it->first.row <= area.row2; ++it) {
    if (it->first.col >= area.col1 && it->first.col <= area.col2) ++count;
  }
  if (count == 0) return false;
  if (count == area.CellCount()) return true;
  return std::nullopt;
}

// ---- Formats ---------------------------------------------------------------------------------

namespace {

// The distinct effective styles of an area. Rows below everything stored and columns right of
// it all look alike, so one of each stands for the rest: an entire column costs its stored rows.
std::vector<StyleId> DistinctStyles(const Sheet& s, const Area& a) {
  const StylePool& pool = s.Parent().styles;
  std::vector<std::uint8_t> seen(pool.Size(), 0);
  std::vector<StyleId> out;
  std::int32_t maxRow = s.RowSlots();
  for (std::int32_t c = a.col1; c <= std::min(a.col2, s.ColumnSlots()); ++c) {
    maxRow = std::max(maxRow, static_cast<std::int32_t>(s.Column(c).size()));
  }
  const std::int32_t maxCol = std::max(s.ColumnSlots(), s.ColSlots());
  const std::int32_t rEnd = std::min(a.row2, maxRow);
  const std::int32_t cEnd = std::min(a.col2, maxCol);
  const auto visit = [&](std::int32_t r, std::int32_t c) {
    const StyleId id = s.EffectiveStyle(r, c);
    if (!seen[id]) {
      seen[id] = 1;
      out.push_back(id);
    }
  };
  const auto column = [&](std::int32_t c) {
    for (std::int32_t r = a.row1; r <= rEnd; ++r) visit(r, c);
    if (a.row2 > rEnd) visit(std::max(rEnd + 1, a.row1), c);
  };
  for (std::int32_t c = a.col1; c <= cEnd; ++c) column(c);
  if (a.col2 > cEnd) column(std::max(cEnd + 1, a.col1));
  return out;
}

bool SameValue(const Variant& a, const Variant& b) {
  if (a.IsNumber() && b.IsNumber()) return a.Number() == b.Number();
  return a == b;
}

// The sides of cell (r, c) that a border setting with `edge` over `a` reaches.
std::uint8_t SidesOf(const Area& a, std::int32_t r, std::int32_t c, host::BorderIndex edge) {
  using BI = host::BorderIndex;
  constexpr std::uint8_t L = 1, R = 2, T = 4, B = 8, D = 16;
  switch (edge) {
    case BI::All: return L | R | T | B;
    case BI::EdgeLeft: return c == a.col1 ? L : 0;
    case BI::EdgeRight: return c == a.col2 ? R : 0;
    case BI::EdgeTop: return r == a.row1 ? T : 0;
    case BI::EdgeBottom: return r == a.row2 ? B : 0;
    case BI::InsideVertical: return static_cast<std::uint8_t>((c > a.col1 ? L : 0) | (c < a.col2 ? R : 0));
    case BI::InsideHorizontal: return static_cast<std::uint8_t>((r > a.row1 ? T : 0) | (r < a.row2 ? B : 0));
    case BI::DiagonalDown:
    case BI::DiagonalUp: return D;
  }
  return 0;
}

}  // namespace

std::optional<Variant> EmbeddedWorksheet::GetStyle(const Area& area, StyleProperty property, host::BorderIndex edge) const {
  const Sheet& s = Model();
  const StylePool& pool = s.Parent().styles;
  std::optional<Variant> result;
  bool first = true;
  const auto take = [&](const Variant& v) {
    if (first) {
      result = v;
      first = false;
      return true;
    }
    if (!result || !SameValue(*result, v)) {
      result.reset();
      return false;
    }
    return true;
  };
  if (!IsBorderProperty(property)) {
    for (StyleId id : DistinctStyles(s, area)) {
      if (!take(ReadStyleProperty(pool.Get(id), pool, property))) return std::nullopt;
    }
    return result;
  }
  using BI = host::BorderIndex;
  struct Part {
    Area area;
    BorderSide side;
  };
  std::vector<Part> parts;
  const Area& a = area;
  switch (edge) {
    case BI::EdgeLeft: parts.push_back({{a.row1, a.col1, a.row2, a.col1}, BorderSide::Left}); break;
    case BI::EdgeRight: parts.push_back({{a.row1, a.col2, a.row2, a.col2}, BorderSide::Right}); break;
    case BI::EdgeTop: parts.push_back({{a.row1, a.col1, a.row1, a.col2}, BorderSide::Top}); break;
    case BI::EdgeBottom: parts.push_back({{a.row2, a.col1, a.row2, a.col2}, BorderSide::Bottom}); break;
    case BI::InsideVertical:
      if (a.col2 > a.col1) parts.push_back({{a.row1, a.col1, a.row2, a.col2 - 1}, BorderSide::Right});
      break;
    case BI::InsideHorizontal:
      if (a.row2 > a.row1) parts.push_back({{a.row1, a.col1, a.row2 - 1, a.col2}, BorderSide::Bottom});
      break;
    case BI::DiagonalDown:
    case BI::DiagonalUp: parts.push_back({a, BorderSide::Diagonal}); break;
    case BI::All:
      for (BorderSide side : {BorderSide::Left, BorderSide::Right, BorderSide::Top, BorderSide::Bottom}) parts.push_back({a, side});
      break;
  }
  if (parts.empty()) return ReadBorderProperty(BorderLine{}, property);
  for (const Part& p : parts) {
    for (StyleId id : DistinctStyles(s, p.area)) {
      const Borders& b = pool.Get(id).borders;
      BorderLine line = SideOf(b, p.side);
      if (p.side == BorderSide::Diagonal && !(edge == BI::DiagonalDown ? b.diagonalDown : b.diagonalUp)) line = BorderLine{};
      if (!take(ReadBorderProperty(line, property))) return std::nullopt;
    }
  }
  return result;
}

void EmbeddedWorksheet::SetStyle(const Area& area, StyleProperty property, const Variant& value, host::BorderIndex edge) {
  Sheet& s = Model();
  const std::string problem = CheckStyleValue(property, value);
  if (!problem.empty()) throw HostError("Unable to set the format of the range: " + problem);
  RequireEditable(area, "format the cells");
  StylePool& pool = s.Parent().styles;
  s.Parent().saved = false;

  if (IsBorderProperty(property)) {
    Area a = area;
    if (a.IsEntireRows() || a.IsEntireColumns()) {
      // Lines over entire rows or columns go to the cells that exist, not to every cell.
      std::int32_t maxRow = s.RowSlots();
      for (std::int32_t c = a.col1; c <= std::min(a.col2, s.ColumnSlots()); ++c) {
        maxRow = std::max(maxRow, static_cast<std::int32_t>(s.Column(c).size()));
      }
      a.row2 = std::min(a.row2, maxRow);
      a.col2 = std::min(a.col2, std::max(s.ColumnSlots(), s.ColSlots()));
      if (a.row2 < a.row1 || a.col2 < a.col1) return;
    }
    RequireWritableSize(a, "draw the borders");
    std::unordered_map<std::uint64_t, StyleId> cache;
    s.MutableColumn(a.col2);
    for (std::int32_t c = a.col1; c <= a.col2; ++c) {
      for (std::int32_t r = a.row1; r <= a.row2; ++r) {
        const std::uint8_t mask = SidesOf(area, r, c, edge);
        if (mask == 0) continue;
        const embedded::Cell& current = s.At(r, c);
        const StyleId old = current.Exists() ? current.style : s.EffectiveStyle(r, c);
        const std::uint64_t key = (static_cast<std::uint64_t>(old) << 8) | mask;
        auto it = cache.find(key);
        if (it == cache.end()) {
          CellStyle st = pool.Get(old);
          const BorderSide sides[] = {BorderSide::Left, BorderSide::Right, BorderSide::Top, BorderSide::Bottom,
                                      BorderSide::Diagonal};
          for (int i = 0; i < 5; ++i) {
            if (mask & (1u << i)) ApplyBorderProperty(SideOf(st.borders, sides[i]), property, value);
          }
          if (mask & 16) {
            const bool on = st.borders.diagonal.style != BorderStyle::None;
            if (edge == host::BorderIndex::DiagonalDown) st.borders.diagonalDown = on;
            else st.borders.diagonalUp = on;
          }
          it = cache.emplace(key, pool.Intern(st)).first;
        }
        embedded::Cell& cell = s.Slot(r, c);
        if (!cell.Exists()) cell = embedded::Cell::Blank(it->second);
        else cell.style = it->second;
      }
    }
    return;
  }

  std::unordered_map<StyleId, StyleId> cache;
  const auto map = [&](StyleId old) {
    auto it = cache.find(old);
    if (it != cache.end()) return it->second;
    CellStyle st = pool.Get(old);
    ApplyStyleProperty(st, pool, property, value);
    const StyleId id = pool.Intern(st);
    cache.emplace(old, id);
    return id;
  };
  const auto restyle = [&](embedded::Cell& cell) {
    if (cell.Exists()) cell.style = map(cell.style);
  };
  const bool rows = area.IsEntireRows(), cols = area.IsEntireColumns();
  if (rows && cols) {
    for (auto& column : s.Columns()) {
      for (embedded::Cell& cell : column) restyle(cell);
    }
    for (auto& r : s.RowInfos()) {
      if (r.hasStyle) r.style = map(r.style);
    }
    for (std::int32_t c = 1; c <= kMaxCols; ++c) {
      ColInfo& ci = s.MutableCol(c);
      ci.style = map(ci.hasStyle ? ci.style : 0);
      ci.hasStyle = true;
    }
    return;
  }
  if (cols) {
    s.MutableColumn(area.col2);
    for (std::int32_t c = area.col1; c <= area.col2; ++c) {
      ColInfo& ci = s.MutableCol(c);
      const StyleId before = ci.hasStyle ? ci.style : 0;
      for (embedded::Cell& cell : s.MutableColumn(c)) restyle(cell);
      // Rows with a format of their own get cells where they meet the column, as the host does.
      for (std::int32_t r = 1; r <= s.RowSlots(); ++r) {
        const RowInfo& ri = s.Row(r);
        if (ri.hasStyle && !s.At(r, c).Exists()) s.Slot(r, c) = embedded::Cell::Blank(map(ri.style));
      }
      ColInfo& after = s.MutableCol(c);
      after.style = map(before);
      after.hasStyle = true;
    }
    return;
  }
  if (rows) {
    for (std::int32_t r = area.row1; r <= area.row2; ++r) {
      RowInfo& ri = s.MutableRow(r);
      ri.style = map(ri.hasStyle ? ri.style : 0);
      ri.hasStyle = true;
    }
    for (std::int32_t c = 1; c <= s.ColumnSlots(); ++c) {
      auto& column = s.MutableColumn(c);
      for (std::int32_t r = area.row1; r <= std::min(area.row2, static_cast<std::int32_t>(column.size())); ++r) {
        restyle(column[r - 1]);
      }
    }
    for (std::int32_t c = 1; c <= s.ColSlots(); ++c) {
      const ColInfo ci = s.Col(c);
      if (!ci.hasStyle) continue;
      for (std::int32_t r = area.row1; r <= area.row2; ++r) {
        if (!s.At(r, c).Exists()) s.Slot(r, c) = embedded::Cell::Blank(map(ci.style));
      }
    }
    return;
  }
  RequireWritableSize(area, "format the cells");
  s.MutableColumn(area.col2);
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    auto& column = s.MutableColumn(c);
    if (static_cast<std::int32_t>(column.size()) < area.row2) column.resize(area.row2);
    for (std::int32_t r = area.row1; r <= area.row2; ++r) {
      embedded::Cell& cell = column[r - 1];
      if (!cell.Exists()) cell = embedded::Cell::Blank(map(s.EffectiveStyle(r, c)));
      else cell.style = map(cell.style);
    }
  }
}

void EmbeddedWorksheet::ClearContents(const Area& area) {
  Sheet& s = Model();
  RequireEditable(area, "clear the cells");
  for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
    const std::int32_t last = std::min(area.row2, static_cast<std::int32_t>(s.Column(c).size()));
    for (std::int32_t r = area.row1; r <= last; ++r) {
      const embedded::Cell& cell = s.At(r, c);
      if (!cell.Exists()) continue;
      if (cell.HasFormula()) s.RemoveFormula(r, c);
      const StyleId style = s.At(r, c).style;
      s.Slot(r, c) = style != 0 ? embedded::Cell::Blank(style) : embedded::Cell();
    }
  }
  s.Trim();
  Changed(area);
}

void EmbeddedWorksheet::ClearFormats(const Area& area) {
  Sheet& s = Model();
  RequireEditable(area, "clear the formats");
  for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
    auto& column = s.MutableColumn(c);
    const std::int32_t last = std::min(area.row2, static_cast<std::int32_t>(column.size()));
    for (std::int32_t r = area.row1; r <= last; ++r) {
      embedded::Cell& cell = column[r - 1];
      cell.style = 0;
      if (cell.kind == CellKind::Blank && !cell.HasFormula()) cell.kind = CellKind::None;
    }
  }
  if (area.IsEntireRows()) {
    for (std::int32_t r = area.row1; r <= std::min(area.row2, s.RowSlots()); ++r) {
      s.MutableRow(r).hasStyle = false;
      s.MutableRow(r).style = 0;
    }
  }
  if (area.IsEntireColumns()) {
    for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColSlots()); ++c) {
      s.MutableCol(c).hasStyle = false;
      s.MutableCol(c).style = 0;
    }
  }
  UnMerge(area);
  DeleteFormatConditions(area);
  s.Trim();
  s.Parent().saved = false;
}

void EmbeddedWorksheet::Clear(const Area& area) {
  ClearContents(area);
  ClearFormats(area);
  DeleteComments(area);
  DeleteHyperlinks(area);
}

// ---- Sheet operations ------------------------------------------------------------------------

namespace {
std::int32_t VisibleCount(const tf::embedded::Book& b) {
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < b.SheetCount(); ++i) n += b.SheetAt(i).visibility == SheetVisibility::Visible;
  return n;
}

// The visible sheet nearest to a position, looking right first, as the host picks the sheet
// that becomes active when the active one goes away.
std::int32_t NearestVisible(const tf::embedded::Book& b, std::int32_t index) {
  for (std::int32_t i = index; i < b.SheetCount(); ++i) {
    if (b.SheetAt(i).visibility == SheetVisibility::Visible) return i;
  }
  for (std::int32_t i = std::min(index, b.SheetCount()) - 1; i >= 0; --i) {
    if (b.SheetAt(i).visibility == SheetVisibility::Visible) return i;
  }
  return 0;
}

// "Data" -> "Data (2)", "Data (2)" -> "Data (3)", cut to stay within 31 characters.
std::string CopyName(const std::string& name, const tf::embedded::Book& target) {
  std::string base = name;
  const std::size_t open = name.rfind(" (");
  if (open != std::string::npos && name.back() == ')' && open + 3 < name.size()) {
    const std::string digits = name.substr(open + 2, name.size() - open - 3);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) base = name.substr(0, open);
  }
  for (int k = 2;; ++k) {
    const std::string suffix = " (" + std::to_string(k) + ")";
    const std::size_t room = 31 - suffix.size();
    const std::string candidate = (CharCount(base) > room ? LeftChars(base, room) : base) + suffix;
    if (!target.FindSheet(candidate)) return candidate;
  }
}
}  // namespace

void EmbeddedWorksheet::Activate() {
  auto self = shared_from_this();
  auto book = Owner();
  Sheet& s = Model();
  if (s.visibility != SheetVisibility::Visible) {
    throw HostError("Activate method of Worksheet class failed: the sheet " + s.Name() + " is hidden");
  }
  tf::embedded::Book& b = s.Parent();
  const std::int32_t index = b.IndexOf(s);
  auto app = book->App();
  const bool changed = b.activeSheet != index || (app && app->ActiveWorkbook() != book);
  b.activeSheet = index;
  for (std::int32_t i = 0; i < b.SheetCount(); ++i) b.SheetAt(i).view.tabSelected = i == index;
  if (app) {
    app->ActivateWorkbook(book.get());
    if (changed) app->Raise([&](host::ApplicationEvents& l) { l.SheetActivate(self); });
  }
}

void EmbeddedWorksheet::Select() { Activate(); }

void EmbeddedWorksheet::Delete() {
  auto self = shared_from_this();
  auto book = Owner();
  Sheet& s = Model();
  tf::embedded::Book& b = s.Parent();
  RequireStructureEditable("delete the sheet");
  if (s.visibility == SheetVisibility::Visible && VisibleCount(b) <= 1) {
    throw HostError("Delete method of Worksheet class failed: a workbook must contain at least one visible worksheet");
  }
  const std::int32_t index = b.IndexOf(s);
  const bool wasActive = b.activeSheet == index;
  const std::uint32_t id = s.Id();
  const std::string name = s.Name();
  std::erase_if(b.names, [&](const DefinedName& n) { return n.scopeSheet == id; });
  b.RemoveSheet(index);
  book->ForgetSheet(id);
  b.saved = false;
  if (FormulaService* service = b.Formulas()) service->SheetRemoved(id, name);
  if (wasActive && b.SheetCount() > 0) {
    b.activeSheet = NearestVisible(b, index);
    if (auto app = book->App()) {
      auto next = book->Handle(b.SheetAt(b.activeSheet));
      app->Raise([&](host::ApplicationEvents& l) { l.SheetActivate(next); });
    }
  }
}

host::WorksheetPtr EmbeddedWorksheet::Copy(const host::WorksheetPtr& before, const host::WorksheetPtr& after) {
  auto book = Owner();
  Sheet& src = Model();
  auto app = book->App();
  std::shared_ptr<EmbeddedWorkbook> target;
  std::int32_t position = 0;
  const host::WorksheetPtr& anchor = before ? before : after;
  if (anchor) {
    auto* other = dynamic_cast<EmbeddedWorksheet*>(anchor.get());
    if (!other) throw HostError("Copy method of Worksheet class failed: the target sheet belongs to another host");
    target = other->Owner();
    position = other->Model().Parent().IndexOf(other->Model()) + (before ? 0 : 1);
  } else {
    if (!app) throw HostError("Copy method of Worksheet class failed: the application is gone");
    auto fresh = std::make_unique<tf::embedded::Book>();
    fresh->name = app->NextBookName();
    fresh->saved = false;
    target = app->AdoptBook(std::move(fresh));
    app->Raise([&](host::ApplicationEvents& l) { l.NewWorkbook(target); });
  }
  tf::embedded::Book& tb = target->Model();
  if (tb.protection.structure) throw HostError("Copy method of Worksheet class failed: the workbook's structure is protected");
  Sheet& dst = tb.AddSheet(CopyName(src.Name(), tb), position);
  CopySheetContents(src, dst);
  for (const DefinedName& n : std::vector<DefinedName>(src.Parent().names)) {
    if (n.scopeSheet != src.Id()) continue;
    DefinedName copy = n;
    copy.scopeSheet = dst.Id();
    tb.names.push_back(copy);
  }
  tb.saved = false;
  if (FormulaService* service = tb.Formulas()) service->SheetAdded(dst.Id());
  auto handle = target->Handle(dst);
  handle->Activate();
  if (app) app->Raise([&](host::ApplicationEvents& l) { l.WorkbookNewSheet(target, handle); });
  return handle;
}

void EmbeddedWorksheet::Move(const host::WorksheetPtr& before, const host::WorksheetPtr& after) {
  auto book = Owner();
  Sheet& s = Model();
  const host::WorksheetPtr& anchor = before ? before : after;
  auto* other = anchor ? dynamic_cast<EmbeddedWorksheet*>(anchor.get()) : nullptr;
  if (other && other->Owner() == book) {
    RequireStructureEditable("move the sheet");
    tf::embedded::Book& b = s.Parent();
    const std::int32_t from = b.IndexOf(s);
    std::int32_t to = b.IndexOf(other->Model()) + (before ? 0 : 1);
    if (to > from) --to;
    b.MoveSheet(from, to);
    b.saved = false;
    return;
  }
  if (anchor && !other) throw HostError("Move method of Worksheet class failed: the target sheet belongs to another host");
  Copy(before, after);
  Delete();
}

void EmbeddedWorksheet::SetVisible(host::SheetVisibility visibility) {
  auto book = Owner();
  Sheet& s = Model();
  const auto v = static_cast<SheetVisibility>(static_cast<int>(visibility));
  if (v != SheetVisibility::Visible && v != SheetVisibility::Hidden && v != SheetVisibility::VeryHidden) {
    throw HostError("Unable to set the Visible property of the Worksheet class: not a visibility");
  }
  if (v == s.visibility) return;
  tf::embedded::Book& b = s.Parent();
  RequireStructureEditable("hide or show the sheet");
  if (v != SheetVisibility::Visible && s.visibility == SheetVisibility::Visible && VisibleCount(b) <= 1) {
    throw HostError("Unable to set the Visible property of the Worksheet class: a workbook must keep one visible worksheet");
  }
  s.visibility = v;
  b.saved = false;
  if (v != SheetVisibility::Visible && b.activeSheet == b.IndexOf(s)) b.activeSheet = NearestVisible(b, b.IndexOf(s));
}

void EmbeddedWorksheet::Protect(const std::string& password) {
  Sheet& s = Model();
  s.protection.contents = true;
  s.protection.objects = true;
  s.protection.scenarios = true;
  s.protection.legacyHash = LegacyPasswordHash(password);
  s.protection.algorithm.clear();
  s.protection.hashValue.clear();
  s.protection.saltValue.clear();
  s.Parent().saved = false;
}

void EmbeddedWorksheet::Unprotect(const std::string& password) {
  Sheet& s = Model();
  if (!s.protection.contents) return;
  if (!s.protection.hashValue.empty()) {
    throw HostError("The password of sheet " + s.Name() +
                    " uses a hash this host cannot check; remove the protection in the program that set it");
  }
  if (s.protection.legacyHash != LegacyPasswordHash(password)) {
    throw HostError("The password you supplied is not correct for sheet " + s.Name());
  }
  s.protection = SheetProtection{};
  s.Parent().saved = false;
}

// ---- Rows and columns ------------------------------------------------------------------------

namespace {
// A column width in characters as points: the host draws a character of the default font's
// digit 7 pixels wide plus a 5-pixel margin, at 96 pixels to the inch (0.75 points a pixel).
double WidthPoints(double chars) { return chars <= 0.0 ? 0.0 : std::floor(chars * 7.0 + 5.0 + 0.5) * 0.75; }
}  // namespace

double EmbeddedWorksheet::ColumnLeft(std::int32_t col) const {
  const Sheet& s = Model();
  if (col < 1 || col > kMaxCols + 1) throw HostError("Not a column: " + std::to_string(col));
  // Columns past the stored attributes all have the default width.
  const std::int32_t stored = std::min(col - 1, s.ColSlots());
  double left = static_cast<double>(col - 1 - stored) * WidthPoints(s.defaultColWidth);
  for (std::int32_t c = 1; c <= stored; ++c) left += s.IsColumnHidden(c) ? 0.0 : WidthPoints(s.ColumnWidth(c));
  return left;
}

double EmbeddedWorksheet::RowTop(std::int32_t row) const {
  const Sheet& s = Model();
  if (row < 1 || row > kMaxRows + 1) throw HostError("Not a row: " + std::to_string(row));
  const std::int32_t stored = std::min(row - 1, s.RowSlots());
  double top = static_cast<double>(row - 1 - stored) * s.defaultRowHeight;
  for (std::int32_t r = 1; r <= stored; ++r) top += s.IsRowHidden(r) ? 0.0 : s.RowHeight(r);
  return top;
}

double EmbeddedWorksheet::ColumnWidth(std::int32_t col) const {
  const Sheet& s = Model();
  return s.IsColumnHidden(col) ? 0.0 : s.ColumnWidth(col);
}

void EmbeddedWorksheet::SetColumnWidth(std::int32_t col1, std::int32_t col2, double width) {
  Sheet& s = Model();
  if (!(width >= 0.0 && width <= 255.0)) throw HostError("Unable to set the ColumnWidth property: widths run from 0 to 255");
  for (std::int32_t c = col1; c <= col2; ++c) {
    ColInfo& ci = s.MutableCol(c);
    if (width == 0.0) {
      ci.hidden = true;
    } else {
      ci.width = width;
      ci.customWidth = true;
      ci.hidden = false;
    }
  }
  s.Parent().saved = false;
}

double EmbeddedWorksheet::RowHeight(std::int32_t row) const {
  const Sheet& s = Model();
  return s.IsRowHidden(row) ? 0.0 : s.RowHeight(row);
}

void EmbeddedWorksheet::SetRowHeight(std::int32_t row1, std::int32_t row2, double height) {
  Sheet& s = Model();
  if (!(height >= 0.0 && height <= 409.0)) throw HostError("Unable to set the RowHeight property: heights run from 0 to 409 points");
  for (std::int32_t r = row1; r <= row2; ++r) {
    RowInfo& ri = s.MutableRow(r);
    if (height == 0.0) {
      ri.hidden = true;
    } else {
      ri.height = height;
      ri.customHeight = true;
      ri.hidden = false;
    }
  }
  s.Parent().saved = false;
}

bool EmbeddedWorksheet::RowHidden(std::int32_t row) const { return Model().IsRowHidden(row); }

void EmbeddedWorksheet::SetRowsHidden(std::int32_t row1, std::int32_t row2, bool hidden) {
  Sheet& s = Model();
  for (std::int32_t r = row1; r <= row2; ++r) {
    if (!hidden && r > s.RowSlots()) break;
    RowInfo& ri = s.MutableRow(r);
    ri.hidden = hidden;
    if (!hidden) ri.filtered = false;
  }
  s.Trim();
  s.Parent().saved = false;
}

bool EmbeddedWorksheet::ColumnHidden(std::int32_t col) const { return Model().IsColumnHidden(col); }

void EmbeddedWorksheet::SetColumnsHidden(std::int32_t col1, std::int32_t col2, bool hidden) {
  Sheet& s = Model();
  for (std::int32_t c = col1; c <= col2; ++c) {
    if (!hidden && c > s.ColSlots()) break;
    s.MutableCol(c).hidden = hidden;
  }
  s.Trim();
  s.Parent().saved = false;
}

// ---- AutoFit, insert and delete, sort, filter ------------------------------------------------

namespace {
bool InMerge(const Sheet& s, std::int32_t r, std::int32_t c) {
  for (const Area& m : s.merged) {
    if (m.Contains(r, c)) return true;
  }
  return false;
}

std::int32_t StoredRows(const Sheet& s, std::int32_t col1, std::int32_t col2) {
  std::int32_t rows = 0;
  for (std::int32_t c = col1; c <= std::min(col2, s.ColumnSlots()); ++c) {
    rows = std::max(rows, static_cast<std::int32_t>(s.Column(c).size()));
  }
  return rows;
}
}  // namespace

void EmbeddedWorksheet::AutoFitColumns(const Area& area) {
  Sheet& s = Model();
  const StylePool& pool = s.Parent().styles;
  const StringPool& strings = s.Parent().strings;
  for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
    const auto& column = s.Column(c);
    const std::int32_t last = std::min(area.row2, static_cast<std::int32_t>(column.size()));
    double widest = -1.0;
    std::unordered_map<std::uint64_t, double> textWidths;  // (string id, style) measured once
    for (std::int32_t r = area.row1; r <= last; ++r) {
      const embedded::Cell& cell = column[r - 1];
      if (!cell.HasValue() || s.IsRowHidden(r)) continue;
      if (!s.merged.empty() && InMerge(s, r, c)) continue;  // the host leaves merged cells out
      const CellStyle& style = pool.Get(cell.style);
      double w;
      if (cell.kind == CellKind::String && pool.FormatCode(style.numberFormat).find('@') == std::string::npos) {
        const std::uint64_t key = (static_cast<std::uint64_t>(cell.string) << 32) | cell.style;
        auto it = textWidths.find(key);
        if (it == textWidths.end()) it = textWidths.emplace(key, TextWidth(strings.Get(cell.string), style.font)).first;
        w = it->second;
      } else {
        w = TextWidth(DisplayText(s.ValueOf(cell), pool.FormatCode(style.numberFormat)), style.font);
      }
      widest = std::max(widest, w);
    }
    if (widest < 0.0) continue;  // nothing to measure: the width stays
    ColInfo& ci = s.MutableCol(c);
    ci.width = ColumnWidthFor(widest);
    ci.customWidth = true;
  }
  s.Parent().saved = false;
}

void EmbeddedWorksheet::AutoFitRows(const Area& area) {
  Sheet& s = Model();
  const StylePool& pool = s.Parent().styles;
  const std::int32_t lastRow = std::min(area.row2, StoredRows(s, area.col1, area.col2));
  for (std::int32_t r = area.row1; r <= lastRow; ++r) {
    double tallest = 0.0;
    for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
      const embedded::Cell& cell = s.At(r, c);
      if (!cell.Exists()) continue;
      const CellStyle& style = pool.Get(cell.style);
      double lines = 1.0;
      if (cell.kind == CellKind::String && style.alignment.wrapText) {
        const std::string_view text = s.TextOf(cell);
        lines = 0.0;
        const double room = std::max(1.0, s.ColumnWidth(c) - 0.71);
        std::size_t start = 0;
        while (start <= text.size()) {
          std::size_t end = text.find('\n', start);
          if (end == std::string_view::npos) end = text.size();
          lines += std::max(1.0, std::ceil(TextWidth(text.substr(start, end - start), style.font) / room));
          start = end + 1;
        }
      }
      tallest = std::max(tallest, lines * LineHeight(style.font));
    }
    RowInfo& ri = s.MutableRow(r);
    if (tallest <= 0.0 || tallest == s.defaultRowHeight) {
      ri.customHeight = false;
      ri.height = 0.0;
    } else {
      ri.height = std::min(409.0, tallest);
      ri.customHeight = true;
    }
  }
  s.Trim();
  s.Parent().saved = false;
}

void EmbeddedWorksheet::Insert(const Area& area, host::Shift shift) {
  Sheet& s = Model();
  bool down;
  Area a = area;
  if (area.IsEntireRows()) {
    down = true;
  } else if (area.IsEntireColumns()) {
    down = false;
  } else if (shift == host::Shift::Auto) {
    down = area.RowCount() <= area.ColCount();
  } else if (shift == host::Shift::Down || shift == host::Shift::ToRight) {
    down = shift == host::Shift::Down;
  } else {
    throw HostError("Insert method of Range class failed: cells shift down or to the right when inserted");
  }
  if (s.protection.contents) throw HostError("Insert method of Range class failed: the sheet " + s.Name() + " is protected");
  const std::string problem = CheckInsert(s, a, down);
  if (!problem.empty()) throw HostError("Insert method of Range class failed: " + problem);
  InsertCells(s, a, down);
  s.Parent().saved = false;
  if (FormulaService* service = s.Parent().Formulas()) {
    service->CellsShifted(ShiftEvent{s.Id(), a, down ? ShiftEvent::Kind::InsertDown : ShiftEvent::Kind::InsertRight});
  }
}

void EmbeddedWorksheet::Delete(const Area& area, host::Shift shift) {
  Sheet& s = Model();
  if (s.protection.contents) throw HostError("Delete method of Range class failed: the sheet " + s.Name() + " is protected");
  FormulaService* service = s.Parent().Formulas();
  if (area.IsEntireRows() && s.autoFilter && FilterMode()) {
    // Rows hidden by the filter inside the filter's range survive the deletion, as the host
    // deletes only the rows a filter shows.
    const Area& f = s.autoFilter->range;
    std::vector<std::int32_t> rows;
    bool skipped = false;
    const std::int32_t last = std::min(area.row2, std::max(StoredRows(s, 1, kMaxCols), std::max(s.RowSlots(), f.row2)));
    for (std::int32_t r = area.row1; r <= last; ++r) {
      if (r > f.row1 && r <= f.row2 && s.Row(r).filtered) {
        skipped = true;
        continue;
      }
      rows.push_back(r);
    }
    if (skipped) {
      if (rows.empty()) return;
      DeleteRowSet(s, rows);
      s.Parent().saved = false;
      if (service) {
        // Runs of deleted rows, from the bottom up, so each event holds on its own.
        for (std::size_t end = rows.size(); end > 0;) {
          std::size_t begin = end - 1;
          while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
          service->CellsShifted(ShiftEvent{s.Id(), Area::Rows(rows[begin], rows[end - 1]), ShiftEvent::Kind::DeleteUp});
          end = begin;
        }
      }
      return;
    }
  }
  bool up;
  if (area.IsEntireRows()) {
    up = true;
  } else if (area.IsEntireColumns()) {
    up = false;
  } else if (shift == host::Shift::Auto) {
    up = area.RowCount() <= area.ColCount();
  } else if (shift == host::Shift::Up || shift == host::Shift::ToLeft) {
    up = shift == host::Shift::Up;
  } else {
    throw HostError("Delete method of Range class failed: cells shift up or to the left when deleted");
  }
  const std::string problem = CheckDelete(s, area, up);
  if (!problem.empty()) throw HostError("Delete method of Range class failed: " + problem);
  DeleteCells(s, area, up);
  s.Parent().saved = false;
  if (service) service->CellsShifted(ShiftEvent{s.Id(), area, up ? ShiftEvent::Kind::DeleteUp : ShiftEvent::Kind::DeleteLeft});
}

void EmbeddedWorksheet::Sort(const Area& area, const host::SortSpec& spec) {
  Sheet& s = Model();
  RequireEditable(area, "sort the cells");
  const std::string problem = CheckSort(s, area, spec);
  if (!problem.empty()) throw HostError("Sort method of Range class failed: " + problem);
  const SortResult result = SortBlock(s, area, spec);
  FormulaService* service = s.Parent().Formulas();
  if (service) {
    for (const SortResult::Moved& m : result.movedFormulas) {
      auto it = s.formulas.find(m.now);
      if (it != s.formulas.end()) it->second.text = service->Translate(it->second.text, m.rowOffset, m.colOffset);
    }
  }
  Changed(result.data);
}

void EmbeddedWorksheet::ApplyFilter(Sheet& s) {
  if (!s.autoFilter) return;
  const embedded::AutoFilter& f = *s.autoFilter;
  std::vector<std::pair<std::int32_t, std::pair<FilterCriterion, FilterCriterion>>> tests;
  std::vector<std::int32_t> ops;
  for (const FilterColumn& fc : f.columns) {
    FilterCriterion a(fc.criteria1), b(fc.criteria2);
    if (a.IsEmpty() && b.IsEmpty()) continue;
    tests.push_back({f.range.col1 + fc.field - 1, {a, b}});
    ops.push_back(fc.op);
  }
  const StylePool& pool = s.Parent().styles;
  const std::int32_t last = std::min(f.range.row2, std::max(StoredRows(s, f.range.col1, f.range.col2), s.RowSlots()));
  for (std::int32_t r = f.range.row1 + 1; r <= last; ++r) {
    bool show = true;
    for (std::size_t i = 0; i < tests.size() && show; ++i) {
      const std::int32_t c = tests[i].first;
      const embedded::Cell& cell = s.At(r, c);
      const Variant value = s.ValueOf(cell);
      const std::string shown = cell.kind == CellKind::String ? value.Text()
                                                              : DisplayText(value, pool.NumberFormatOf(s.EffectiveStyle(r, c)));
      const auto& [a, b] = tests[i].second;
      const bool ma = a.Matches(value, shown);
      if (b.IsEmpty()) show = ma;
      else show = ops[i] == static_cast<std::int32_t>(host::FilterOperator::Or) ? (ma || b.Matches(value, shown))
                                                                               : (ma && b.Matches(value, shown));
    }
    if (show && r > s.RowSlots()) continue;
    s.MutableRow(r).filtered = !show;
  }
  // Rows outside the range are never hidden by the filter.
  for (std::int32_t r = 1; r <= s.RowSlots(); ++r) {
    if (r <= f.range.row1 || r > f.range.row2) s.MutableRow(r).filtered = false;
  }
  s.Trim();
}

void EmbeddedWorksheet::AutoFilter(const Area& area, std::int32_t field, const std::string& criteria1,
                                   host::FilterOperator op, const std::string& criteria2) {
  Sheet& s = Model();
  if (s.protection.contents) throw HostError("AutoFilter method of Range class failed: the sheet " + s.Name() + " is protected");
  if (field < 1 || field > area.ColCount()) {
    throw HostError("AutoFilter method of Range class failed: field " + std::to_string(field) + " is outside the range");
  }
  if (s.autoFilter && s.autoFilter->range != area) {
    for (auto& r : s.RowInfos()) r.filtered = false;
    s.autoFilter.reset();
  }
  if (!s.autoFilter) s.autoFilter = embedded::AutoFilter{area, {}};
  auto& cols = s.autoFilter->columns;
  std::erase_if(cols, [&](const FilterColumn& c) { return c.field == field; });
  if (!criteria1.empty() || !criteria2.empty()) {
    cols.push_back(FilterColumn{field, criteria1, criteria2, static_cast<std::int32_t>(op)});
  }
  ApplyFilter(s);
  s.Parent().saved = false;
}

bool EmbeddedWorksheet::AutoFilterMode() const { return Model().autoFilter.has_value(); }

std::optional<Area> EmbeddedWorksheet::AutoFilterArea() const {
  const Sheet& s = Model();
  if (!s.autoFilter) return std::nullopt;
  return s.autoFilter->range;
}

void EmbeddedWorksheet::RemoveAutoFilter() {
  Sheet& s = Model();
  for (auto& r : s.RowInfos()) r.filtered = false;
  s.autoFilter.reset();
  s.Trim();
  s.Parent().saved = false;
}

bool EmbeddedWorksheet::FilterMode() const {
  const Sheet& s = Model();
  if (!s.autoFilter) return false;
  for (const FilterColumn& c : s.autoFilter->columns) {
    if (!c.criteria1.empty() || !c.criteria2.empty()) return true;
  }
  return false;
}

void EmbeddedWorksheet::ShowAllData() {
  Sheet& s = Model();
  if (!s.autoFilter) throw HostError("ShowAllData method of Worksheet class failed: the sheet has no filter");
  s.autoFilter->columns.clear();
  for (auto& r : s.RowInfos()) r.filtered = false;
  s.Trim();
  s.Parent().saved = false;
}

// ---- Conditional formats, comments, hyperlinks, names, merged cells ------------------------

namespace {
// The parts of `a` outside `cut`, as up to four rectangles.
std::vector<Area> Subtract(const Area& a, const Area& cut) {
  if (!a.Intersects(cut)) return {a};
  const Area in = a.Intersect(cut);
  std::vector<Area> out;
  if (in.row1 > a.row1) out.push_back({a.row1, a.col1, in.row1 - 1, a.col2});
  if (in.row2 < a.row2) out.push_back({in.row2 + 1, a.col1, a.row2, a.col2});
  if (in.col1 > a.col1) out.push_back({in.row1, a.col1, in.row2, in.col1 - 1});
  if (in.col2 < a.col2) out.push_back({in.row1, in.col2 + 1, in.row2, a.col2});
  return out;
}

std::string WithEquals(const std::string& formula) {
  if (formula.empty() || formula[0] == '=') return formula;
  return "=" + formula;
}
}  // namespace

std::int32_t EmbeddedWorksheet::FormatConditionCount(const Area& area) const {
  std::int32_t n = 0;
  for (const ConditionalFormat& cf : Model().conditionalFormats) {
    n += std::any_of(cf.areas.begin(), cf.areas.end(), [&](const Area& a) { return a.Intersects(area); });
  }
  return n;
}

void EmbeddedWorksheet::DeleteFormatConditions(const Area& area) {
  Sheet& s = Model();
  bool changed = false;
  for (auto it = s.conditionalFormats.begin(); it != s.conditionalFormats.end();) {
    std::vector<Area> kept;
    for (const Area& a : it->areas) {
      changed = changed || a.Intersects(area);
      for (const Area& part : Subtract(a, area)) kept.push_back(part);
    }
    if (kept.empty()) {
      it = s.conditionalFormats.erase(it);
    } else {
      it->areas = std::move(kept);
      ++it;
    }
  }
  if (changed) s.Parent().saved = false;
}

std::int32_t EmbeddedWorksheet::AddFormatCondition(const Area& area, host::FormatConditionType type,
                                                   host::FormatConditionOperator op, const std::string& formula1,
                                                   const std::string& formula2) {
  Sheet& s = Model();
  if (type != host::FormatConditionType::Expression && type != host::FormatConditionType::CellValue) {
    throw HostError("Add method of FormatConditions class failed: not a rule type");
  }
  if (formula1.empty()) throw HostError("Add method of FormatConditions class failed: the rule needs a formula");
  ConditionalFormat cf;
  cf.areas = {area};
  cf.type = static_cast<std::int32_t>(type);
  cf.op = static_cast<std::int32_t>(op);
  cf.formula1 = WithEquals(formula1);
  cf.formula2 = WithEquals(formula2);
  std::int32_t priority = 0;
  for (const ConditionalFormat& other : s.conditionalFormats) priority = std::max(priority, other.priority);
  cf.priority = priority + 1;
  s.conditionalFormats.push_back(std::move(cf));
  s.Parent().saved = false;
  return static_cast<std::int32_t>(s.conditionalFormats.size());
}

std::vector<host::FormatConditionInfo> EmbeddedWorksheet::FormatConditions() const {
  std::vector<host::FormatConditionInfo> out;
  for (const ConditionalFormat& cf : Model().conditionalFormats) {
    out.push_back({static_cast<host::FormatConditionType>(cf.type), static_cast<host::FormatConditionOperator>(cf.op),
                   cf.formula1, cf.formula2, cf.areas});
  }
  return out;
}

void EmbeddedWorksheet::SetFormatConditionStyle(std::int32_t index, StyleProperty property, const Variant& value,
                                                host::BorderIndex edge) {
  Sheet& s = Model();
  if (index < 1 || index > static_cast<std::int32_t>(s.conditionalFormats.size())) {
    throw HostError("Subscript out of range: format condition " + std::to_string(index), HostError::kSubscriptOutOfRange);
  }
  const std::string problem = CheckStyleValue(property, value);
  if (!problem.empty()) throw HostError("Unable to set the format of the format condition: " + problem);
  ApplyDiffProperty(s.conditionalFormats[index - 1].format, property, value, edge);
  s.Parent().saved = false;
}

std::optional<host::CommentInfo> EmbeddedWorksheet::GetComment(std::int32_t row, std::int32_t col) const {
  const Sheet& s = Model();
  auto it = s.comments.find(CellPos{row, col});
  if (it == s.comments.end()) return std::nullopt;
  return host::CommentInfo{row, col, it->second.author, it->second.text};
}

void EmbeddedWorksheet::SetComment(std::int32_t row, std::int32_t col, const std::string& text) {
  Sheet& s = Model();
  Comment& c = s.comments[CellPos{row, col}];
  if (c.author.empty()) c.author = "Tallyframe";
  c.text = text;
  s.Parent().saved = false;
}

void EmbeddedWorksheet::DeleteComments(const Area& area) {
  Sheet& s = Model();
  const std::size_t before = s.comments.size();
  std::erase_if(s.comments, [&](const auto& entry) { return area.Contains(entry.first.row, entry.first.col); });
  if (s.comments.size() != before) s.Parent().saved = false;
}

std::vector<host::CommentInfo> EmbeddedWorksheet::Comments() const {
  std::vector<host::CommentInfo> out;
  for (const auto& [pos, c] : Model().comments) out.push_back({pos.row, pos.col, c.author, c.text});
  return out;
}

void EmbeddedWorksheet::AddHyperlink(const Area& area, const host::HyperlinkInfo& link) {
  Sheet& s = Model();
  if (link.address.empty() && link.subAddress.empty()) {
    throw HostError("Add method of Hyperlinks class failed: the link needs an address or a place in the workbook");
  }
  std::erase_if(s.hyperlinks, [&](const Hyperlink& h) { return h.area == area; });
  s.hyperlinks.push_back(Hyperlink{area, link.address, link.subAddress, link.textToDisplay, link.screenTip});
  // An empty cell shows the link's text, in the host's hyperlink style.
  const embedded::Cell& anchor = s.At(area.row1, area.col1);
  if (!anchor.HasValue()) {
    const std::string shown = !link.textToDisplay.empty() ? link.textToDisplay
                              : !link.address.empty()     ? link.address
                                                          : link.subAddress;
    StylePool& pool = s.Parent().styles;
    CellStyle st = pool.Get(anchor.Exists() ? anchor.style : s.EffectiveStyle(area.row1, area.col1));
    st.font.underline = Underline::Single;
    st.font.color = Color::FromTheme(10, 0.0);
    s.SetText(area.row1, area.col1, shown, pool.Intern(st));
    Changed(Area::Cell(area.row1, area.col1));
  }
  s.Parent().saved = false;
}

void EmbeddedWorksheet::DeleteHyperlinks(const Area& area) {
  Sheet& s = Model();
  std::erase_if(s.hyperlinks, [&](const Hyperlink& h) { return area.Contains(h.area); });
  s.Parent().saved = false;
}

std::vector<host::HyperlinkInfo> EmbeddedWorksheet::Hyperlinks() const {
  std::vector<host::HyperlinkInfo> out;
  for (const Hyperlink& h : Model().hyperlinks) out.push_back({h.area, h.address, h.subAddress, h.display, h.tooltip});
  return out;
}

std::int32_t EmbeddedWorksheet::NameCount() const {
  const Sheet& s = Model();
  std::int32_t n = 0;
  for (const DefinedName& name : s.Parent().names) n += name.scopeSheet == s.Id();
  return n;
}

void EmbeddedWorksheet::Merge(const Area& area, bool across) {
  Sheet& s = Model();
  RequireEditable(area, "merge the cells");
  std::vector<Area> blocks;
  if (across) {
    for (std::int32_t r = area.row1; r <= area.row2; ++r) blocks.push_back({r, area.col1, r, area.col2});
  } else {
    blocks.push_back(area);
  }
  std::erase_if(s.merged, [&](const Area& m) { return m.Intersects(area); });
  for (const Area& b : blocks) {
    if (b.CellCount() < 2) continue;
    // Only the first cell's value stays, as the host keeps it.
    for (std::int32_t c = b.col1; c <= std::min(b.col2, s.ColumnSlots()); ++c) {
      for (std::int32_t r = b.row1; r <= std::min(b.row2, static_cast<std::int32_t>(s.Column(c).size())); ++r) {
        if (r == b.row1 && c == b.col1) continue;
        const embedded::Cell& cell = s.At(r, c);
        if (!cell.HasValue() && !cell.HasFormula()) continue;
        if (cell.HasFormula()) s.RemoveFormula(r, c);
        const StyleId style = s.At(r, c).style;
        s.Slot(r, c) = embedded::Cell::Blank(style);
      }
    }
    s.merged.push_back(b);
  }
  Changed(area);
}

void EmbeddedWorksheet::UnMerge(const Area& area) {
  Sheet& s = Model();
  const std::size_t before = s.merged.size();
  std::erase_if(s.merged, [&](const Area& m) { return m.Intersects(area); });
  if (s.merged.size() != before) s.Parent().saved = false;
}

std::optional<Area> EmbeddedWorksheet::MergeArea(std::int32_t row, std::int32_t col) const {
  for (const Area& m : Model().merged) {
    if (m.Contains(row, col)) return m;
  }
  return std::nullopt;
}

// ---- Copy --------------------------------------------------------------------------------------

void EmbeddedWorksheet::CopyTo(const Area& source, host::Worksheet& destination, std::int32_t destRow,
                               std::int32_t destCol, host::PasteType what) {
  Sheet& src = Model();
  auto* target = dynamic_cast<EmbeddedWorksheet*>(&destination);
  if (!target) throw HostError("Copy method of Range class failed: the destination belongs to another host");
  Sheet& dst = target->Model();
  const Area to{destRow, destCol, destRow + source.RowCount() - 1, destCol + source.ColCount() - 1};
  if (!to.IsValid()) throw HostError("Copy method of Range class failed: the copy would reach past the end of the sheet");
  target->RequireEditable(to, "paste into the cells");
  FormulaService* service = dst.Parent().Formulas();
  if (!service) service = src.Parent().Formulas();
  TranslateFormula translate;
  if (service) {
    translate = [service](std::string_view text, std::int32_t dr, std::int32_t dc) { return service->Translate(text, dr, dc); };
  }
  const Area written = CopyCells(src, source, dst, destRow, destCol, what, translate);
  target->Changed(written);
}

// ---- SpecialCells, Find, Replace, End, CurrentRegion ----------------------------------------

std::vector<Area> EmbeddedWorksheet::SpecialCells(const Area& area, host::SpecialCellType type,
                                                  std::int32_t valueTypes) const {
  const Sheet& s = Model();
  using T = host::SpecialCellType;
  const Area used = s.UsedArea();
  const bool single = area.row1 == area.row2 && area.col1 == area.col2;
  if (type == T::LastCell) return {Area::Cell(used.row2, used.col2)};

  if (type == T::Visible) {
    // Visible cells need not be used ones: runs of shown rows times runs of shown columns.
    const Area a = single ? used : area;
    std::vector<std::pair<std::int32_t, std::int32_t>> rowRuns, colRuns;
    const auto runs = [](std::int32_t first, std::int32_t last, std::int32_t stored, auto hidden, auto& out) {
      std::int32_t start = -1;
      for (std::int32_t i = first; i <= std::min(last, stored); ++i) {
        if (!hidden(i)) {
          if (start < 0) start = i;
        } else if (start >= 0) {
          out.emplace_back(start, i - 1);
          start = -1;
        }
      }
      if (last > stored) {
        if (start < 0) start = std::max(first, stored + 1);
        out.emplace_back(start, last);
      } else if (start >= 0) {
        out.emplace_back(start, last);
      }
    };
    runs(a.row1, a.row2, s.RowSlots(), [&](std::int32_t r) { return s.IsRowHidden(r); }, rowRuns);
    runs(a.col1, a.col2, s.ColSlots(), [&](std::int32_t c) { return s.IsColumnHidden(c); }, colRuns);
    std::vector<Area> out;
    for (const auto& rr : rowRuns) {
      for (const auto& cc : colRuns) out.push_back({rr.first, cc.first, rr.second, cc.second});
    }
    if (out.empty()) throw HostError("No cells were found.");
    return out;
  }

  // Other kinds look only at the used range, as the host does; one cell means the whole sheet.
  const Area a = single ? used : (area.Intersects(used) ? area.Intersect(used) : Area{});
  if (!single && !area.Intersects(used)) throw HostError("No cells were found.");
  if (!s.HasUsedCells() && type != T::Blanks) throw HostError("No cells were found.");
  const auto wanted = [&](const embedded::Cell& cell) {
    switch (cell.kind) {
      case CellKind::Number: return (valueTypes & host::kSpecialNumbers) != 0;
      case CellKind::String: return (valueTypes & host::kSpecialTextValues) != 0;
      case CellKind::Boolean: return (valueTypes & host::kSpecialLogical) != 0;
      case CellKind::Error: return (valueTypes & host::kSpecialErrors) != 0;
      default: return false;
    }
  };
  AreaBuilder builder;
  for (std::int32_t c = a.col1; c <= a.col2; ++c) {
    std::int32_t start = -1;
    for (std::int32_t r = a.row1; r <= a.row2 + 1; ++r) {
      bool hit = false;
      if (r <= a.row2) {
        const embedded::Cell& cell = s.At(r, c);
        switch (type) {
          case T::Blanks: hit = !cell.HasValue() && !cell.HasFormula(); break;
          case T::Constants: hit = cell.HasValue() && !cell.HasFormula() && wanted(cell); break;
          case T::Formulas: hit = cell.HasFormula() && (wanted(cell) || !cell.HasValue()); break;
          case T::Comments: hit = s.comments.count(CellPos{r, c}) > 0; break;
          case T::AllFormatConditions:
          case T::SameFormatConditions:
            hit = std::any_of(s.conditionalFormats.begin(), s.conditionalFormats.end(), [&](const ConditionalFormat& cf) {
              return std::any_of(cf.areas.begin(), cf.areas.end(), [&](const Area& x) { return x.Contains(r, c); });
            });
            break;
          default: break;
        }
      }
      if (hit && start < 0) start = r;
      if (!hit && start >= 0) {
        builder.Add(c, start, r - 1);
        start = -1;
      }
    }
  }
  std::vector<Area> out = builder.Finish();
  if (out.empty()) throw HostError("No cells were found.");
  return out;
}

namespace {
std::string SearchText(const Sheet& s, std::int32_t r, std::int32_t c, host::FindLookIn lookIn) {
  switch (lookIn) {
    case host::FindLookIn::Comments: {
      auto it = s.comments.find(CellPos{r, c});
      return it == s.comments.end() ? std::string() : it->second.text;
    }
    case host::FindLookIn::Formulas: {
      if (const Formula* f = s.FindFormula(r, c)) return f->text;
      const embedded::Cell& cell = s.At(r, c);
      return ConstantFormulaText(s.ValueOf(cell), s.Parent().styles.NumberFormatOf(cell.style));
    }
    default: {
      const embedded::Cell& cell = s.At(r, c);
      if (!cell.HasValue()) return std::string();
      return DisplayText(s.ValueOf(cell), s.Parent().styles.NumberFormatOf(cell.style));
    }
  }
}

bool TextMatches(const std::string& what, const std::string& text, host::LookAt lookAt, bool matchCase) {
  if (text.empty()) return false;
  const std::string pattern = lookAt == host::LookAt::Whole ? what : "*" + what + "*";
  return WildcardMatch(pattern, text, !matchCase);
}

// A search pattern with the host's wildcards as a regular expression.
std::regex WildcardRegex(const std::string& what, bool matchCase) {
  std::string re;
  for (std::size_t i = 0; i < what.size(); ++i) {
    const char c = what[i];
    if (c == '~' && i + 1 < what.size()) {
      re += '\\';
      re += what[++i];
    } else if (c == '*') {
      re += ".*";
    } else if (c == '?') {
      re += ".";
    } else if (std::string_view("\\^$.|+()[]{}").find(c) != std::string_view::npos) {
      re += '\\';
      re += c;
    } else {
      re += c;
    }
  }
  auto flags = std::regex::ECMAScript;
  if (!matchCase) flags |= std::regex::icase;
  return std::regex(re, flags);
}
}  // namespace

std::optional<CellRef> EmbeddedWorksheet::Find(const Area& area, const std::string& what,
                                               const host::FindOptions& options) const {
  const Sheet& s = Model();
  if (what.empty()) return std::nullopt;
  const Area used = s.UsedArea();
  if (!area.Intersects(used)) return std::nullopt;
  const Area a = area.Intersect(used);
  const bool byRows = options.order == host::SearchOrder::ByRows;
  const std::int64_t rows = a.RowCount(), cols = a.ColCount(), total = rows * cols;
  const auto at = [&](std::int64_t i) {
    return byRows ? CellRef{a.row1 + static_cast<std::int32_t>(i / cols), a.col1 + static_cast<std::int32_t>(i % cols)}
                  : CellRef{a.row1 + static_cast<std::int32_t>(i % rows), a.col1 + static_cast<std::int32_t>(i / rows)};
  };
  std::int32_t afterRow = options.hasAfter ? options.afterRow : area.row1;
  std::int32_t afterCol = options.hasAfter ? options.afterCol : area.col1;
  std::int64_t start = -1;
  if (a.Contains(afterRow, afterCol)) {
    start = byRows ? (afterRow - a.row1) * cols + (afterCol - a.col1) : (afterCol - a.col1) * rows + (afterRow - a.row1);
  } else if (options.direction == host::SearchDirection::Previous) {
    start = 0;
  }
  const bool next = options.direction == host::SearchDirection::Next;
  for (std::int64_t k = 1; k <= total; ++k) {
    std::int64_t i = next ? start + k : start - k;
    i = ((i % total) + total) % total;
    const CellRef c = at(i);
    if (TextMatches(what, SearchText(s, c.row, c.col, options.lookIn), options.lookAt, options.matchCase)) return c;
  }
  return std::nullopt;
}

bool EmbeddedWorksheet::Replace(const Area& area, const std::string& what, const std::string& replacement,
                                host::LookAt lookAt, bool matchCase) {
  Sheet& s = Model();
  if (what.empty()) return false;
  const Area used = s.UsedArea();
  if (!area.Intersects(used)) return false;
  const Area a = area.Intersect(used);
  RequireEditable(a, "replace in the cells");
  const std::regex re = WildcardRegex(what, matchCase);
  std::vector<std::pair<CellRef, std::string>> changes;
  for (std::int32_t c = a.col1; c <= std::min(a.col2, s.ColumnSlots()); ++c) {
    for (std::int32_t r = a.row1; r <= std::min(a.row2, static_cast<std::int32_t>(s.Column(c).size())); ++r) {
      const embedded::Cell& cell = s.At(r, c);
      if (!cell.HasValue() && !cell.HasFormula()) continue;
      const std::string text = SearchText(s, r, c, host::FindLookIn::Formulas);
      std::string out;
      if (lookAt == host::LookAt::Whole) {
        if (!std::regex_match(text, re)) continue;
        out = replacement;
      } else {
        // A replacement text is literal: "$" has no meaning in it.
        std::string literal;
        for (char ch : replacement) literal += ch == '$' ? std::string("$$") : std::string(1, ch);
        out = std::regex_replace(text, re, literal);
        if (out == text) continue;
      }
      changes.push_back({CellRef{r, c}, out});
    }
  }
  if (changes.empty()) return false;
  // Entered again as typed input: replaced texts may become numbers, formulas may change.
  Writer w(s);
  for (const auto& [pos, text] : changes) {
    const Variant v(text);
    std::string formula;
    if (w.IsFormulaInput(pos.row, pos.col, v)) formula = w.CheckFormula(text);
    w.Write(pos.row, pos.col, v, formula.empty() ? nullptr : &formula);
  }
  Changed(a);
  return true;
}

CellRef EmbeddedWorksheet::End(std::int32_t row, std::int32_t col, host::Direction direction) const {
  const Sheet& s = Model();
  std::int32_t dr = 0, dc = 0;
  switch (direction) {
    case host::Direction::Up: dr = -1; break;
    case host::Direction::Down: dr = 1; break;
    case host::Direction::ToLeft: dc = -1; break;
    case host::Direction::ToRight: dc = 1; break;
  }
  const auto filled = [&](std::int32_t r, std::int32_t c) {
    const embedded::Cell& cell = s.At(r, c);
    return cell.HasValue() || cell.HasFormula();
  };
  const auto inside = [&](std::int32_t r, std::int32_t c) { return r >= 1 && r <= kMaxRows && c >= 1 && c <= kMaxCols; };
  // Past every stored cell in the direction of travel there is nothing: go to the edge at once.
  const auto beyond = [&](std::int32_t r, std::int32_t c) {
    if (dr > 0) return c > s.ColumnSlots() || r > static_cast<std::int32_t>(s.Column(c).size());
    if (dc > 0) return c > s.ColumnSlots();
    return false;
  };
  std::int32_t r = row, c = col;
  if (!inside(r + dr, c + dc)) return CellRef{r, c};
  if (filled(r, c) && filled(r + dr, c + dc)) {
    while (inside(r + dr, c + dc) && filled(r + dr, c + dc)) {
      r += dr;
      c += dc;
    }
    return CellRef{r, c};
  }
  r += dr;
  c += dc;
  while (!filled(r, c)) {
    if (beyond(r, c) || !inside(r + dr, c + dc)) {
      if (dr > 0) r = kMaxRows;
      if (dc > 0) c = kMaxCols;
      if (dr < 0 && !filled(r, c)) r = std::max(1, r);
      return CellRef{r, c};
    }
    r += dr;
    c += dc;
  }
  return CellRef{r, c};
}

Area EmbeddedWorksheet::CurrentRegion(std::int32_t row, std::int32_t col) const {
  const Sheet& s = Model();
  const auto filled = [&](std::int32_t r, std::int32_t c) {
    if (r < 1 || c < 1 || r > kMaxRows || c > kMaxCols) return false;
    const embedded::Cell& cell = s.At(r, c);
    return cell.HasValue() || cell.HasFormula();
  };
  Area a = Area::Cell(row, col);
  for (bool grew = true; grew;) {
    grew = false;
    // Grow by any filled cell touching the block, corners included.
    for (std::int32_t c = a.col1 - 1; c <= a.col2 + 1 && !grew; ++c) {
      if (filled(a.row1 - 1, c)) {
        --a.row1;
        grew = true;
      }
    }
    for (std::int32_t c = a.col1 - 1; c <= a.col2 + 1; ++c) {
      if (filled(a.row2 + 1, c)) {
        ++a.row2;
        grew = true;
        break;
      }
    }
    for (std::int32_t r = a.row1 - 1; r <= a.row2 + 1; ++r) {
      if (filled(r, a.col1 - 1)) {
        --a.col1;
        grew = true;
        break;
      }
    }
    for (std::int32_t r = a.row1 - 1; r <= a.row2 + 1; ++r) {
      if (filled(r, a.col2 + 1)) {
        ++a.col2;
        grew = true;
        break;
      }
    }
  }
  return a;
}

// ---- Selection -------------------------------------------------------------------------------

std::vector<Area> EmbeddedWorksheet::SelectionAreas() const { return Model().view.selection; }

CellRef EmbeddedWorksheet::ActiveCell() const {
  const SheetView& v = Model().view;
  return CellRef{v.activeCell.row, v.activeCell.col};
}

void EmbeddedWorksheet::SelectAreas(const std::vector<Area>& areas, std::int32_t activeRow, std::int32_t activeCol) {
  auto self = shared_from_this();
  auto book = Owner();
  Sheet& s = Model();
  if (areas.empty()) throw HostError("Select method of Range class failed: nothing to select");
  s.view.selection = areas;
  s.view.activeCell = CellPos{activeRow, activeCol};
  auto app = book->App();
  if (app && app->ActiveSheet() == self) {
    const host::Range target(self, areas);
    app->Raise([&](host::ApplicationEvents& l) { l.SheetSelectionChange(self, target); });
  }
}

}  // namespace tf::embedded

// EmbeddedWorksheet: identity, sheet operations, cell values and formulas, copies and the selection.
// Formats, layout and search live in the EmbeddedWorksheet*.cpp files beside this one.
#include "hosts/embedded/EmbeddedWorksheet.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "addin/host/HostError.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellCopier.h"
#include "hosts/embedded/CellText.h"
#include "hosts/embedded/CellWriter.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWorkbook.h"
#include "hosts/embedded/FormulaService.h"
#include "hosts/embedded/PasswordHash.h"

namespace tf::embedded {

using host::Area;
using host::HostError;
using host::StyleProperty;

namespace {
// Writing a value to every cell of a block stores every cell; beyond this many (800 MB of
// records) the host would run out of resources, so the write is refused before anything changes.
constexpr std::int64_t kMaxCellsWritten = 50'000'000;
}  // namespace

// The limit applies to the area's size, not to what is stored. For example, 10,000 rows by 5,001
// columns is 50,010,000 cells, which is refused for reading as well as writing.
void EmbeddedWorksheet::RequireWritableSize(const Area& area, const char* what) {
  if (area.CellCount() > kMaxCellsWritten) {
    throw HostError(std::string("Not enough resources to ") + what + " in " +
                    RangeAddress(area.row1, area.col1, area.row2, area.col2) + ": the range is too large");
  }
}

// ---- Identity --------------------------------------------------------------------------------

EmbeddedWorksheet::EmbeddedWorksheet(std::weak_ptr<EmbeddedWorkbook> book, Sheet* sheet)
    : book_(std::move(book)), sheet_(sheet) {}

// The sheet is reachable only while the workbook object lives, this handle still has a sheet, and
// the workbook is open; otherwise this throws. The returned pointer keeps the workbook alive for
// as long as the caller holds it.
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

// IndexOf is 0-based, while Index is 1-based.
std::int32_t EmbeddedWorksheet::Index() const { return Model().Parent().IndexOf(Model()) + 1; }

host::WorkbookPtr EmbeddedWorksheet::Parent() const { return Owner(); }

// Structure protection is a workbook setting. Renaming, moving, hiding, showing and deleting a
// sheet all check it through here.
void EmbeddedWorksheet::RequireStructureEditable(const char* what) const {
  if (Model().Parent().protection.structure) {
    throw HostError(std::string("Unable to ") + what + ": the workbook's structure is protected");
  }
}

// On a protected sheet, every locked cell in the area refuses the change, and the first one found
// throws with its address. The scan reaches one row and one column past what the sheet stores and
// no further, so an area spanning whole columns costs only the stored part.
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

// Called after each content change. It clears the book's saved flag and passes the sheet id and
// area to the formula service, if the book has one.
void EmbeddedWorksheet::Changed(const Area& area) {
  Sheet& s = Model();
  s.Parent().saved = false;
  if (FormulaService* service = s.Parent().Formulas()) service->CellsChanged(s.Id(), area);
}

// Renaming to the current name returns before the protection and name checks. CheckSheetName
// returns empty text when the name is acceptable, and the formula service is told the old and new
// names after the rename.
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
  // The host and model enums are converted through their integer values, so both must keep the
  // same numbering.
  return static_cast<host::SheetVisibility>(static_cast<int>(Model().visibility));
}

bool EmbeddedWorksheet::ProtectContents() const { return Model().protection.contents; }

std::string EmbeddedWorksheet::PageText(int part) const {
  const PageSetup& p = Model().page;
  // Parts 0 to 2 are the left, center and right headers, and parts 3 to 5 the same footers; any
  // other number throws.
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
  // The range check comes before the array is indexed.
  if (part < 0 || part > 5) throw HostError("Not a page header or footer part: " + std::to_string(part));
  *slots[part] = text;
  Model().Parent().saved = false;
}

bool EmbeddedWorksheet::DisplayPageBreaks() const { return Model().view.showPageBreaks; }
void EmbeddedWorksheet::SetDisplayPageBreaks(bool on) { Model().view.showPageBreaks = on; }

Area EmbeddedWorksheet::UsedArea() const { return Model().UsedArea(); }

// ---- Values and formulas ---------------------------------------------------------------------

Block EmbeddedWorksheet::GetValues(const Area& area) const {
  // Each column's stored cells are read through a raw pointer and a size. Rows past a column's
  // size, and rows past the longest column (lastRow), stay Empty in the block.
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
  // lastRow starts before row1, so an area where nothing is stored reads no rows.
  std::int32_t lastRow = area.row1 - 1;
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    const auto& v = s.Column(c);
    sources.push_back({v.data(), static_cast<std::int32_t>(v.size())});
    lastRow = std::max(lastRow, std::min(area.row2, static_cast<std::int32_t>(v.size())));
  }
  // The value of a cell as Sheet::ValueOf makes it, written straight into the block.
  const StylePool& styles = s.Parent().styles;
  const StringPool& strings = s.Parent().strings;
  // Numbers in a date style are returned as dates; in a book using the 1904 system, the offset is
  // added to the stored serial.
  const double dateOffset = s.Parent().date1904 ? kDate1904Offset : 0.0;
  // Texts are looked up at random in the pool: their entries are prefetched two strides of
  // rows ahead and their bytes one stride ahead, so that the misses overlap.
  constexpr std::int32_t kAhead = 4;
  // Rows past lastRow or past a column's size are skipped, and only text cells are prefetched.
  // With kAhead 4, while row r is read, the entries of row r+8 and the bytes of row r+4 are
  // requested.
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
          // Boolean and error values are assigned; Empty and any other kind keep the block's fresh
          // Empty value.
          case CellKind::Boolean: *out = Variant(cell.boolean); break;
          case CellKind::Error: *out = Variant::Error(cell.error); break;
          default: break;
        }
      }
      // The block is row-major, so i advances for every column source, whether or not that source
      // had a cell in this row.
      ++i;
    }
  }
  return block;
}

// The block is matched to the area. A one-row block repeats down every row, a one-column block
// repeats across every column, and cells outside a larger block get #N/A. A 2x2 block written to a
// 3x3 area leaves row 3 and column 3 as #N/A, while a 1x3 block fills every row of a 4x3 area.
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
  CellWriter w(s);
  // Formulas are checked first, so that a bad one leaves every cell as it was.
  std::unordered_map<std::uint64_t, std::string> formulas;
  for (std::int32_t r = area.row1; r <= area.row2; ++r) {
    for (std::int32_t c = area.col1; c <= area.col2; ++c) {
      const Variant& v = pick(r, c);
      if (v.IsString() && w.IsFormulaInput(r, c, v)) {
        // The key packs the row into the high 32 bits and the column into the low 32, giving one
        // key per cell. CheckFormula throws on a bad formula before any cell is written.
        formulas.emplace((static_cast<std::uint64_t>(r) << 32) | static_cast<std::uint32_t>(c), w.CheckFormula(v.Text()));
      }
    }
  }
  // Size each column once to its last written value, so it grows without slack.
  s.MutableColumn(area.col2);
  // Scanning up from row2 finds the last non-empty value for the column. A column is only ever
  // grown, never shrunk, and a column of empties keeps its size.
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
  // so the look-ups of the texts some rows ahead are started in steps (slot, entry, bytes):
  // their cache misses overlap.
  constexpr std::int32_t kStep = 4;
  constexpr std::int32_t kRing = 4 * kStep;
  const StringPool& strings = s.Parent().strings;
  const std::int32_t cols = values.Cols();
  // The ring holds keys for 16 rows (kRing). It is used only when the block matches the area
  // exactly, because rowOf indexes the block by the area's rows.
  std::vector<StringPool::LookupKey> keys(exact ? static_cast<std::size_t>(kRing) * static_cast<std::size_t>(cols) : 0);
  const auto rowOf = [&](std::int32_t r) { return &values.Cells()[static_cast<std::size_t>(r - area.row1) * cols]; };
  // Row r's keys live in slot r % 16. A slot is filled 12 rows ahead and read 8 and 4 rows ahead,
  // so it is refilled only after the row it was filled for has been written.
  const auto keysOf = [&](std::int32_t r) { return &keys[static_cast<std::size_t>(r % kRing) * cols]; };
  // The text the host will look up: typed input loses its leading apostrophe.
  const auto slotStep = [&](std::int32_t r) {
    const Variant* v = rowOf(r);
    StringPool::LookupKey* k = keysOf(r);
    for (std::int32_t j = 0; j < cols; ++j) {
      if (!v[j].IsString()) continue;
      std::string_view text = v[j].Text();
      if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
      k[j] = StringPool::KeyOf(text);
      strings.PrefetchSlot(k[j]);
    }
  };
  const auto matchStep = [&](std::int32_t r, bool bytes) {
    const Variant* v = rowOf(r);
    const StringPool::LookupKey* k = keysOf(r);
    for (std::int32_t j = 0; j < cols; ++j) {
      if (v[j].IsString()) strings.PrefetchMatch(k[j], bytes);
    }
  };
  // Before the first row, the slot step covers the first 12 rows, the entry step the first 8 and
  // the byte step the first 4. The per-row steps below therefore find the earlier stages already
  // done.
  if (exact) {
    for (std::int32_t r = area.row1; r < area.row1 + 3 * kStep && r <= area.row2; ++r) slotStep(r);
    for (std::int32_t r = area.row1; r < area.row1 + 2 * kStep && r <= area.row2; ++r) matchStep(r, false);
    for (std::int32_t r = area.row1; r < area.row1 + kStep && r <= area.row2; ++r) matchStep(r, true);
  }
  for (std::int32_t r = area.row1; r <= area.row2; ++r) {
    const Variant* row = exact ? rowOf(r) : nullptr;
    if (exact) {
      if (r + 3 * kStep <= area.row2) slotStep(r + 3 * kStep);
      if (r + 2 * kStep <= area.row2) matchStep(r + 2 * kStep, false);
      if (r + kStep <= area.row2) matchStep(r + kStep, true);
    }
    for (std::int32_t c = area.col1; c <= area.col2; ++c) {
      // With an exact match the value is read straight from the block row; otherwise pick()
      // supplies the repeated value or #N/A.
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
  s.Parent().ReclaimTextsWhenDue();  // the texts these cells held before may be no one's now
}

// A value the writer would take as a formula goes to SetFormula instead. Writing Empty visits only
// the rows already stored in each column and never grows a column, so clearing a whole column
// costs only its stored rows. Any other value grows each column to row2 and must pass the size
// check.
void EmbeddedWorksheet::SetValue(const Area& area, const Variant& value) {
  Sheet& s = Model();
  CellWriter probe(s);
  if (probe.IsFormulaInput(area.row1, area.col1, value)) {
    SetFormula(area, value.Text());
    return;
  }
  RequireEditable(area, "change the cells");
  if (!value.IsEmpty()) RequireWritableSize(area, "write the value");
  CellWriter w(s);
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

// Every cell starts as an empty string, so cells with nothing stored read as empty text. A formula
// cell gives its formula text, and a constant is rendered by ConstantFormulaText with the cell's
// number format.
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
        out = Variant(s.FormulaText(r, c));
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
  // Text shorter than two characters, or not starting with '=', is handed to SetValue as a plain
  // value.
  if (formula.size() < 2 || formula[0] != '=') {
    SetValue(area, Variant(formula));
    return;
  }
  Sheet& s = Model();
  RequireEditable(area, "change the cells");
  RequireWritableSize(area, "write the formula");
  CellWriter w(s);
  // CheckFormula runs once for the whole area and throws before any cell changes.
  const std::string text = w.CheckFormula(formula);
  FormulaService* service = s.Parent().Formulas();
  s.MutableColumn(area.col2);
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    // With a formula service and more than one row, each column is stored as one shared formula
    // over row1..row2, anchored at the top-left cell. Otherwise each cell gets its own text:
    // without a service, the text unchanged; with one, a cell two rows down and one column right
    // of the top-left gets the text translated by (2, 1).
    if (service && area.RowCount() > 1) {
      // A column of the same relative formula is kept once.
      s.SetSharedFormula(c, area.row1, area.row2, text, CellPos{area.row1, area.col1}, false);
      continue;
    }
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

// Counts formula cells in the area from both single and shared formulas. It returns true when
// every cell has a formula, false when none does, and nullopt when mixed (4 of 10 cells gives
// nullopt). The single-formula scan starts at (row1, 1) and stops past row2, which requires the
// map to be ordered by row first. Shared formulas are keyed by column and contribute the overlap
// of their row span with the area.
std::optional<bool> EmbeddedWorksheet::HasFormula(const Area& area) const {
  const Sheet& s = Model();
  std::int64_t count = 0;
  for (auto it = s.formulas.lower_bound(CellPos{area.row1, 1}); it != s.formulas.end() && it->first.row <= area.row2; ++it) {
    if (it->first.col >= area.col1 && it->first.col <= area.col2) ++count;
  }
  for (auto it = s.sharedFormulas.lower_bound({area.col1, 0}); it != s.sharedFormulas.end() && it->first.first <= area.col2; ++it) {
    const std::int32_t first = std::max(area.row1, it->second.firstRow), last = std::min(area.row2, it->second.lastRow);
    if (first <= last) count += last - first + 1;
  }
  if (count == 0) return false;
  if (count == area.CellCount()) return true;
  return std::nullopt;
}

// Only stored cells are visited. A formula is removed first; then a cell with a style becomes a
// blank cell keeping that style, and one without becomes a fresh empty cell. Trim runs after the
// loop, and freed texts may then be reclaimed.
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
  s.Parent().ReclaimTextsWhenDue();
}

void EmbeddedWorksheet::Clear(const Area& area) {
  // Contents, formats, comments and hyperlinks are cleared in that order.
  ClearContents(area);
  ClearFormats(area);
  DeleteComments(area);
  DeleteHyperlinks(area);
}

// ---- Sheet operations ------------------------------------------------------------------------

namespace {
// Hidden and very hidden sheets are not counted.
std::int32_t VisibleCount(const tf::embedded::Book& b) {
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < b.SheetCount(); ++i) n += b.SheetAt(i).visibility == SheetVisibility::Visible;
  return n;
}

// The visible sheet nearest to a position, looking right first, as the host picks the sheet
// that becomes active when the active one goes away.
std::int32_t NearestVisible(const tf::embedded::Book& b, std::int32_t index) {
  // With sheets [Visible, Hidden, Visible], index 1 gives 2. An index at or past the end searches
  // left from the last sheet, and with no visible sheet 0 is returned.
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
  // A trailing " (digits)" is stripped before numbering, so copying Data (2) in a book holding
  // Data and Data (2) yields Data (3). The base is cut to leave room for the suffix: " (2)" leaves
  // 27 characters. At least one character must stand between the parentheses for the suffix to be
  // stripped.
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

// Hidden sheets cannot be activated. changed is computed before activeSheet is updated, so
// SheetActivate is raised only when the sheet or workbook actually changes, while the workbook is
// activated in the application every time. Only this sheet's tab is marked selected.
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

// self and book keep this handle and its workbook alive while ForgetSheet drops the cached handle.
// Names scoped to the sheet are removed before the sheet itself. The last visible sheet cannot be
// deleted, though a hidden one can. When the active sheet goes, the nearest visible sheet from the
// same index becomes active and SheetActivate is raised for it.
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

// With an anchor, the copy lands in the anchor's workbook before or after it. Without one, the
// application adopts a new workbook, NewWorkbook is raised, and the copy becomes that book's sheet
// at index 0. The copy is activated before WorkbookNewSheet is raised.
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
  // The names are iterated over a copy because the target may be the same book, and pushing into
  // the vector being walked would invalidate the loop.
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

// Within the same workbook the sheet is moved in place. The target index drops by one when moving
// right, because removing the sheet shifts the later ones: moving A of A, B, C, D before D gives
// to 3, then 2, for B, C, A, D. Otherwise the sheet is copied to the target or to a new workbook,
// then deleted here.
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

// Values outside the three visibilities throw, and setting the current visibility returns before
// the protection check. Hiding the only visible sheet is refused. Hiding the active sheet moves
// activeSheet to the nearest visible one, looking right first.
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

// Sets contents, objects and scenarios protection together and stores only the legacy hash. Any
// algorithm hash is cleared so that Unprotect can check the password.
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

// An unprotected sheet returns at once. An algorithm hash cannot be checked and throws, and so
// does a wrong password; otherwise all sheet protection is reset.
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

// ---- Copy --------------------------------------------------------------------------------------

void EmbeddedWorksheet::CopyTo(const Area& source, host::Worksheet& destination, std::int32_t destRow,
                               std::int32_t destCol, host::PasteType what) {
  // The destination must be this host's worksheet. The area it covers (the source's size, starting
  // at destRow and destCol) must fit the sheet and be editable. The destination book's formula
  // service translates copied formulas, or the source's if the destination has none; with neither,
  // translate stays empty. Only the area CopyCells reports as written is marked changed.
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

// ---- Selection -------------------------------------------------------------------------------

std::vector<Area> EmbeddedWorksheet::SelectionAreas() const { return Model().view.selection; }

CellRef EmbeddedWorksheet::ActiveCell() const {
  const SheetView& v = Model().view;
  return CellRef{v.activeCell.row, v.activeCell.col};
}

// The selection and active cell are stored even when the sheet is not active. SheetSelectionChange
// is raised only when this is the application's active sheet.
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

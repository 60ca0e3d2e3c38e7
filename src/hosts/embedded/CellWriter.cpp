/*
 * Writes host values into one sheet's cells, keeping each cell's style. Non-text values are stored
 * by type. Texts are either kept verbatim in a text-styled cell or parsed as typed input into
 * numbers, dates, booleans, errors or formulas. Dates are moved to the book's 1904 base when it
 * uses one, and they take a date format. Styles derived for a format are cached in derived_ for
 * the writer's life.
 */
#include "hosts/embedded/CellWriter.h"

#include "addin/host/HostError.h"
#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/FormulaService.h"
#include "hosts/embedded/TypedInput.h"

namespace tf::embedded {

using host::HostError;

CellWriter::CellWriter(Sheet& sheet) : s_(sheet), book_(sheet.Parent()) {}

// With no formula service the text passes through unchanged. Otherwise the service's rewritten
// text is returned, or its message is thrown as a HostError.
std::string CellWriter::CheckFormula(std::string_view text) {
  FormulaService* service = book_.Formulas();
  if (!service) return std::string(text);
  FormulaCheck check = service->Check(text, s_.Id());
  if (!check.ok) {
    throw HostError("The formula " + std::string(text) + " contains an error: " + check.message);
  }
  return check.text;
}

bool CellWriter::IsFormulaInput(std::int32_t row, std::int32_t col, const Variant& v) const {
  // "=" alone is too short and stays text. A text style on the cell also keeps "=..." as text.
  if (!v.IsString() || v.Text().size() < 2 || v.Text()[0] != '=') return false;
  return !book_.styles.IsTextStyle(s_.EffectiveStyle(row, col));
}

void CellWriter::Write(std::int32_t row, std::int32_t col, const Variant& v, const std::string* formula) {
  const Cell& current = s_.At(row, col);
  // Clearing a cell that has no slot does nothing, so no empty slot is created.
  if (v.IsEmpty() && current.kind == CellKind::None) return;
  // The cell's own style wins. A cell without a slot inherits its effective style, such as a row
  // or column style.
  const StyleId style = current.Exists() ? current.style : s_.EffectiveStyle(row, col);
  // Any old formula is dropped first, so the new constant does not sit under it.
  if (current.HasFormula()) s_.RemoveFormula(row, col);
  switch (v.Type()) {
    // Only a non-default style leaves a formatted blank behind. Style 0 gives a plain empty cell.
    case VarType::Empty: Store(row, col, style != 0 ? Cell::Blank(style) : Cell()); return;
    case VarType::Double:
    case VarType::Currency: Store(row, col, Cell::Number(v.Number(), style)); return;
    case VarType::Date: Store(row, col, Cell::Number(Serial(v.Number()), DateStyle(style, "m/d/yyyy"))); return;
    case VarType::Boolean: Store(row, col, Cell::Boolean(v.Bool(), style)); return;
    case VarType::Error: Store(row, col, Cell::Error(v.Error(), style)); return;
    case VarType::String: break;
  }
  // A text-styled cell stores the string as typed, with no parsing.
  if (book_.styles.IsTextStyle(style)) {
    Store(row, col, Cell::String(book_.strings.Intern(v.Text()), style));
    return;
  }
  const TypedValue t = ParseTypedInput(v.Text());
  switch (t.kind) {
    case TypedValue::Kind::Empty: Store(row, col, style != 0 ? Cell::Blank(style) : Cell()); return;
    case TypedValue::Kind::Text: Store(row, col, Cell::String(book_.strings.Intern(t.text), style)); return;
    case TypedValue::Kind::Number: {
      // A format implied by the typed text replaces only format 0. A cell with its own number
      // format keeps it.
      const bool general = book_.styles.Get(style).numberFormat == 0;
      Store(row, col, Cell::Number(t.number, general && !t.impliedFormat.empty() ? WithFormat(style, t.impliedFormat) : style));
      return;
    }
    case TypedValue::Kind::Date: Store(row, col, Cell::Number(Serial(t.number), DateStyle(style, t.impliedFormat))); return;
    case TypedValue::Kind::Boolean: Store(row, col, Cell::Boolean(t.boolean, style)); return;
    case TypedValue::Kind::Error: Store(row, col, Cell::Error(t.error, style)); return;
    case TypedValue::Kind::Formula:
      // A caller that already checked the text passes it in, which skips a second service check.
      SetFormulaCell(row, col, formula ? *formula : CheckFormula(t.text), style);
      return;
  }
}

void CellWriter::SetFormulaCell(std::int32_t row, std::int32_t col, const std::string& text, StyleId style) {
  // A cell of a shared run leaves the run first.
  if (s_.At(row, col).HasFormula()) s_.RemoveFormula(row, col);
  // The blank carries the style. The formula is then attached to the same cell.
  Store(row, col, Cell::Blank(style));
  s_.SetFormula(row, col, text, false);
}

void CellWriter::SetFormulaCell(std::int32_t row, std::int32_t col, const std::string& text) {
  const Cell& current = s_.At(row, col);
  SetFormulaCell(row, col, text, current.Exists() ? current.style : s_.EffectiveStyle(row, col));
}

void CellWriter::Store(std::int32_t row, std::int32_t col, const Cell& cell) { s_.Slot(row, col) = cell; }

// Serials arrive on the 1900 base. A 1904 book stores them shifted down by kDate1904Offset.
double CellWriter::Serial(double serial) const { return book_.date1904 ? serial - kDate1904Offset : serial; }

StyleId CellWriter::WithFormat(StyleId base, std::string_view code) {
  const std::uint32_t format = book_.styles.InternFormat(code);
  // The base style goes in the high 32 bits and the format id in the low bits. A repeated pair
  // then reuses its derived style without interning again.
  const std::uint64_t key = (static_cast<std::uint64_t>(base) << 32) | format;
  auto it = derived_.find(key);
  if (it != derived_.end()) return it->second;
  CellStyle st = book_.styles.Get(base);
  st.numberFormat = format;
  const StyleId id = book_.styles.Intern(st);
  derived_.emplace(key, id);
  return id;
}

StyleId CellWriter::DateStyle(StyleId base, std::string_view code) {
  // A cell already formatted as a date keeps that format rather than taking the default code.
  if (book_.styles.IsDateStyle(base)) return base;
  return WithFormat(base, code);
}

}  // namespace tf::embedded

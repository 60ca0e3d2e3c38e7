#include "transform/CellRuns.h"

#include <algorithm>

#include "addin/host/HostError.h"
#include "table/CellInput.h"

namespace tf {

namespace {

using host::Area;

std::size_t At(const Area& area, std::int32_t r, std::int32_t c) {
  return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(area.ColCount()) + static_cast<std::size_t>(c - 1);
}

// Calls run(column, firstRow, lastRow) (1-based within the area) for each maximal run of cells
// of a column that `in` accepts and in which `need` accepts at least one.
template <typename In, typename Need, typename Run>
void ForEachRun(const Area& area, std::int32_t rows, In in, Need need, Run run) {
  for (std::int32_t c = 1; c <= area.ColCount(); ++c) {
    std::int32_t start = 0;
    bool needed = false;
    for (std::int32_t r = 1; r <= rows + 1; ++r) {
      const bool inside = r <= rows && in(At(area, r, c));
      if (inside) {
        if (start == 0) {
          start = r;
          needed = false;
        }
        needed = needed || need(At(area, r, c));
        continue;
      }
      if (start != 0 && needed) run(c, start, r - 1);
      start = 0;
    }
  }
}

}  // namespace

std::vector<std::uint8_t> FormulaFlags(host::Worksheet& sheet, const Area& area) {
  std::vector<std::uint8_t> flags(static_cast<std::size_t>(area.CellCount()), 0);
  if (sheet.HasFormula(area) == std::optional<bool>(false)) return flags;
  std::vector<Area> found;
  try {
    found = sheet.SpecialCells(area, host::SpecialCellType::Formulas);
  } catch (const host::HostError&) {
    return flags;  // "No cells were found."
  }
  for (const Area& f : found) {
    // One selected cell makes the host search the whole sheet: only this area counts.
    if (!f.Intersects(area)) continue;
    const Area a = f.Intersect(area);
    for (std::int32_t r = a.row1; r <= a.row2; ++r) {
      for (std::int32_t c = a.col1; c <= a.col2; ++c) flags[At(area, r - area.row1 + 1, c - area.col1 + 1)] |= cellflag::kFormula;
    }
  }
  return flags;
}

void FormatFlaggedCells(host::Worksheet& sheet, const Area& area, std::int32_t rows, const std::vector<std::uint8_t>& flags,
                        const std::string& format, std::uint8_t bit) {
  if (rows <= 0) return;
  const Variant code(format);
  const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(area.ColCount());
  if (std::all_of(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(n), [&](std::uint8_t f) { return (f & bit) != 0; })) {
    sheet.SetStyle(Area{area.row1, area.col1, area.row1 + rows - 1, area.col2}, host::StyleProperty::NumberFormat, code);
    return;
  }
  const auto formatted = [&](std::size_t i) { return (flags[i] & bit) != 0; };
  ForEachRun(area, rows, formatted, formatted, [&](std::int32_t c, std::int32_t r1, std::int32_t r2) {
    const std::int32_t col = area.col1 + c - 1;
    sheet.SetStyle(Area{area.row1 + r1 - 1, col, area.row1 + r2 - 1, col}, host::StyleProperty::NumberFormat, code);
  });
}

void WriteChangedCells(host::Worksheet& sheet, const Area& area, std::int32_t rows, Block& block,
                       const std::vector<std::uint8_t>& flags, bool literalTexts) {
  if (rows <= 0) return;
  const auto writable = [&](std::size_t i) { return (flags[i] & (cellflag::kWritable | cellflag::kChanged)) != 0; };
  const auto changed = [&](std::size_t i) { return (flags[i] & cellflag::kChanged) != 0; };
  const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(area.ColCount());
  bool anyChange = false;
  bool allWritable = true;
  for (std::size_t i = 0; i < n; ++i) {
    anyChange = anyChange || changed(i);
    allWritable = allWritable && writable(i);
  }
  if (!anyChange) return;
  if (allWritable && rows == block.Rows()) {
    if (!literalTexts) QuoteTexts(block);
    sheet.SetValues(Area{area.row1, area.col1, area.row1 + rows - 1, area.col2}, block);
    return;
  }
  const auto cellValue = [&](std::int32_t r, std::int32_t c) {
    Variant& v = block(r, c);
    if (!literalTexts) QuoteTexts(v);
    return std::move(v);
  };
  if (allWritable) {
    Block out(rows, area.ColCount());
    for (std::int32_t r = 1; r <= rows; ++r) {
      for (std::int32_t c = 1; c <= area.ColCount(); ++c) out(r, c) = cellValue(r, c);
    }
    sheet.SetValues(Area{area.row1, area.col1, area.row1 + rows - 1, area.col2}, out);
    return;
  }
  ForEachRun(area, rows, writable, changed, [&](std::int32_t c, std::int32_t r1, std::int32_t r2) {
    Block out(r2 - r1 + 1, 1);
    for (std::int32_t r = r1; r <= r2; ++r) out(r - r1 + 1, 1) = cellValue(r, c);
    const std::int32_t col = area.col1 + c - 1;
    sheet.SetValues(Area{area.row1 + r1 - 1, col, area.row1 + r2 - 1, col}, out);
  });
}

}  // namespace tf

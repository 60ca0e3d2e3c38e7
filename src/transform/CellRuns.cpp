#include "transform/CellRuns.h"

#include <algorithm>

#include "addin/host/HostError.h"
#include "addin/host/LiteralValueWriter.h"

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
                       const std::vector<std::uint8_t>& flags) {
  if (rows <= 0) return;
  const auto writable = [&](std::size_t i) { return (flags[i] & (cellflag::kWritable | cellflag::kChanged)) != 0; };
  const auto changed = [&](std::size_t i) { return (flags[i] & cellflag::kChanged) != 0; };
  const std::int32_t cols = area.ColCount();
  // Per column: whether it holds a change, a text, and whether every cell of it may be written.
  std::vector<char> anyChange(static_cast<std::size_t>(cols), 0), anyText(static_cast<std::size_t>(cols), 0),
      allWritable(static_cast<std::size_t>(cols), 1);
  for (std::int32_t r = 1; r <= rows; ++r) {
    for (std::int32_t c = 1; c <= cols; ++c) {
      const std::size_t i = At(area, r, c), k = static_cast<std::size_t>(c - 1);
      anyChange[k] |= static_cast<char>(changed(i));
      anyText[k] |= static_cast<char>(block(r, c).IsString());
      allWritable[k] &= static_cast<char>(writable(i));
    }
  }
  // A column goes back whole when it holds a change, or when rewriting it costs nothing (no
  // texts to look up again) and lets its neighbours go in the same call; a column of unchanged
  // texts is left alone.
  const auto whole = [&](std::int32_t c) {
    const std::size_t k = static_cast<std::size_t>(c - 1);
    return allWritable[k] && (anyChange[k] || !anyText[k]);
  };
  for (std::int32_t c1 = 1; c1 <= cols;) {
    if (!whole(c1)) {
      ++c1;
      continue;
    }
    std::int32_t c2 = c1;
    bool change = anyChange[static_cast<std::size_t>(c1 - 1)];
    while (c2 < cols && whole(c2 + 1)) {
      ++c2;
      change = change || anyChange[static_cast<std::size_t>(c2 - 1)];
    }
    const Area target{area.row1, area.col1 + c1 - 1, area.row1 + rows - 1, area.col1 + c2 - 1};
    if (change && c1 == 1 && c2 == cols && rows == block.Rows()) {
      host::SetLiteralValues(sheet, target, block);
    } else if (change) {
      Block out(rows, c2 - c1 + 1);
      for (std::int32_t r = 1; r <= rows; ++r) {
        for (std::int32_t c = c1; c <= c2; ++c) out(r, c - c1 + 1) = std::move(block(r, c));
      }
      host::SetLiteralValues(sheet, target, out);
    }
    c1 = c2 + 1;
  }
  const auto partly = [&](std::size_t i) {
    const std::int32_t c = static_cast<std::int32_t>(i % static_cast<std::size_t>(cols)) + 1;
    return !whole(c) && writable(i);
  };
  ForEachRun(area, rows, partly, changed, [&](std::int32_t c, std::int32_t r1, std::int32_t r2) {
    Block out(r2 - r1 + 1, 1);
    for (std::int32_t r = r1; r <= r2; ++r) out(r - r1 + 1, 1) = std::move(block(r, c));
    const std::int32_t col = area.col1 + c - 1;
    host::SetLiteralValues(sheet, Area{area.row1 + r1 - 1, col, area.row1 + r2 - 1, col}, out);
  });
}

}  // namespace tf

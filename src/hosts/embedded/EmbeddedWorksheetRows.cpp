// EmbeddedWorksheet: chosen rows copied to another sheet in a given order. Rows of plain cells
// are placed record by record into the destination's columns; anything that needs the copy's
// rewriting (formulas, comments, links, merged cells, another workbook's pools) goes through
// the host's general copy and sort.
#include <algorithm>
#include <vector>

#include "addin/host/HostError.h"
#include "addin/host/RowCopier.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedWorksheet.h"

namespace tf::embedded {

using host::HostError;

namespace {

bool AnyIn(const std::vector<Area>& areas, const Area& block) {
  return std::any_of(areas.begin(), areas.end(), [&](const Area& a) { return a.Intersects(block); });
}

bool AnyLinkIn(const std::vector<Hyperlink>& links, const Area& block) {
  return std::any_of(links.begin(), links.end(), [&](const Hyperlink& h) { return h.area.Intersects(block); });
}

bool AnyCommentIn(const std::map<CellPos, Comment>& comments, const Area& block) {
  for (auto it = comments.lower_bound(CellPos{block.row1, 1}); it != comments.end() && it->first.row <= block.row2; ++it) {
    if (it->first.col >= block.col1 && it->first.col <= block.col2) return true;
  }
  return false;
}

// Whether the cells can be placed as records: same workbook (style and text ids hold), no
// formula among the rows copied, nothing sparse in the source block, and an empty target block.
bool PlainCopy(const Sheet& src, const std::vector<std::int32_t>& rows, const Area& span, const Sheet& dst,
               const Area& to) {
  if (&src.Parent() != &dst.Parent() || &src == &dst) return false;
  if (AnyCommentIn(src.comments, span) || AnyLinkIn(src.hyperlinks, span) || AnyIn(src.merged, span)) return false;
  if (AnyCommentIn(dst.comments, to) || AnyLinkIn(dst.hyperlinks, to) || AnyIn(dst.merged, to)) return false;
  // A sheet without formulas has no cell flagged. Otherwise the whole span is scanned in storage
  // order (a formula in a row left out also sends the copy the general way): cheaper than
  // visiting the rows in their new order.
  const bool anyFormula = !src.formulas.empty() || !src.sharedFormulas.empty();
  for (std::int32_t c = span.col1; anyFormula && c <= std::min(span.col2, src.ColumnSlots()); ++c) {
    const std::vector<embedded::Cell>& cells = src.Column(c);
    const std::int32_t last = std::min(span.row2, static_cast<std::int32_t>(cells.size()));
    std::uint8_t flags = 0;
    for (std::int32_t r = span.row1; r <= last; ++r) flags |= cells[static_cast<std::size_t>(r - 1)].flags;
    if (flags != 0) return false;
  }
  for (std::int32_t c = to.col1; c <= std::min(to.col2, dst.ColumnSlots()); ++c) {
    const std::vector<embedded::Cell>& cells = dst.Column(c);
    const std::int32_t last = std::min(to.row2, static_cast<std::int32_t>(cells.size()));
    for (std::int32_t r = to.row1; r <= last; ++r) {
      if (cells[static_cast<std::size_t>(r - 1)].kind != CellKind::None) return false;
    }
  }
  return true;
}

}  // namespace

void EmbeddedWorksheet::CopyRows(const std::vector<std::int32_t>& rows, std::int32_t col1, std::int32_t col2,
                                 host::Worksheet& destination, std::int32_t destRow, std::int32_t destCol) {
  if (rows.empty()) return;
  auto* target = dynamic_cast<EmbeddedWorksheet*>(&destination);
  const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
  const Area span{*low, col1, *high, col2};
  const auto count = static_cast<std::int32_t>(rows.size());
  const Area to{destRow, destCol, destRow + count - 1, destCol + col2 - col1};
  if (!span.IsValid() || col2 < col1) throw HostError("Copy method of Range class failed: the rows or columns lie outside the sheet");
  if (!to.IsValid()) throw HostError("Copy method of Range class failed: the copy would reach past the end of the sheet");
  if (target == nullptr || !PlainCopy(Model(), rows, span, target->Model(), to)) {
    host::CopyRowsBySorting(*this, rows, col1, col2, destination, destRow, destCol);
    return;
  }
  std::vector<char> listed(static_cast<std::size_t>(span.RowCount()), 0);
  for (const std::int32_t row : rows) {
    char& seen = listed[static_cast<std::size_t>(row - span.row1)];
    if (seen != 0) throw HostError("Copy method of Range class failed: row " + std::to_string(row) + " is listed twice");
    seen = 1;
  }
  RequireWritableSize(to, "copy the rows");
  target->RequireEditable(to, "paste into the cells");

  const Sheet& src = Model();
  Sheet& dst = target->Model();
  for (std::int32_t c = col1; c <= std::min(col2, src.ColumnSlots()); ++c) {
    const std::vector<embedded::Cell>& cells = src.Column(c);
    const auto stored = static_cast<std::int32_t>(cells.size());
    if (stored < span.row1) continue;
    std::vector<embedded::Cell>& out = dst.MutableColumn(destCol + c - col1);
    // A column that ends above the block grows by appending (its cells written once);
    // otherwise the cells are overwritten in place.
    const bool append = static_cast<std::int32_t>(out.size()) < destRow;
    if (append) {
      out.resize(static_cast<std::size_t>(destRow - 1));
      out.reserve(static_cast<std::size_t>(to.row2));
    } else if (static_cast<std::int32_t>(out.size()) < to.row2) {
      out.resize(static_cast<std::size_t>(to.row2));
    }
    // The rows come in any order: the cells some rows ahead are fetched early, so that their
    // cache misses overlap.
    constexpr std::int32_t kAhead = 32;
    for (std::int32_t i = 0; i < count; ++i) {
      if (i + kAhead < count) {
        const std::int32_t ahead = rows[static_cast<std::size_t>(i + kAhead)];
        if (ahead <= stored) __builtin_prefetch(cells.data() + (ahead - 1));
      }
      const std::int32_t row = rows[static_cast<std::size_t>(i)];
      embedded::Cell cell = row <= stored ? cells[static_cast<std::size_t>(row - 1)] : embedded::Cell();
      // An unformatted cell without a value is no cell, as a paste leaves it.
      if (cell.kind == CellKind::Blank && cell.style == 0) cell = embedded::Cell();
      if (append) out.push_back(cell);
      else out[static_cast<std::size_t>(destRow - 1 + i)] = cell;
    }
  }
  dst.Trim();
  target->Changed(to);
}

}  // namespace tf::embedded

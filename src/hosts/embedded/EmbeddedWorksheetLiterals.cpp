// EmbeddedWorksheet: writing a block of literal values (texts stay texts, no typed input).
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/HostError.h"
#include "base/Address.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellWriter.h"
#include "hosts/embedded/StringPool.h"
#include "hosts/embedded/EmbeddedWorksheet.h"

namespace tf::embedded {

using host::Area;
using host::HostError;

void EmbeddedWorksheet::SetLiteralValues(const Area& area, const Block& values) {
  Sheet& s = Model();
  RequireEditable(area, "change the cells");
  RequireWritableSize(area, "write the values");
  if (values.Rows() != area.RowCount() || values.Cols() != area.ColCount()) {
    throw HostError("The values do not fit the range " + RangeAddress(area.row1, area.col1, area.row2, area.col2) +
                    ": " + std::to_string(values.Rows()) + " x " + std::to_string(values.Cols()) + " values for " +
                    std::to_string(area.RowCount()) + " x " + std::to_string(area.ColCount()) + " cells");
  }
  StringPool& strings = s.Parent().strings;
  CellWriter w(s);
  const std::int32_t rows = area.RowCount();
  const std::int32_t cols = area.ColCount();
  const Variant* const cells = values.Cells().data();
  const auto rowOf = [&](std::int32_t i) { return cells + static_cast<std::size_t>(i) * static_cast<std::size_t>(cols); };
  // Size each column once to its last written value, so it grows without slack.
  s.MutableColumn(area.col2);
  for (std::int32_t j = 0; j < cols; ++j) {
    std::int32_t last = 0;
    for (std::int32_t i = rows - 1; i >= 0; --i) {
      if (!rowOf(i)[j].IsEmpty()) {
        last = area.row1 + i;
        break;
      }
    }
    auto& column = s.MutableColumn(area.col1 + j);
    if (static_cast<std::int32_t>(column.size()) < last) column.resize(static_cast<std::size_t>(last));
  }
  // Row by row, as the block is laid out: a column-wise walk would miss the cache on every
  // value. The pool's index is large and looked up at random, so the look-ups of the texts some
  // rows ahead are started in steps (slot, entry, bytes) and their cache misses overlap. A text
  // equal to the one above it takes that one's id without a look-up (a column of categories
  // repeats itself a lot); its key is never computed.
  constexpr std::int32_t kStep = 4;
  constexpr std::int32_t kRing = 4 * kStep;
  struct Pending {
    StringPool::LookupKey key;
    bool lookup = false;  // a text to look up (not empty, not a repeat of the one above)
  };
  std::vector<Pending> ring(static_cast<std::size_t>(kRing) * static_cast<std::size_t>(cols));
  const auto pendingOf = [&](std::int32_t i) { return &ring[static_cast<std::size_t>(i % kRing) * static_cast<std::size_t>(cols)]; };
  const auto isText = [](const Variant& v) { return v.IsString() && !v.Text().empty(); };
  const auto slotStep = [&](std::int32_t i) {
    const Variant* v = rowOf(i);
    const Variant* above = i > 0 ? rowOf(i - 1) : nullptr;
    Pending* p = pendingOf(i);
    for (std::int32_t j = 0; j < cols; ++j) {
      p[j].lookup = isText(v[j]) && !(above && above[j].IsString() && above[j].Text() == v[j].Text());
      if (!p[j].lookup) continue;
      p[j].key = StringPool::KeyOf(v[j].Text());
      strings.PrefetchSlot(p[j].key);
    }
  };
  const auto matchStep = [&](std::int32_t i, bool bytes) {
    const Pending* p = pendingOf(i);
    for (std::int32_t j = 0; j < cols; ++j) {
      if (p[j].lookup) strings.PrefetchMatch(p[j].key, bytes);
    }
  };
  for (std::int32_t i = 0; i < 3 * kStep && i < rows; ++i) slotStep(i);
  for (std::int32_t i = 0; i < 2 * kStep && i < rows; ++i) matchStep(i, false);
  for (std::int32_t i = 0; i < kStep && i < rows; ++i) matchStep(i, true);
  std::vector<StringId> idAbove(static_cast<std::size_t>(cols), 0);
  std::vector<std::vector<embedded::Cell>*> columns(static_cast<std::size_t>(cols));
  for (std::int32_t j = 0; j < cols; ++j) columns[static_cast<std::size_t>(j)] = &s.MutableColumn(area.col1 + j);
  for (std::int32_t i = 0; i < rows; ++i) {
    if (i + 3 * kStep < rows) slotStep(i + 3 * kStep);
    if (i + 2 * kStep < rows) matchStep(i + 2 * kStep, false);
    if (i + kStep < rows) matchStep(i + kStep, true);
    const Variant* v = rowOf(i);
    const Pending* p = pendingOf(i);
    const std::int32_t r = area.row1 + i;
    for (std::int32_t j = 0; j < cols; ++j) {
      const std::int32_t c = area.col1 + j;
      if (!isText(v[j])) {
        w.Write(r, c, v[j], nullptr);  // no text to read as typed input: stored as SetValues stores it
        continue;
      }
      StringId& id = idAbove[static_cast<std::size_t>(j)];
      if (p[j].lookup) id = strings.Intern(v[j].Text(), p[j].key);
      // The text as it is, in the cell's style; a formula the cell had goes. (The column was
      // sized above to hold this row.)
      embedded::Cell* cell = &(*columns[static_cast<std::size_t>(j)])[static_cast<std::size_t>(r - 1)];
      const StyleId style = cell->Exists() ? cell->style : s.EffectiveStyle(r, c);
      if (cell->HasFormula()) {
        s.RemoveFormula(r, c);
        cell = &(*columns[static_cast<std::size_t>(j)])[static_cast<std::size_t>(r - 1)];
      }
      *cell = embedded::Cell::String(id, style);
    }
  }
  Changed(area);
  s.Parent().ReclaimTextsWhenDue();  // the texts these cells held before may be no one's now
}

}  // namespace tf::embedded

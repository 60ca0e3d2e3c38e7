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
  const auto at = [&](std::int32_t r, std::int32_t c) -> const Variant& {
    return values(r - area.row1 + 1, c - area.col1 + 1);
  };
  // A column's texts in row order; `repeat` marks a text equal to the one before it, which
  // takes that one's id without a look-up (a column of categories repeats itself a lot).
  std::vector<std::string_view> texts;
  std::vector<char> repeat;
  std::vector<StringPool::LookupKey> keys;
  std::vector<StringId> ids;
  texts.reserve(static_cast<std::size_t>(rows));
  s.MutableColumn(area.col2);
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    std::int32_t last = 0;
    texts.clear();
    repeat.clear();
    for (std::int32_t r = area.row1; r <= area.row2; ++r) {
      const Variant& v = at(r, c);
      if (v.IsEmpty()) continue;
      last = r;
      if (!v.IsString() || v.Text().empty()) continue;
      repeat.push_back(!texts.empty() && texts.back() == v.Text());
      texts.push_back(v.Text());
    }
    auto& column = s.MutableColumn(c);
    if (static_cast<std::int32_t>(column.size()) < last) column.resize(static_cast<std::size_t>(last));
    // The pool's index is large and looked up at random: the look-ups of the texts some places
    // ahead are started in steps (slot, entry, bytes), so that their cache misses overlap.
    const std::size_t n = texts.size();
    constexpr std::size_t kSlotAhead = 12, kEntryAhead = 8, kBytesAhead = 4;
    keys.resize(n);
    ids.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (!repeat[i]) keys[i] = StringPool::KeyOf(texts[i]);
    }
    const auto prefetch = [&](std::size_t j, int step) {
      if (j >= n || repeat[j]) return;
      if (step == 0) strings.PrefetchSlot(keys[j]);
      else strings.PrefetchMatch(keys[j], step == 2);
    };
    for (std::size_t j = 0; j < kSlotAhead; ++j) prefetch(j, 0);
    for (std::size_t i = 0; i < n; ++i) {
      prefetch(i + kSlotAhead, 0);
      prefetch(i + kEntryAhead, 1);
      prefetch(i + kBytesAhead, 2);
      ids[i] = repeat[i] ? ids[i - 1] : strings.Intern(texts[i]);
    }
    std::size_t next = 0;
    for (std::int32_t r = area.row1; r <= area.row2; ++r) {
      const Variant& v = at(r, c);
      if (!v.IsString() || v.Text().empty()) {
        w.Write(r, c, v, nullptr);  // no text to read as typed input: stored as SetValues stores it
        continue;
      }
      // The text as it is, in the cell's style; a formula the cell had goes.
      embedded::Cell& cell = s.Slot(r, c);
      const StyleId style = cell.Exists() ? cell.style : s.EffectiveStyle(r, c);
      if (cell.HasFormula()) s.RemoveFormula(r, c);
      s.Slot(r, c) = embedded::Cell::String(ids[next++], style);
    }
  }
  Changed(area);
}

}  // namespace tf::embedded

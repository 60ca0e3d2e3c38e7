// EmbeddedWorksheet: a column's cells as typed arrays, straight from the cell records.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/StringPool.h"
#include "hosts/embedded/StylePool.h"

namespace tf::embedded {

TypedColumn EmbeddedWorksheet::ReadTypedColumn(std::int32_t col, std::int32_t row1, std::int32_t row2) const {
  const Sheet& s = Model();
  TypedColumn out;
  // An empty or reversed range returns an empty column without checks.
  if (row2 < row1) return out;
  RequireWritableSize(host::Area{row1, col, row2, col}, "read the values");
  // Rows past the column's last stored cell, and cells of a kind not handled below, keep whatever
  // Reset gave them.
  out.Reset(static_cast<std::size_t>(row2 - row1 + 1));
  const std::vector<embedded::Cell>& cells = s.Column(col);
  // Cells are stored by row (row r at r - 1), so the vector's size is the last stored row of the
  // column.
  const std::int32_t last = std::min(row2, static_cast<std::int32_t>(cells.size()));
  const StylePool& styles = s.Parent().styles;
  const StringPool& strings = s.Parent().strings;
  // Date serials are shifted by kDate1904Offset when the book uses the 1904 system, so kDate
  // values share one basis; plain numbers are never shifted.
  const double dateOffset = s.Parent().date1904 ? kDate1904Offset : 0.0;
  // The pool's ids renumbered densely in the order first met; a table indexed by pool id while
  // the pool is not much larger than the column, a hash map beyond.
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  const std::size_t span = static_cast<std::size_t>(last >= row1 ? last - row1 + 1 : 0);
  // For example, with a 1000-row span a pool of 8000 strings uses the table (8000 <= 8096), while
  // a pool of 20000 uses the map.
  const bool table = strings.Size() <= 4 * span + 4096;
  std::vector<std::uint32_t> byId(table ? strings.Size() : 0, kNone);
  std::unordered_map<StringId, std::uint32_t> byIdMap;
  // Returns the dense index of a pool id. The first time an id is met, its text is appended to
  // out.texts; later rows reuse that index, so each distinct string is copied once, in first-seen
  // order.
  const auto local = [&](StringId id) {
    std::uint32_t* slot = nullptr;
    if (table) {
      // The table is indexed directly by pool id, which relies on every cell's id being below
      // strings.Size().
      slot = &byId[id];
    } else {
      slot = &byIdMap.try_emplace(id, kNone).first->second;
    }
    if (*slot == kNone) {
      *slot = static_cast<std::uint32_t>(out.texts.size());
      out.texts.emplace_back(strings.Get(id));
    }
    return *slot;
  };
  for (std::int32_t r = row1; r <= last; ++r) {
    const embedded::Cell& cell = cells[static_cast<std::size_t>(r - 1)];
    const auto i = static_cast<std::size_t>(r - row1);
    switch (cell.kind) {
      case CellKind::Number:
        if (styles.IsDateStyle(cell.style)) {
          out.kind[i] = TypedColumn::kDate;
          out.number[i] = cell.number + dateOffset;
        } else {
          out.kind[i] = TypedColumn::kNumber;
          out.number[i] = cell.number;
        }
        break;
      case CellKind::String:
        out.kind[i] = TypedColumn::kText;
        out.text[i] = local(cell.string);
        break;
      case CellKind::Boolean:
        out.kind[i] = TypedColumn::kBoolean;
        out.number[i] = cell.boolean ? 1.0 : 0.0;
        break;
      case CellKind::Error:
        out.kind[i] = TypedColumn::kError;
        // An error cell's code is carried in number as its integer enum value.
        out.number[i] = static_cast<double>(static_cast<int>(cell.error));
        break;
      default: break;
    }
  }
  return out;
}

}  // namespace tf::embedded

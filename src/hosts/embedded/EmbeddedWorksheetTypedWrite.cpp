// EmbeddedWorksheet: typed result columns written as literal values, column by column straight
// into the cell records. Numbers and texts are placed directly (each distinct text of a column
// interned once); every other value goes through the cell writer as SetLiteralValues stores it.
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellWriter.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/StringPool.h"

namespace tf::embedded {

using host::Area;

void EmbeddedWorksheet::SetTypedColumns(const Area& area, const std::vector<TypedColumn>& columns) {
  Sheet& s = Model();
  RequireEditable(area, "change the cells");
  RequireWritableSize(area, "write the values");
  host::RequireTypedColumnsFit(area, columns);
  StringPool& strings = s.Parent().strings;
  CellWriter w(s);
  constexpr StringId kNotYet = 0xFFFFFFFFu;
  std::vector<StringId> ids;
  for (std::int32_t j = 0; j < area.ColCount(); ++j) {
    const TypedColumn& column = columns[static_cast<std::size_t>(j)];
    const std::int32_t c = area.col1 + j;
    // Sized once to its last value, so it grows without slack.
    std::int32_t last = 0;
    for (std::int32_t i = area.RowCount() - 1; i >= 0 && last == 0; --i) {
      if (column.kind[static_cast<std::size_t>(i)] != TypedColumn::kEmpty) last = area.row1 + i;
    }
    {
      std::vector<embedded::Cell>& cells = s.MutableColumn(c);
      if (static_cast<std::int32_t>(cells.size()) < last) cells.resize(static_cast<std::size_t>(last));
    }
    ids.assign(column.texts.size(), kNotYet);
    for (std::int32_t i = 0; i < area.RowCount(); ++i) {
      const auto at = static_cast<std::size_t>(i);
      const std::int32_t r = area.row1 + i;
      const TypedColumn::Kind kind = column.kind[at];
      const bool text = kind == TypedColumn::kText && !column.texts[column.text[at]].empty();
      if (kind != TypedColumn::kNumber && !text) {
        w.Write(r, c, column.ValueAt(at), nullptr);
        continue;
      }
      // The value as it is, in the cell's style; a formula the cell had goes.
      const embedded::Cell& current = s.At(r, c);
      const StyleId style = current.Exists() ? current.style : s.EffectiveStyle(r, c);
      if (current.HasFormula()) s.RemoveFormula(r, c);
      embedded::Cell& cell = s.MutableColumn(c)[static_cast<std::size_t>(r - 1)];
      if (text) {
        StringId& id = ids[column.text[at]];
        if (id == kNotYet) id = strings.Intern(column.texts[column.text[at]]);
        cell = embedded::Cell::String(id, style);
      } else {
        cell = embedded::Cell::Number(column.number[at], style);
      }
    }
  }
  Changed(area);
  s.Parent().ReclaimTextsWhenDue();  // the texts these cells held before may be no one's now
}

}  // namespace tf::embedded

// EmbeddedWorksheet: text to columns.
#include <algorithm>

#include "addin/host/HostError.h"
#include "base/Address.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/TextFields.h"

namespace tf::embedded {

using host::Area;
using host::HostError;

void EmbeddedWorksheet::TextToColumns(const Area& source, std::int32_t destRow, std::int32_t destCol,
                                      const host::TextToColumnsSpec& spec) {
  // Only a single source column is split; a multi-column area is refused before anything is read
  // or written.
  if (source.col1 != source.col2) throw HostError("Text to columns can convert only one column at a time");
  // The destination's top-left cell must lie inside the 1-based sheet bounds; its full extent is
  // checked later, once the field count is known.
  if (destRow < 1 || destCol < 1 || destRow > kMaxRows || destCol > kMaxCols) {
    throw HostError("The destination of text to columns lies outside the sheet");
  }
  Sheet& s = Model();
  // Rows below the last used one hold nothing to split: an entire column costs its used rows.
  const std::int32_t lastRow = std::min(source.row2, s.UsedArea().row2);
  // A source wholly below the used area is a no-op: nothing is written and no error is raised.
  if (lastRow < source.row1) return;
  const Area from{source.row1, source.col1, lastRow, source.col1};
  const Block values = GetValues(from);
  const std::int32_t rows = values.Rows();

  TextFieldLayout layout = LayOutTextFields(values, spec);
  Block& block = layout.cells;
  const std::int32_t width = block.Cols();
  // The sums are formed in 64 bits so a destination near the last row or column cannot overflow
  // while it is being checked.
  if (static_cast<std::int64_t>(destCol) + width - 1 > kMaxCols ||
      static_cast<std::int64_t>(destRow) + rows - 1 > kMaxRows) {
    throw HostError("Text to columns: the fields would reach beyond the edge of the sheet");
  }
  const Area dest{destRow, destCol, destRow + rows - 1, destCol + width - 1};
  // Checked before any style or value is set, so a refusal leaves the sheet unchanged.
  RequireEditable(dest, "convert text to columns");
  // textColumns is indexed by 0-based field column; each flagged column gets the text number
  // format over the destination's full height. This must come before the literal pass, which reads
  // the effective style.
  for (std::size_t k = 0; k < layout.textColumns.size(); ++k) {
    if (!layout.textColumns[k]) continue;
    const std::int32_t c = destCol + static_cast<std::int32_t>(k);
    SetStyle(Area{dest.row1, c, dest.row2, c}, host::StyleProperty::NumberFormat, Variant("@"), host::BorderIndex::All);
  }
  const StylePool& styles = s.Parent().styles;
  // Here r and k are 1-based within the block (block(r, k), destRow + r - 1), unlike the 0-based k
  // of textColumns above.
  for (const auto& [r, k] : layout.literal) {
    Variant& cell = block(r, k);
    // A leading apostrophe keeps a text a text, except in a text-formatted cell, which keeps it all.
    if (!styles.IsTextStyle(s.EffectiveStyle(destRow + r - 1, destCol + k - 1))) cell = Variant("'" + cell.Text());
  }
  SetValues(dest, block);
}

}  // namespace tf::embedded

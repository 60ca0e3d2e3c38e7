// EmbeddedWorksheet: text to columns.
#include <algorithm>

#include "addin/host/HostError.h"
#include "base/Address.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/DateField.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/TextFields.h"

namespace tf::embedded {

using host::Area;
using host::ColumnDataType;
using host::HostError;

void EmbeddedWorksheet::TextToColumns(const Area& source, std::int32_t destRow, std::int32_t destCol,
                                      const host::TextToColumnsSpec& spec) {
  if (source.col1 != source.col2) throw HostError("Text to columns can convert only one column at a time");
  if (destRow < 1 || destCol < 1 || destRow > kMaxRows || destCol > kMaxCols) {
    throw HostError("The destination of text to columns lies outside the sheet");
  }
  Sheet& s = Model();
  // Rows below the last used one hold nothing to split: an entire column costs its used rows.
  const std::int32_t lastRow = std::min(source.row2, s.UsedArea().row2);
  if (lastRow < source.row1) return;
  const Area from{source.row1, source.col1, lastRow, source.col1};
  const Block values = GetValues(from);
  const std::int32_t rows = values.Rows();

  // The value to enter for each destination cell, row by row; which destination columns take
  // text fields (their cells get the text format first, so the texts stay as they are).
  std::vector<std::vector<Variant>> out(static_cast<std::size_t>(rows));
  std::vector<bool> textColumn;
  std::vector<std::pair<std::int32_t, std::int32_t>> literal;  // (row, column) of texts that must stay texts
  std::int32_t width = 1;
  for (std::int32_t r = 1; r <= rows; ++r) {
    const Variant& v = values(r, 1);
    auto& cells = out[static_cast<std::size_t>(r - 1)];
    if (!v.IsString()) {
      cells.push_back(v);
      continue;
    }
    const std::vector<std::string> fields = SplitTextFields(v.Text(), spec);
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const ColumnDataType type = k < spec.fieldTypes.size() ? spec.fieldTypes[k] : ColumnDataType::General;
      if (type == ColumnDataType::Skip) continue;
      const std::size_t col = cells.size();
      if (type == ColumnDataType::General) {
        cells.emplace_back(fields[k]);
      } else if (type == ColumnDataType::Text) {
        if (textColumn.size() <= col) textColumn.resize(col + 1, false);
        textColumn[col] = true;
        cells.emplace_back(fields[k]);
      } else if (const std::optional<double> serial = ReadDateField(fields[k], type)) {
        cells.push_back(Variant::Date(*serial));
      } else {
        // Not a date of the order asked for: kept as the text it was, never read another way.
        literal.emplace_back(r, static_cast<std::int32_t>(col) + 1);
        cells.emplace_back(fields[k]);
      }
    }
    width = std::max(width, static_cast<std::int32_t>(cells.size()));
  }
  if (static_cast<std::int64_t>(destCol) + width - 1 > kMaxCols ||
      static_cast<std::int64_t>(destRow) + rows - 1 > kMaxRows) {
    throw HostError("Text to columns: the fields would reach beyond the edge of the sheet");
  }
  const Area dest{destRow, destCol, destRow + rows - 1, destCol + width - 1};
  RequireEditable(dest, "convert text to columns");
  for (std::size_t k = 0; k < textColumn.size(); ++k) {
    if (!textColumn[k]) continue;
    const std::int32_t c = destCol + static_cast<std::int32_t>(k);
    SetStyle(Area{dest.row1, c, dest.row2, c}, host::StyleProperty::NumberFormat, Variant("@"), host::BorderIndex::All);
  }
  Block block(rows, width);
  for (std::int32_t r = 1; r <= rows; ++r) {
    auto& cells = out[static_cast<std::size_t>(r - 1)];
    for (std::size_t k = 0; k < cells.size(); ++k) block(r, static_cast<std::int32_t>(k) + 1) = std::move(cells[k]);
  }
  const StylePool& styles = s.Parent().styles;
  for (const auto& [r, k] : literal) {
    Variant& cell = block(r, k);
    // A leading apostrophe keeps a text a text, except in a text-formatted cell, which keeps it all.
    if (!styles.IsTextStyle(s.EffectiveStyle(destRow + r - 1, destCol + k - 1))) cell = Variant("'" + cell.Text());
  }
  SetValues(dest, block);
}

}  // namespace tf::embedded

// Text to columns, done by the add-in as the embedded engine does it: the column's texts are
// read in one block, split and read field by field here, and written back in one block (the
// office parses the general fields as typed input).

#include <algorithm>
#include <map>
#include <optional>

#include <com/sun/star/sheet/XCellRangeData.hpp>

#include "addin/host/HostError.h"
#include "base/Address.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"
#include "hosts/embedded/TextFields.h"

namespace tf::calc {


void CalcWorksheet::TextToColumns(const host::Area& source, std::int32_t destRow, std::int32_t destCol,
                                  const host::TextToColumnsSpec& spec) {
  if (source.col1 != source.col2) throw host::HostError("Text to columns can convert only one column at a time");
  if (destRow < 1 || destCol < 1 || destRow > kMaxRows || destCol > kMaxCols) {
    throw host::HostError("The destination of text to columns lies outside the sheet");
  }
  host::Area from;
  if (!ClipToUsed(source, from)) return;  // rows below the used ones hold nothing to split
  const Block values = GetValues(from);
  const std::int32_t rows = values.Rows();

  embedded::TextFieldLayout layout = embedded::LayOutTextFields(values, spec);
  Block& block = layout.cells;
  const std::int32_t width = block.Cols();
  if (static_cast<std::int64_t>(destCol) + width - 1 > kMaxCols ||
      static_cast<std::int64_t>(destRow) + rows - 1 > kMaxRows) {
    throw host::HostError("Text to columns: the fields would reach beyond the edge of the sheet");
  }
  const host::Area dest{destRow, destCol, destRow + rows - 1, destCol + width - 1};
  for (std::size_t k = 0; k < layout.textColumns.size(); ++k) {
    if (!layout.textColumns[k]) continue;
    const std::int32_t c = destCol + static_cast<std::int32_t>(k);
    SetStyle(host::Area{dest.row1, c, dest.row2, c}, host::StyleProperty::NumberFormat, Variant("@"), host::BorderIndex::All);
  }
  // A leading apostrophe keeps a text a text, except in a text-formatted cell, which keeps it
  // all. The format is asked once per destination column; a column of mixed formats per cell.
  std::map<std::int32_t, std::optional<bool>> textFormatted;
  const auto isText = [&](std::int32_t row, std::int32_t col) {
    const auto format = GetStyle(host::Area{row, col, row, col}, host::StyleProperty::NumberFormat, host::BorderIndex::All);
    return format && format->IsString() && format->Text() == "@";
  };
  for (const auto& [r, k] : layout.literal) {
    const std::int32_t col = destCol + k - 1;
    auto it = textFormatted.find(col);
    if (it == textFormatted.end()) {
      const auto format = GetStyle(host::Area{dest.row1, col, dest.row2, col}, host::StyleProperty::NumberFormat,
                                   host::BorderIndex::All);
      std::optional<bool> uniform;
      if (format) uniform = format->IsString() && format->Text() == "@";
      it = textFormatted.emplace(col, uniform).first;
    }
    const bool text = it->second ? *it->second : isText(destRow + r - 1, col);
    Variant& cell = block(r, k);
    if (!text) {
      std::string kept = "'";
      kept += cell.Text();
      cell = Variant(kept);
    }
  }
  SetValues(dest, block);
  // The office parses typed input even in a text-formatted cell ("007" would become 7): the
  // text fields are stored again as they are, one block per text column.
  for (std::size_t k = 0; k < layout.textColumns.size(); ++k) {
    if (!layout.textColumns[k]) continue;
    const std::int32_t c = destCol + static_cast<std::int32_t>(k);
    css::uno::Sequence<css::uno::Sequence<css::uno::Any>> data(rows);
    auto* rowPtr = data.getArray();
    for (std::int32_t r = 1; r <= rows; ++r) {
      const Variant& v = block(r, static_cast<std::int32_t>(k) + 1);
      css::uno::Sequence<css::uno::Any> one(1);
      if (v.IsString() && !v.Text().empty()) one.getArray()[0] <<= ToOUString(v.Text());
      else if (v.IsNumber()) one.getArray()[0] <<= v.Number();
      else one.getArray()[0] <<= OUString();
      rowPtr[r - 1] = one;
    }
    Office("Writing text fields", [&] {
      css::uno::Reference<css::sheet::XCellRangeData>(RangeOf(host::Area{dest.row1, c, dest.row2, c}),
                                                      css::uno::UNO_QUERY_THROW)
          ->setDataArray(data);
    });
  }
}

}  // namespace tf::calc

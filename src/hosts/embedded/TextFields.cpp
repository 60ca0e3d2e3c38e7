#include "hosts/embedded/TextFields.h"

#include <algorithm>
#include <optional>

#include "hosts/embedded/DateField.h"

namespace tf::embedded {

std::vector<std::string> SplitTextFields(std::string_view text, const host::TextToColumnsSpec& spec) {
  std::vector<std::string> fields;
  if (spec.delimiters.empty()) {
    fields.emplace_back(text);
    return fields;
  }
  const auto isDelimiter = [&](char c) { return spec.delimiters.find(c) != std::string::npos; };
  const char q = spec.textQualifier;
  std::string field;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (true) {
    field.clear();
    if (q != '\0' && i < n && text[i] == q) {
      // A qualified field runs to the closing qualifier; what follows it up to the delimiter
      // is kept as written.
      ++i;
      while (i < n) {
        if (text[i] == q) {
          if (i + 1 < n && text[i + 1] == q) {
            field += q;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    }
    while (i < n && !isDelimiter(text[i])) field += text[i++];
    fields.push_back(field);
    if (i >= n) break;
    ++i;  // the delimiter
    if (spec.consecutiveDelimiter) {
      while (i < n && isDelimiter(text[i])) ++i;
      if (i >= n) break;
    }
  }
  return fields;
}

TextFieldLayout LayOutTextFields(const Block& values, const host::TextToColumnsSpec& spec) {
  using host::ColumnDataType;
  const std::int32_t rows = values.Rows();
  // The value to enter for each destination cell, row by row; which destination columns take
  // text fields (their cells get the text format first, so the texts stay as they are).
  std::vector<std::vector<Variant>> out(static_cast<std::size_t>(rows));
  TextFieldLayout layout;
  std::vector<bool>& textColumn = layout.textColumns;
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
        layout.literal.emplace_back(r, static_cast<std::int32_t>(col) + 1);
        cells.emplace_back(fields[k]);
      }
    }
    width = std::max(width, static_cast<std::int32_t>(cells.size()));
  }
  layout.cells = Block(rows, width);
  for (std::int32_t r = 1; r <= rows; ++r) {
    auto& cells = out[static_cast<std::size_t>(r - 1)];
    for (std::size_t k = 0; k < cells.size(); ++k) layout.cells(r, static_cast<std::int32_t>(k) + 1) = std::move(cells[k]);
  }
  return layout;
}

}  // namespace tf::embedded

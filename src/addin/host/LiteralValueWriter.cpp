/*
 * Writes a block of values so that texts stay texts. A sheet that implements LiteralValueWriter
 * takes the block directly. Any other sheet gets it through Worksheet::SetValues, after each
 * non-empty text in a cell not formatted "@" is given a leading apostrophe. RequireFit checks the
 * block's shape first, and MarkTextCells finds the text-formatted cells with as few GetStyle calls
 * as the sheet's answers allow.
 */
#include "addin/host/LiteralValueWriter.h"

#include <optional>
#include <string>
#include <vector>

#include "addin/host/HostError.h"
#include "addin/host/Worksheet.h"

namespace tf::host {

namespace {

// Only an exact row and column match passes; for example, a 2 x 3 block for a 3 x 2 area throws
// HostError with both sizes in the message.
void RequireFit(const Area& area, const Block& values) {
  if (values.Rows() == area.RowCount() && values.Cols() == area.ColCount()) return;
  std::string message = "The values do not fit the range: ";
  message += std::to_string(values.Rows());
  message += " x ";
  message += std::to_string(values.Cols());
  message += " values for ";
  message += std::to_string(area.RowCount());
  message += " x ";
  message += std::to_string(area.ColCount());
  message += " cells";
  throw HostError(message);
}

// Marks the text-formatted ("@") cells of `area` within `whole`: one answer when the cells
// agree, else asked column by column and then cell by cell.
void MarkTextCells(const Worksheet& sheet, const Area& area, const Area& whole, std::vector<char>& marks) {
  // An empty answer means the cells differ. The single-cell case ends the recursion: even an empty
  // answer there marks the cell as not text.
  const std::optional<Variant> format = sheet.GetStyle(area, StyleProperty::NumberFormat);
  if (format || area.CellCount() == 1) {
    const char text = format && format->IsString() && format->Text() == "@";
    for (std::int32_t r = area.row1; r <= area.row2; ++r) {
      for (std::int32_t c = area.col1; c <= area.col2; ++c) {
        // marks is row-major over whole; for example, a whole area starting at row 5, column 2
        // with 4 columns puts cell (6, 3) at index 1*4 + 1 = 5.
        marks[static_cast<std::size_t>(r - whole.row1) * static_cast<std::size_t>(whole.ColCount()) +
              static_cast<std::size_t>(c - whole.col1)] = text;
      }
    }
    return;
  }
  if (area.ColCount() > 1) {
    for (std::int32_t c = area.col1; c <= area.col2; ++c) MarkTextCells(sheet, Area{area.row1, c, area.row2, c}, whole, marks);
    return;
  }
  for (std::int32_t r = area.row1; r <= area.row2; ++r) MarkTextCells(sheet, Area::Cell(r, area.col1), whole, marks);
}

}  // namespace

void SetLiteralValues(Worksheet& sheet, const Area& area, const Block& values) {
  if (auto* writer = dynamic_cast<LiteralValueWriter*>(&sheet)) {
    writer->SetLiteralValues(area, values);
    return;
  }
  SetLiteralValuesAsTypedInput(sheet, area, values);
}

void SetLiteralValuesAsTypedInput(Worksheet& sheet, const Area& area, const Block& values) {
  RequireFit(area, values);
  std::vector<char> textCells(static_cast<std::size_t>(area.CellCount()), 0);
  MarkTextCells(sheet, area, area, textCells);
  Block input = values;
  auto& cells = input.Cells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Typed input keeps whatever follows an apostrophe as text; a text-formatted cell takes
    // the text as it is.
    if (cells[i].IsString() && !cells[i].Text().empty() && !textCells[i]) {
      std::string quoted = "'";
      quoted += cells[i].Text();
      cells[i] = Variant(std::move(quoted));
    }
  }
  sheet.SetValues(area, input);
}

}  // namespace tf::host

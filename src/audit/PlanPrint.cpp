/*
 * Prints a dialog as text. PrintFormToSheet walks the form's visible controls in order and turns
 * each into text lines: a label with the value box after it, a lone sentence, or the rows of a
 * grid. It then writes the lines as one block on a new uniquely named sheet of the active workbook
 * and makes that sheet the current output sheet. ShowsAValue decides which controls count as value
 * boxes that a preceding label can caption.
 */
#include "audit/PlanPrint.h"

#include <algorithm>
#include <vector>

#include "addin/Form.h"
#include "addin/host/Workbook.h"
#include "base/Block.h"
#include "resources/Messages.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"

namespace tf {

namespace {

bool ShowsAValue(const Control& c) {
  switch (c.Kind()) {
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
    case ControlKind::DTPicker: return true;
    default: return false;
  }
}

}  // namespace

bool PrintFormToSheet(const Form& form, const std::string& sheetName) {
  // The form's caption heads the sheet, followed by an empty line; only that first cell is made
  // bold further down.
  std::vector<std::vector<std::string>> lines = {{form.Caption()}, {}};
  const auto& controls = form.Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control& c = *controls[i];
    if (!c.Visible()) continue;
    if (c.Kind() == ControlKind::Label) {
      // A caption names the box that follows it; a label on its own shows a sentence.
      if (i + 1 < controls.size() && ShowsAValue(*controls[i + 1])) {
        lines.push_back({c.Caption(), controls[i + 1]->Text()});
        // Skips the box just printed beside its label, so that it is not printed again under its
        // own name.
        ++i;
      } else if (!c.Caption().empty()) {
        lines.push_back({});
        lines.push_back({c.Caption()});
      }
    } else if (c.Kind() == ControlKind::Grid) {
      lines.push_back({});
      for (int r = 0; r < c.Rows(); ++r) {
        std::vector<std::string> row;
        for (int k = 0; k < c.Cols(); ++k) row.push_back(c.TextMatrix(r, k));
        lines.push_back(std::move(row));
      }
    } else if (ShowsAValue(c)) {
      // A value box with no label before it is printed under its control name.
      lines.push_back({c.Name(), c.Text()});
    }
  }
  host::WorkbookPtr book = HostApp().ActiveWorkbook();
  host::WorksheetPtr sheet = book ? AddUniqueSheet(*book, sheetName) : nullptr;
  if (!sheet) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  // The block is as wide as the longest line; shorter lines leave their trailing cells empty.
  std::size_t width = 1;
  for (const auto& line : lines) width = std::max(width, line.size());
  const auto rows = static_cast<std::int32_t>(lines.size());
  const auto cols = static_cast<std::int32_t>(width);
  Block block(rows, cols);
  for (std::int32_t r = 1; r <= rows; ++r) {
    const auto& line = lines[static_cast<std::size_t>(r - 1)];
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (!line[k].empty()) block(r, static_cast<std::int32_t>(k) + 1) = Variant(line[k]);
    }
  }
  // Text as shown: "0.0500" stays four decimals and "5%" stays a text, not a number.
  sheet->SetStyle(host::Area{1, 1, rows, cols}, host::StyleProperty::NumberFormat, Variant("@"));
  sheet->SetValues(host::Area{1, 1, rows, cols}, block);
  sheet->SetStyle(host::Area{1, 1, 1, 1}, host::StyleProperty::FontBold, Variant(true));
  sheet->AutoFitColumns(host::Area{1, 1, rows, cols});
  SetCurrentOutputSheet(book->Name(), sheet->Name());
  return true;
}

}  // namespace tf

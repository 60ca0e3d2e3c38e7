/*
 * Shows what one table column holds and the underlying cells of its first rows, either in the
 * dialog (Show) or on a new result sheet (Done). Initialize builds the worksheet schema and fills
 * the column combo with every data column, keeping each one's 1-based position as item data. Read
 * re-reads the schema, checks that the chosen item still names that column, validates the row
 * count and runs clsColumnProperties. Show and Produce both start from Read, and the local Summary
 * gives them the same list of labelled values. Read also refills needed_, which Done passes to the
 * recorded macro step.
 */
#include "analysis/frmShowUnderlyingCells.h"

#include <cmath>
#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/Range.h"
#include "analysis/ResultTarget.h"
#include "analysis/clsColumnProperties.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Upper bound for the txtRows count, checked in Read.
constexpr std::int32_t kMaxListed = 1000;

// Maps a schema column type code to its label; any other code reads Undetermined.
std::string TypeName(int type) {
  switch (type) {
    case kColNumber: return Msg(7465, "Number");
    case kColDate: return Msg(7461, "Date");
    case kColText: return Msg(7464, "Text");
    default: return Msg(7467, "Undetermined");
  }
}

// The summary as (property, value) pairs, in the order shown.
std::vector<std::pair<std::string, Variant>> Summary(const clsColumnProperties& p, const clsWorksheetSchema& schema,
                                                     std::int32_t column) {
  // Counts become numeric Variants so the output sheet receives numbers, not text. Minimum and
  // maximum pass through as the column's own Variants, which may be empty.
  auto count = [](std::int32_t n) { return Variant(static_cast<double>(n)); };
  return {{Msg(7468, "Column"), Variant(schema.ColumnName(column, true))},
          {Msg(7469, "Detected Type"), Variant(TypeName(schema.iColTypes(column)))},
          {Msg(7470, "Decimals"), count(schema.iColDecs(column))},
          {Msg(7471, "Number Format"), Variant(schema.sNumberFormat(column))},
          {Msg(7472, "Rows"), count(p.RowsRead())},
          {Msg(7473, "Numbers"), count(p.numbers)},
          {Msg(7474, "Texts"), count(p.texts)},
          {Msg(7475, "Dates"), count(p.dates)},
          {Msg(7476, "Booleans"), count(p.booleans)},
          {Msg(7477, "Blanks"), count(p.blanks)},
          {Msg(7478, "Errors"), count(p.errors)},
          {Msg(7479, "Formulas"), count(p.formulas)},
          {Msg(7480, "Distinct Values"), count(p.distinct)},
          {Msg(7481, "Minimum"), p.minimum},
          {Msg(7482, "Maximum"), p.maximum}};
}

}  // namespace

frmShowUnderlyingCells::frmShowUnderlyingCells() : Form("frmShowUnderlyingCells", "Column Properties") {
  AddControl(ControlKind::Label, "lblColumn").SetCaption("Column");
  AddControl(ControlKind::ComboBox, "cmbColumn").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblRows").SetCaption("First Rows To List");
  AddControl(ControlKind::TextBox, "txtRows").SetText("20");
  AddControl(ControlKind::Label, "lblProperties");
  Control& grid = AddControl(ControlKind::Grid, "grdCells");
  // One row for the header only; cmdShow resizes the grid to the listed cells.
  grid.SetRows(1);
  grid.SetCols(6);
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdShow").SetCaption("Show");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdShow_Click", [this] { cmdShow_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmShowUnderlyingCells::~frmShowUnderlyingCells() = default;

bool frmShowUnderlyingCells::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& columns = Get("cmbColumn");
    columns.Clear();
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      columns.AddItem(schema_->ColumnName(c));
      // Item data keeps the 1-based column, so Read works from the position, not from the listed
      // name.
      columns.SetItemData(columns.ListCount() - 1, c);
    }
    // The active cell's column preselects its item at index column − 1, since every data column is
    // listed in order. With no active cell, or one outside the table, the first column is chosen.
    const std::int32_t active = HostApp().ActiveCell().IsNothing() ? 0 : HostApp().ActiveCell().Column();
    columns.SetListIndex(active >= 1 && active <= schema_->nDataCols() ? active - 1 : 0);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

std::unique_ptr<clsColumnProperties> frmShowUnderlyingCells::Read() {
  // The schema is initialised again on the same workbook and sheet, so the read sees the sheet as
  // it is now rather than when the dialog opened.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return nullptr;
  }
  const Control& columns = Get("cmbColumn");
  if (columns.ListIndex() < 0) {
    ShowMessage(Msg(2476, "You did not select an item."));
    return nullptr;
  }
  const auto column = static_cast<std::int32_t>(columns.ItemData(columns.ListIndex()));
  const std::string name = columns.List(columns.ListIndex());
  // The column at that position must still carry the listed name. A renamed, moved or removed
  // column is refused rather than reading the wrong one.
  if (column > schema_->nDataCols() || schema_->ColumnName(column) != name) {
    ShowMessage(Msg(1600, "The column ") + name + Msg(1601, " is not in the worksheet ") + schema_->SheetName() + ".");
    return nullptr;
  }
  const std::optional<double> rows = ParseNumber(Trim(Get("txtRows").Text()));
  // The count must be whole and within 1 to kMaxListed. For example, "2.5", "0", "1001" and text
  // that doesn't parse are all refused.
  if (!rows || *rows != std::floor(*rows) || *rows < 1 || *rows > kMaxListed) {
    ShowMessage(Msg(7483, "The number of rows to list must be a whole number from 1 to 1,000."));
    return nullptr;
  }
  auto properties = std::make_unique<clsColumnProperties>();
  // Source points at schema_, which the form keeps, so these properties must not outlive the
  // form's schema.
  properties->Source = schema_.get();
  properties->Column = column;
  properties->FirstRows = static_cast<std::int32_t>(*rows);
  // A failed Run is reported with the same column-missing message.
  if (!properties->Run()) {
    ShowMessage(Msg(1600, "The column ") + name + Msg(1601, " is not in the worksheet ") + schema_->SheetName() + ".");
    return nullptr;
  }
  // Reset on each successful read, so only the column last read is recorded.
  needed_.clear();
  AddRequiredColumn(needed_, column, *schema_);
  return properties;
}

void frmShowUnderlyingCells::cmdShow_Click() {
  try {
    const std::unique_ptr<clsColumnProperties> p = Read();
    if (!p) return;
    std::string text;
    // Empty values, such as a missing minimum, print as nothing after their label.
    for (const auto& [label, value] : Summary(*p, *schema_, p->Column)) {
      text += label + ": " + (value.IsEmpty() ? std::string() : DisplayText(value)) + "\n";
    }
    Get("lblProperties").SetCaption(text);
    Control& grid = Get("grdCells");
    // One grid row per listed cell, plus the header at row 0.
    grid.SetRows(static_cast<int>(p->cells.size()) + 1);
    const char* headers[] = {"Row", "Value", "Kind", "Shown As", "Number Format", "Formula"};
    // Header texts come from messages 7484 to 7489 in column order, with the English as fallback.
    for (int c = 0; c < 6; ++c) grid.SetTextMatrix(0, c, Msg(7484 + c, headers[c]));
    for (std::size_t i = 0; i < p->cells.size(); ++i) {
      const auto& cell = p->cells[i];
      const int r = static_cast<int>(i) + 1;
      grid.SetTextMatrix(r, 0, std::to_string(cell.row));
      grid.SetTextMatrix(r, 1, DisplayText(cell.value));
      grid.SetTextMatrix(r, 2, cell.kind);
      grid.SetTextMatrix(r, 3, cell.shown);
      grid.SetTextMatrix(r, 4, cell.format);
      grid.SetTextMatrix(r, 5, cell.formula);
    }
  } catch (const std::exception& e) {
    ShowMessage(Msg(7490, "The column properties could not be read: ") + e.what());
  }
}

void frmShowUnderlyingCells::cmdDone_Click() {
  try {
    Log("Begin: frmShowUnderlyingCells.cmdDone_Click");
    // Produce reports its own failures; False leaves the dialog open with nothing recorded.
    const bool done = Produce();
    Log({"End: frmShowUnderlyingCells.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    // Closes any status form before the error is shown.
    CurrentUi().StatusClose();
    Log({"*** Error: frmShowUnderlyingCells.cmdDone_Click ", e.what()});
    ShowMessage(Msg(7490, "The column properties could not be read: ") + e.what());
  }
}

// Done's work: writes the summary and the listed cells to a new result sheet, formats it and
// attaches a description.
bool frmShowUnderlyingCells::Produce() {
  const std::unique_ptr<clsColumnProperties> p = Read();
  if (!p) return false;
  ResultTarget target;
  if (!target.Open(*schema_, Msg(7491, "Properties Of"), false)) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  const auto summary = Summary(*p, *schema_, p->Column);
  const auto listed = static_cast<std::int32_t>(p->cells.size());
  const auto summaryRows = static_cast<std::int32_t>(summary.size());
  // The summary, a blank row, then the listed cells under their own header.
  Block out(1 + summaryRows + 1 + 1 + listed, 6);
  out(1, 1) = Variant(Msg(7492, "Property"));
  out(1, 2) = Variant(Msg(7493, "Value"));
  for (std::int32_t i = 0; i < summaryRows; ++i) {
    out(i + 2, 1) = Variant(summary[static_cast<std::size_t>(i)].first);
    out(i + 2, 2) = summary[static_cast<std::size_t>(i)].second;
  }
  // Row of the cell header: 15 pairs give 15 + 3 = 18.
  const std::int32_t head = summaryRows + 3;
  const char* headers[] = {"Row", "Value", "Kind", "Shown As", "Number Format", "Formula"};
  for (int c = 0; c < 6; ++c) out(head, c + 1) = Variant(Msg(7484 + c, headers[c]));
  for (std::int32_t i = 0; i < listed; ++i) {
    const auto& cell = p->cells[static_cast<std::size_t>(i)];
    out(head + 1 + i, 1) = Variant(static_cast<double>(cell.row));
    out(head + 1 + i, 2) = cell.value;
    out(head + 1 + i, 3) = Variant(cell.kind);
    out(head + 1 + i, 4) = Variant(cell.shown);
    out(head + 1 + i, 5) = Variant(cell.format);
    // The formula as text (quoted below), never calculated again on this sheet.
    out(head + 1 + i, 6) = Variant(cell.formula);
  }
  QuoteTexts(out);
  const host::WorksheetPtr sheet = target.WorkSheet();
  // The whole block is written in one call, starting at A1.
  sheet->SetValues(host::Area{1, 1, out.Rows(), 6}, out);
  // The smallest and largest value and the listed values keep the column's look.
  const std::string format = schema_->sNumberFormat(p->Column);
  if (!format.empty()) {
    // Minimum and Maximum are the last two pairs, so they sit at rows summaryRows and summaryRows
    // + 1 (15 and 16) in the Value column.
    sheet->SetStyle(host::Area{summaryRows, 2, summaryRows + 1, 2}, host::StyleProperty::NumberFormat, Variant(format));
    // Skipped when no cell was listed, where the area would end above its first row.
    if (listed > 0) sheet->SetStyle(host::Area{head + 1, 2, head + listed, 2}, host::StyleProperty::NumberFormat, Variant(format));
  }
  // Only the cell header row is set bold here.
  sheet->SetStyle(host::Area{head, 1, head, 6}, host::StyleProperty::FontBold, Variant(true));
  target.Finish();
  std::string description = "Tallyframe" + Msg(7494, " Column Properties") + "\n" + Msg(1789, "From ") +
                            schema_->WorkbookName() + "!" + schema_->SheetName() + "\n" + Msg(7468, "Column") + " " +
                            schema_->ColumnName(p->Column);
  // A cancelled read is noted in the description, so a partial list isn't taken for the whole
  // column.
  if (p->Cancelled()) description.append("\n").append(Msg(7495, "Cancelled before the last rows were read"));
  target.Describe(description);
  return true;
}

}  // namespace tf

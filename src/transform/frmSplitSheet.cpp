/*
 * Runs the Split Sheet By Group and Split Sheet By Date dialog. The constructor lays out the
 * controls, and Initialize fills the column list from a fresh worksheet schema. Done hands the
 * chosen column, period and workbook option to a clsSplitSheet engine through Produce. Produce
 * checks the choice against the sheet as it is now, plans, runs, writes a summary sheet of the
 * parts made and keeps the required column for the macro step.
 */
#include "transform/frmSplitSheet.h"

#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Workbook.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/OutputSheet.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"
#include "table/clsWorksheetSchema.h"
#include "transform/clsSplitSheet.h"

namespace tf {

namespace {

// Closes the status display when Produce leaves, by return or by exception.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// Indexed by optPeriod option number. Produce relies on the same order for its Period table and
// for the period named in the summary description.
const char* const kPeriods[] = {"Day", "Month", "Quarter", "Year"};

}  // namespace

frmSplitSheet::frmSplitSheet(bool byDate)
    : Form(byDate ? "frmSplitSheetByDate" : "frmSplitSheetByGroup", byDate ? "Split Sheet By Date" : "Split Sheet By Group"),
      byDate_(byDate) {
  AddControl(ControlKind::Label, "lblColumn").SetCaption(byDate ? "Date Column" : "Group Column");
  AddControl(ControlKind::ComboBox, "cmbPSortCol").SetStyle(kComboStyleDropDownList);
  if (byDate) {
    for (int i = 0; i < 4; ++i) {
      Control& option = AddControl(ControlKind::OptionButton, "optPeriod", i);
      option.SetGroup("fraPeriod");
      option.SetCaption(kPeriods[i]);
    }
    // Option 1 is Month, so a date split with no other choice goes by month.
    Get("optPeriod", 1).SetValue(Variant(true));
  }
  AddControl(ControlKind::CheckBox, "chkWorkbooks").SetCaption("One Workbook Per Group");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmSplitSheet::~frmSplitSheet() = default;

bool frmSplitSheet::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& columns = Get("cmbPSortCol");
    columns.Clear();
    // ItemData keeps each entry's column number because by date the list skips non-date columns,
    // so list positions stop matching column numbers. With only column 3 holding dates, entry 0
    // carries 3.
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      if (byDate_ && schema_->iColTypes(c) != kColDate) continue;
      columns.AddItem(schema_->ColumnName(c));
      columns.SetItemData(columns.ListCount() - 1, c);
    }
    if (columns.ListCount() == 0) {
      ShowMessage(byDate_ ? Msg(7436, "This worksheet does not contain any date columns.")
                          : Msg(7448, "This worksheet has no columns to split by."));
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

// The macro step is recorded and the dialog closed only when Produce reports success. On refusal
// or exception the dialog stays open for another try.
void frmSplitSheet::cmdDone_Click() {
  try {
    Log({"Begin: ", Name(), ".cmdDone_Click"});
    const bool done = Produce();
    Log({"End: ", Name(), ".cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: ", Name(), ".cmdDone_Click ", e.what()});
    ShowMessage(Msg(7437, "The sheet could not be split: ") + e.what());
  }
}

bool frmSplitSheet::Produce() {
  // The schema is read again from its workbook and sheet, so a sheet closed or changed while the
  // dialog was open is caught before anything is made.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const Control& columns = Get("cmbPSortCol");
  if (columns.ListIndex() < 0) {
    ShowMessage(Msg(2476, "You did not select an item."));
    return false;
  }
  // The column is checked by number and by name against the fresh schema. If columns were inserted
  // or renamed since the list was filled, the stored number would point elsewhere, so the split is
  // refused.
  const auto column = static_cast<std::int32_t>(columns.ItemData(columns.ListIndex()));
  const std::string name = columns.List(columns.ListIndex());
  if (column > schema_->nDataCols() || schema_->ColumnName(column) != name ||
      (byDate_ && schema_->iColTypes(column) != kColDate)) {
    ShowMessage(Msg(1600, "The column ") + name + Msg(1601, " is not in the worksheet ") + schema_->SheetName() + ".");
    return false;
  }
  clsSplitSheet engine;
  engine.Source = schema_.get();
  engine.Column = column;
  // The default 1 (Month) holds if no option reads as checked. When several do, the last one wins.
  int period = 1;
  if (byDate_) {
    for (int i = 0; i < 4; ++i) {
      if (Get("optPeriod", i).Checked()) period = i;
    }
    const clsSplitSheet::Period periods[] = {clsSplitSheet::Period::Day, clsSplitSheet::Period::Month,
                                             clsSplitSheet::Period::Quarter, clsSplitSheet::Period::Year};
    engine.ByPeriod = periods[period];
  }
  engine.ToWorkbooks = Get("chkWorkbooks").Checked();
  if (!engine.Plan()) {
    ShowMessage(engine.Error());
    return false;
  }
  // Rebuilt on every attempt so the macro step records only the column of the run that succeeded.
  needed_.clear();
  AddRequiredColumn(needed_, column, *schema_);

  StatusGuard status;
  // The result is kept for later, because a failure part-way still leaves sheets the summary must
  // list.
  const bool ran = engine.Run();
  // The summary lists what was made even when the host refused a sheet half-way.
  const host::WorksheetPtr source = schema_->Worksheet();
  host::WorksheetPtr summary;
  if (engine.SheetsMade() > 0) {
    // Into workbooks, the summary goes after the source sheet; else after the last sheet made.
    if (engine.ToWorkbooks) {
      source->Activate();
    } else if (host::WorksheetPtr lastMade = source->Parent()->FindWorksheet(engine.Parts()[engine.SheetsMade() - 1].sheetName)) {
      lastMade->Activate();
    }
    summary = AddUniqueSheet(*source->Parent(), Msg(7438, "Split ") + schema_->SheetName());
  }
  if (summary) {
    // One header row plus one row per part, so three parts make a 4-by-3 block.
    Block table(engine.SheetsMade() + 1, 3);
    table(1, 1) = Variant(byDate_ ? Msg(7439, "Period") : schema_->ColumnName(column, true));
    table(1, 2) = Variant(engine.ToWorkbooks ? Msg(7754, "Workbook") : Msg(7440, "Sheet"));
    table(1, 3) = Variant(Msg(7441, "Rows"));
    for (std::int32_t i = 1; i <= engine.SheetsMade(); ++i) {
      const clsSplitSheet::Part& part = engine.Parts()[static_cast<std::size_t>(i - 1)];
      table(i + 1, 1) = Variant(part.label);
      table(i + 1, 2) = Variant(part.sheetName);
      table(i + 1, 3) = Variant(static_cast<double>(part.rows));
    }
    QuoteTexts(table);
    summary->SetValues(host::Area{1, 1, table.Rows(), 3}, table);
    // Becomes the summary's header comment: the command, the source workbook and sheet, the split
    // column, the period when splitting by date, and the count of sheets or workbooks.
    std::string description = "Tallyframe" + (byDate_ ? Msg(7442, " Split Sheet By Date") : Msg(7443, " Split Sheet By Group")) +
                              "\n" + Msg(1789, "From ") + schema_->WorkbookName() + "!" + schema_->SheetName() + "\n" +
                              Msg(7444, "Split By ") + schema_->ColumnName(column);
    if (byDate_) description += std::string(" (") + kPeriods[period] + ")";
    if (engine.ToWorkbooks) {
      description.append("\n").append(Msg(7755, "Workbooks written in ")).append(source->Parent()->Path());
      description.append("\n").append(Msg(7756, "# Workbooks: ")).append(std::to_string(engine.SheetsMade()));
    } else {
      description.append("\n").append(Msg(7445, "# Sheets: ")).append(std::to_string(engine.SheetsMade()));
    }
    if (engine.Cancelled()) description.append("\n").append(Msg(7446, "Cancelled before the last sheets were made"));
    clsWorksheetSchema result;
    if (result.Init(summary->Parent()->Name(), summary->Name(), false, true)) {
      result.FormatSheet(1, 1, true, description);
    }
    summary->Activate();
    SetCurrentOutputSheet(summary->Parent()->Name(), summary->Name());
  }
  CurrentUi().StatusClose();
  // A failed run still counts as done when at least one part was made, so the dialog closes and
  // the macro step is recorded for the kept output. With nothing made the dialog stays open.
  if (!ran) {
    ShowMessage(Msg(7437, "The sheet could not be split: ") + engine.Error());
    return engine.SheetsMade() > 0;
  }
  // A cancel before the first part is a refusal, while a later cancel keeps what was made and
  // still succeeds.
  if (engine.Cancelled() && engine.SheetsMade() == 0) {
    ShowMessage(Msg(7758, "Cancelled: nothing was made."));
    return false;
  }
  if (engine.Cancelled()) ShowMessage(Msg(7447, "Cancelled: the sheets made before the cancel are kept."));
  return true;
}

}  // namespace tf

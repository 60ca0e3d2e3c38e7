/*
 * Computes descriptive statistics of the ticked numeric columns and writes a header row plus one
 * row per column to a result sheet, new or appended. Initialize lists the numeric columns with
 * their positions. The statistic chooser is a separate form tracked through a weak reference, and
 * the statistics to compute are restored through clsStats when Produce runs. Produce validates the
 * options, re-reads the sheet and checks the columns, writes through modXLWriter row by row, and
 * optionally tags outliers or adds outlier columns in the source. It then transposes for
 * columnwise output and formats the block. Done records the macro step and closes both forms only
 * when Produce succeeds.
 */
#include "analysis/frmStats.h"

#include <exception>
#include <string>
#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Range.h"
#include "addin/modPerUser.h"
#include "analysis/InPlaceSource.h"
#include "analysis/Outliers.h"
#include "analysis/Transpose.h"
#include "analysis/clsStats.h"
#include "analysis/frmStatsSelect.h"
#include "base/Convert.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/OutputSheet.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"
#include "table/modXLWriter.h"

namespace tf {

namespace {
// Preferences section shared by the setting reads and writes below.
constexpr std::string_view kSection = "Stats";
constexpr const char* kResultFormat = "#,##0.00";
constexpr const char* kCountFormat = "#,##0";
// Statistics numbered from this index up are counts, and they get kCountFormat instead of
// kResultFormat.
constexpr int kFirstCountStat = 22;  // ZeroValueItems

std::string Setting(std::string_view key, std::string_view fallback) {
  return modPerUser::GetUserSetting(kSection, key, fallback);
}

// Closes the status form however the command ends.
struct StatusGuard {
  // Declared in Produce once the status form is shown; its destructor closes it on every return
  // and on exceptions.
  ~StatusGuard() { CurrentUi().StatusClose(); }
};
}  // namespace

frmStats::frmStats() : Form("frmStats", "Descriptive Statistics") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Columns to analyze");
  AddControl(ControlKind::ListBox, "lstColumns").SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::CommandButton, "cmdCheckAll").SetCaption("Check All");
  AddControl(ControlKind::CommandButton, "cmdCheckNone").SetCaption("Check None");
  AddControl(ControlKind::CheckBox, "chkOutliers").SetCaption("Tag outliers beyond this many standard deviations");
  AddControl(ControlKind::TextBox, "txtOutliers").SetText("1");
  AddControl(ControlKind::CheckBox, "chkAddOutliers").SetCaption("Add outlier columns to the worksheet");
  AddControl(ControlKind::CheckBox, "chkColumnwise").SetCaption("Columnwise (one output column per column)");
  AddControl(ControlKind::CheckBox, "chkAppendOutputToSheet").SetCaption("Append Output To Existing Worksheet");
  AddControl(ControlKind::CommandButton, "cmdStatsFields").SetCaption("Statistics...");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdStatsFields_Click", [this] { cmdStatsFields_Click(); });
  AddAction("cmdCheckAll_Click", [this] { cmdCheckAll_Click(); });
  AddAction("cmdCheckNone_Click", [this] { cmdCheckNone_Click(); });
}

frmStats::~frmStats() = default;

bool frmStats::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& list = Get("lstColumns");
    list.Clear();
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      // Only columns the schema typed as numbers are offered.
      if (schema_->iColTypes(c) != kColNumber) continue;
      // Each item carries its column: two headers may read alike ("Amount", "amount").
      list.AddItem(schema_->ColumnName(c));
      list.SetItemData(list.ListCount() - 1, c);
    }
    if (list.ListCount() == 0) {
      ShowMessage(Msg(2367, "There are no numeric columns in the current worksheet."));
      return false;
    }
    // The outlier boxes start clear each time: both change the source sheet.
    Get("chkColumnwise").SetValue(Variant(modPerUser::ReadFlag(Setting("bColumnwise", "1")) ? kChecked : kUnchecked));
    Get("txtOutliers").SetText(Setting("Outliers", "1"));
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(-1, "The statistics dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmStats::cmdCheckAll_Click() { Get("lstColumns").SelectAll(true); }

void frmStats::cmdCheckNone_Click() { Get("lstColumns").SelectAll(false); }

void frmStats::cmdCancel_Click() {
  // The chooser is unloaded with this dialog if it is still alive.
  if (auto select = select_.lock()) select->Unload();
  Unload();
}

void frmStats::cmdStatsFields_Click() {
  try {
    // A chooser that is still loaded is brought back rather than opened a second time.
    if (auto open = select_.lock(); open && open->IsLoaded()) {
      open->Show();
      return;
    }
    auto select = std::make_shared<frmStatsSelect>();
    select->Load();
    // A chooser that fails to initialise is unloaded and not remembered.
    if (!select->Initialize()) {
      select->Unload();
      return;
    }
    select->Show();
    // Only a weak reference is kept, so lock() yields null once the chooser is gone.
    select_ = select;
  } catch (const std::exception& e) {
    ShowMessage(Msg(-1, "The statistic chooser could not be opened: ") + e.what());
  }
}

std::shared_ptr<frmStatsSelect> frmStats::StatsSelect() const {
  auto select = select_.lock();
  // Null both when the chooser is gone and when it still exists but has been unloaded.
  return select && select->IsLoaded() ? select : nullptr;
}

void frmStats::cmdDone_Click() {
  try {
    Log("Begin: frmStats.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmStats.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      // The step needs the analysed columns, as numbers.
      std::vector<RequiredColumn> needed;
      AddSelectedRequiredColumns(needed, Get("lstColumns"), *schema_);
      RecordMacroStep(needed);
      if (auto select = select_.lock()) select->Unload();
      Unload();
    }
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmStats.cmdDone_Click ", e.what()});
    ShowMessage(Msg(-1, "The statistics could not be completed: ") + e.what());
  }
}

bool frmStats::Produce() {
  if (!schema_ || !schema_->IsSheetOpen()) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  // The ticked columns, by position, with the names they were listed under.
  std::vector<std::string> names;
  std::vector<std::int32_t> columns;
  const Control& list = Get("lstColumns");
  // names and columns stay parallel: entry i of one belongs to entry i of the other.
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i)) continue;
    names.push_back(list.List(i));
    columns.push_back(static_cast<std::int32_t>(list.ItemData(i)));
  }
  if (names.empty()) {
    ShowMessage(Msg(-1, "You have not selected any columns to analyze."));
    return false;
  }
  const bool tagOutliers = Get("chkOutliers").Checked();
  const bool addOutliers = Get("chkAddOutliers").Checked();
  const bool columnwise = Get("chkColumnwise").Checked();
  const bool appending = Get("chkAppendOutputToSheet").Checked();
  const std::string outliersText = Trim(Get("txtOutliers").Text());
  const std::optional<double> k = ParseNumber(outliersText);
  // The threshold is checked only when tagging: "0" passes, while "-1" or "abc" are refused. With
  // tagging off, any text is accepted and saved.
  if (tagOutliers && (!k || *k < 0)) {
    ShowMessage(Msg(-1, "The number of standard deviations for outliers must be a number of 0 or more: ") +
                "\"" + outliersText + "\"");
    return false;
  }
  // A table in place has no rows here to tag or to extend.
  InPlaceSource* source = CurrentInPlaceSource();
  if (source && (tagOutliers || addOutliers)) {
    ShowMessage(Msg(8110, "Outliers are tagged and added in the rows of a worksheet: clear both outlier options to "
                          "analyse a database table in place."));
    return false;
  }
  // The chosen statistics are restored through clsStats rather than read from the chooser form;
  // none selected ends the command.
  const StatsSelection selection = clsStats::RestoreSelectedValues("");
  const int nStats = clsStats::SelectedCount(selection);
  if (nStats == 0) {
    ShowMessage(Msg(-1, "You have not selected any statistics: choose them with the Statistics button."));
    return false;
  }

  // Options are saved once valid and before the sheet is re-read, so they stay saved even if a
  // later step fails.
  modPerUser::SaveUserSetting(kSection, "Outliers", outliersText);
  modPerUser::SaveUserSetting(kSection, "bOutliers", modPerUser::FlagText(tagOutliers));
  modPerUser::SaveUserSetting(kSection, "bAddOutliers", modPerUser::FlagText(addOutliers));
  modPerUser::SaveUserSetting(kSection, "bColumnwise", modPerUser::FlagText(columnwise));

  // The sheet may have changed while the dialog was open: read it again, and check that each
  // chosen column is still where the list found it.
  const std::string bookName = schema_->WorkbookName();
  const std::string sheetName = schema_->SheetName();
  if (!schema_->Init(bookName, sheetName, false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::int32_t c = columns[i];
    // Each column must still have its listed name and a numeric type at the same position.
    if (schema_->ColumnName(c) != names[i] || schema_->iColTypes(c) != kColNumber) {
      ShowMessage(Msg(-1, "The column is no longer a numeric column of the worksheet: ") + names[i]);
      return false;
    }
  }

  // Later steps read append, the value after SelectSheet, rather than the box's state.
  bool append = appending;
  if (schema_->SelectSheet(Msg(-1, "Stats"), append).empty()) {
    if (!appending) ShowMessage(Msg(-1, "The output sheet could not be created."));
    return false;  // a cancelled pick of the sheet to append to ends here too
  }
  const host::WorksheetPtr out = CurrentOutputWorksheet();
  if (!out) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  // Appended output starts two rows below the last used row, leaving one blank row: used rows up
  // to 10 start the block at 12. A new sheet starts at row 1.
  const std::int32_t firstRow = append ? out->UsedArea().row2 + 2 : 1;

  Ui& ui = CurrentUi();
  StatusGuard statusGuard;
  const std::string statusTitle = Msg(2369, "Stats For") + " " + sheetName;
  ui.StatusShow(statusTitle);

  // The writer starts at firstRow and addresses columns from 1. The header row is ColumnName in
  // column 1, then one column per selected statistic.
  modXLWriter::wksInit(firstRow, out);
  modXLWriter::wksWriteCell(1, Variant(Msg(2370, "ColumnName")));
  std::int32_t col = 2;
  for (const std::string& statName : clsStats::GetSelectedNames(selection)) modXLWriter::wksWriteCell(col++, statName);
  modXLWriter::wksNextRow();

  // A database source prepares all columns in one step. A failure that isn't a cancel ends the
  // command with the database's error.
  if (source && !source->PrepareColumns(columns)) {
    modXLWriter::wksFinit();
    if (!source->Cancelled()) {
      ShowMessage(Msg(8111, "The statistics of the column could not be computed by the database: ") + names.front() +
                  "\n" + source->LastError());
      return false;
    }
  }
  clsStats stats;
  std::int32_t written = 0;
  std::int32_t tagged = 0;
  const std::size_t n = names.size();
  bool cancelled = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Cancel is checked before each column. The rows written so far stay, and the block is later
    // sized from written.
    if (ui.StatusCancelRequested()) {
      Log("frmStats: cancelled by the user; the columns done so far are kept");
      cancelled = true;
      break;
    }
    const std::string& name = names[i];
    // Progress is the share of columns begun, counting the current one: with four columns it reads
    // 25, 50, 75 and 100.
    ui.StatusShow(statusTitle, Msg(1876, "Analyzing ") + name,
                  static_cast<int>(Int(static_cast<double>(i + 1) / static_cast<double>(n) * 100.0)));
    // An outlier column lands after the data columns (before any tag column): c stays put.
    const std::int32_t c = columns[i];
    stats.Clear();
    if (source) {
      // When the database can't compute a column, a cancel keeps the rows already written. Any
      // other failure flushes the writer, reports the error and ends the command.
      if (!source->ColumnStats(c, stats)) {
        if (source->Cancelled()) break;  // the columns done so far are kept
        modXLWriter::wksFlush();
        modXLWriter::wksFinit();
        ShowMessage(Msg(8111, "The statistics of the column could not be computed by the database: ") + name + "\n" +
                    source->LastError());
        return false;
      }
    } else {
      // Sheet columns are computed by clsStats from the schema, with c as the 1-based column
      // position.
      stats.ColumnStats(c, *schema_);
    }
    // Both take the column's MeanValue and PopStdDev; tagged accumulates the count TagOutliers
    // returns.
    if (addOutliers) AddOutlierColumn(*schema_, c, stats.MeanValue, stats.PopStdDev);
    if (tagOutliers) tagged += TagOutliers(*schema_, c, stats.MeanValue, stats.PopStdDev, *k);
    modXLWriter::wksWriteCell(1, Variant(name));
    col = 2;
    for (const Variant& v : stats.GetSelectedValues(selection)) modXLWriter::wksWriteCell(col++, v);
    modXLWriter::wksNextRow();
    ++written;
  }
  // Flushed and closed before transposing or formatting, which work on the sheet directly.
  modXLWriter::wksFlush();
  modXLWriter::wksFinit();
  // Conditional formatting is applied only when at least one row was tagged.
  if (tagged > 0) schema_->ConditionalFormat();

  // Block size: a header row plus one row per column written, by a name column plus one column per
  // statistic.
  std::int32_t blockRows = written + 1;
  std::int32_t blockCols = nStats + 1;
  if (columnwise) {
    // Columnwise swaps rows and columns on the sheet: 3 columns and 5 statistics turn a 4 × 6
    // block into 6 × 4.
    TransposeInPlace(*out, firstRow, 1, blockRows, blockCols);
    std::swap(blockRows, blockCols);
  }

  const std::string from = source ? source->SourceLine() : Msg(1789, "From ") + bookName + "!" + sheetName;
  const std::int64_t rowCount = source ? source->RowCount() : schema_->DataRowCount();
  const std::string description =
      "Tallyframe" + Msg(2390, " Stats") + "\n" + from + "\n" + Msg(1796, "# Rows: ") + std::to_string(rowCount);
  const host::Area block{firstRow, 1, firstRow + blockRows - 1, blockCols};
  // A new sheet is formatted as a whole through a schema read on it. If that schema can't read the
  // sheet, the description goes into a comment on A1 instead.
  if (!append) {
    clsWorksheetSchema result;
    if (result.Init(out->Parent()->Name(), out->Name(), false, true)) {
      result.FormatSheet(1, 1, true, description);
    } else {
      AddCellComment(out->Cell(1, 1), description);
    }
    // Every used cell gets two decimals; the count formats below then override this for the
    // counts.
    out->UsedRange().SetNumberFormat(kResultFormat);
  } else {
    // Below another table only the new block is formatted: the rows above keep their look.
    out->SetStyle(host::Area{firstRow, 1, firstRow, blockCols}, host::StyleProperty::FontBold, Variant(true));
    out->SetStyle(block, host::StyleProperty::NumberFormat, Variant(kResultFormat));
    out->AutoFitColumns(block);
    AddCellComment(out->Cell(1, 1), description, true);
  }
  // The counts (ZeroValueItems to Errors, the last six statistics) are whole numbers: shown
  // without decimals, where the amounts show two.
  int position = 0;
  // selection is indexed by statistic number from 1. position counts the selected statistics so
  // far, and so gives each one's place in the block.
  for (int i = 1; i <= kStatCount; ++i) {
    if (!selection[static_cast<std::size_t>(i)]) continue;
    ++position;
    if (i < kFirstCountStat) continue;
    // For example, selected statistics 1, 5 and 22 put 22 at position 3. That is column 4 below
    // the header row-wise, or row firstRow + 3 after the name column columnwise.
    const host::Area counts = columnwise
                                  ? host::Area{firstRow + position, 2, firstRow + position, blockCols}
                                  : host::Area{firstRow + 1, position + 1, firstRow + blockRows - 1, position + 1};
    // With no column written, the area is empty in either layout and is skipped.
    if (counts.row2 >= counts.row1 && counts.col2 >= counts.col1) {
      out->SetStyle(counts, host::StyleProperty::NumberFormat, Variant(kCountFormat));
    }
  }
  // A result that stops short is told as such, not passed off as the whole.
  if (cancelled) ShowMessage(Msg(8050, "Cancelled: the output holds the columns analyzed before the cancel."));
  return true;
}

}  // namespace tf

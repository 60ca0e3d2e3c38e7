/*
 * Runs the Compare Sheets dialog over two sheets of one workbook: sheet 1 is the active sheet, and
 * sheet 2 is picked from the others. Each list item keeps its column number in its item data, and
 * Picked checks that number against the sheet's current header before it is used. FillSheet2
 * rebuilds sheet 2's lists and schema2_ each time the combo box is clicked or changed. Produce
 * re-reads both sheets, resolves and checks the column choices, hands them to clsCompareSheets and
 * writes a description of the result.
 */
#include "analysis/frmCompare.h"

#include <exception>
#include <optional>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Workbook.h"
#include "analysis/ResultTarget.h"
#include "analysis/clsCompareSheets.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Closes the status line when the scope that holds it is left, by a return or an exception.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

void FillColumns(Control& list, const clsWorksheetSchema& schema, bool numericOnly) {
  list.Clear();
  for (std::int32_t c = 1; c <= schema.nDataCols(); ++c) {
    // With numericOnly only number columns are listed (the value lists); the group lists hold
    // every data column.
    if (numericOnly && schema.iColTypes(c) != kColNumber) continue;
    // Each item carries its column: two headers may read alike.
    list.AddItem(schema.ColumnName(c));
    list.SetItemData(list.ListCount() - 1, c);
  }
}

// The ticked columns of a list, checked against the sheet as it is now.
std::optional<std::vector<std::int32_t>> Picked(const Control& list, const clsWorksheetSchema& schema,
                                                std::string& problem) {
  std::vector<std::int32_t> columns;
  // Unticked items are skipped, so no tick at all gives an empty vector, not nullopt.
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i)) continue;
    const auto c = static_cast<std::int32_t>(list.ItemData(i));
    // The stored column must still be in range and carry the header the item shows; otherwise
    // problem is set and nullopt is returned.
    if (c < 1 || c > schema.nDataCols() || schema.ColumnName(c) != list.List(i)) {
      problem = Msg(1600, "The column ") + list.List(i) + Msg(1601, " is not in the worksheet ") + schema.SheetName() + ".";
      return std::nullopt;
    }
    columns.push_back(c);
  }
  return columns;
}

// Sheet 2's columns headed like sheet 1's, when the user left sheet 2's list empty.
std::optional<std::vector<std::int32_t>> SameNamed(const std::vector<std::int32_t>& columns1,
                                                   const clsWorksheetSchema& schema1,
                                                   const clsWorksheetSchema& schema2, std::string& problem) {
  std::vector<std::int32_t> columns;
  for (std::int32_t c1 : columns1) {
    const std::string name = schema1.ColumnName(c1);
    // The column is matched by header text on sheet 2; a number outside 1..nDataCols counts as not
    // found.
    const std::int32_t c2 = schema2.ColumnNumber(name);
    if (c2 < 1 || c2 > schema2.nDataCols()) {
      problem = Msg(1600, "The column ") + name + Msg(1601, " is not in the worksheet ") + schema2.SheetName() + ".";
      return std::nullopt;
    }
    columns.push_back(c2);
  }
  return columns;
}

}  // namespace

frmCompare::frmCompare() : Form("frmCompare", "Compare Sheets") {
  AddControl(ControlKind::Label, "lblSheet1").SetCaption("Sheet 1");
  AddControl(ControlKind::Label, "lblGroups1").SetCaption("Group Columns");
  AddControl(ControlKind::ListBox, "lstGroups1").SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::Label, "lblValues1").SetCaption("Value Columns");
  AddControl(ControlKind::ListBox, "lstValues1").SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::Label, "lblSheet2").SetCaption("Sheet 2");
  Control& sheet2 = AddControl(ControlKind::ComboBox, "cmbSheet2");
  sheet2.SetStyle(kComboStyleDropDownList);
  // Picking an item clicks a combo box; typing changes it.
  sheet2.onClick = [this](Control&) { FillSheet2(); };
  sheet2.onChange = [this](Control&) { FillSheet2(); };
  AddControl(ControlKind::Label, "lblGroups2").SetCaption("Group Columns (empty: those of the same name)");
  AddControl(ControlKind::ListBox, "lstGroups2").SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::Label, "lblValues2").SetCaption("Value Columns (empty: those of the same name)");
  AddControl(ControlKind::ListBox, "lstValues2").SetStyle(kListStyleCheckBox);
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmCompare::~frmCompare() = default;

bool frmCompare::Initialize() {
  try {
    schema1_ = std::make_unique<clsWorksheetSchema>();
    if (!schema1_->Init()) return false;  // the schema has told the user why
    FillColumns(Get("lstGroups1"), *schema1_, false);
    FillColumns(Get("lstValues1"), *schema1_, true);
    Control& sheets = Get("cmbSheet2");
    sheets.Clear();
    const host::WorkbookPtr book = schema1_->Worksheet()->Parent();
    for (std::int32_t i = 1; i <= book->WorksheetCount(); ++i) {
      const host::WorksheetPtr ws = book->WorksheetAt(i);
      // Sheet 1 itself is left out, so the list is empty in a workbook with one worksheet.
      if (ws && ws->Name() != schema1_->SheetName()) sheets.AddItem(ws->Name());
    }
    if (sheets.ListCount() == 0) {
      ShowMessage(Msg(7408, "Compare Sheets needs a second worksheet in the workbook."));
      return false;
    }
    sheets.SetListIndex(0);
    FillSheet2();
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmCompare::FillSheet2() {
  Control& groups = Get("lstGroups2");
  Control& values = Get("lstValues2");
  groups.Clear();
  values.Clear();
  // schema2_ is dropped first and set only after Init succeeds, so a sheet that fails Init leaves
  // it empty, which Produce then reports.
  schema2_.reset();
  const Control& sheets = Get("cmbSheet2");
  if (!schema1_ || sheets.ListIndex() < 0) return;
  auto schema = std::make_unique<clsWorksheetSchema>();
  // A sheet that is no table (empty, protected) leaves the lists empty; Done says why.
  if (!schema->Init(schema1_->WorkbookName(), sheets.List(sheets.ListIndex()), false, true)) return;
  FillColumns(groups, *schema, false);
  FillColumns(values, *schema, true);
  schema2_ = std::move(schema);
}

void frmCompare::cmdDone_Click() {
  try {
    Log("Begin: frmCompare.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmCompare.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmCompare.cmdDone_Click ", e.what()});
    ShowMessage(Msg(7409, "The sheets could not be compared: ") + e.what());
  }
}

bool frmCompare::Produce() {
  if (!schema1_ || !schema1_->IsSheetOpen() ||
      !schema1_->Init(schema1_->WorkbookName(), schema1_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const Control& sheets = Get("cmbSheet2");
  if (sheets.ListIndex() < 0) {
    ShowMessage(Msg(7410, "You must choose the second sheet."));
    return false;
  }
  const std::string sheet2 = sheets.List(sheets.ListIndex());
  // schema2_ must belong to the sheet picked now and is re-read like sheet 1, so changes made
  // since the lists were filled are seen.
  if (!schema2_ || schema2_->SheetName() != sheet2 || !schema2_->IsSheetOpen() ||
      !schema2_->Init(schema1_->WorkbookName(), sheet2, false, true)) {
    ShowMessage(Msg(7411, "The second sheet holds no table to compare: ") + sheet2);
    return false;
  }
  std::string problem;
  const auto groups1 = Picked(Get("lstGroups1"), *schema1_, problem);
  // Each lookup runs only when the one before it succeeded, so problem keeps the first failure and
  // the single nullopt test below covers all four.
  const auto values1 = groups1 ? Picked(Get("lstValues1"), *schema1_, problem) : std::nullopt;
  auto groups2 = values1 ? Picked(Get("lstGroups2"), *schema2_, problem) : std::nullopt;
  auto values2 = groups2 ? Picked(Get("lstValues2"), *schema2_, problem) : std::nullopt;
  if (!values2) {
    ShowMessage(problem);
    return false;
  }
  // Sheet 1 needs at least one group column, while sheet 2 may leave its lists empty to borrow
  // sheet 1's header names.
  if (groups1->empty()) {
    ShowMessage(Msg(2576, "You must select at least one group column."));
    return false;
  }
  // For example, groups Region and Year on sheet 1 with none ticked on sheet 2 resolve to sheet
  // 2's columns headed Region and Year.
  if (groups2->empty()) groups2 = SameNamed(*groups1, *schema1_, *schema2_, problem);
  if (groups2 && values2->empty()) values2 = SameNamed(*values1, *schema1_, *schema2_, problem);
  if (!groups2 || !values2) {
    ShowMessage(problem);
    return false;
  }
  // The counts must match on both sides: two group columns on sheet 1 and one ticked on sheet 2
  // are refused.
  if (groups2->size() != groups1->size() || values2->size() != values1->size()) {
    ShowMessage(Msg(7412, "Choose as many group columns and value columns on sheet 2 as on sheet 1."));
    return false;
  }
  for (std::int32_t c : *values2) {
    // This check is needed even though lstValues2 lists only numeric columns: a column found by
    // SameNamed, or one whose type changed on the re-read, may not be numeric.
    if (schema2_->iColTypes(c) != kColNumber) {
      ShowMessage(Msg(7413, "The value column is not numeric: ") + schema2_->ColumnName(c));
      return false;
    }
  }
  needed_.clear();
  // The recorded step lists sheet 1's group and value columns only.
  for (std::int32_t c : *groups1) AddRequiredColumn(needed_, c, *schema1_);
  for (std::int32_t c : *values1) AddRequiredColumn(needed_, c, *schema1_);

  StatusGuard status;
  ResultTarget target;
  // The append flag is false, so this dialog offers no appending to an existing sheet.
  if (!target.Open(*schema1_, Msg(7414, "Compare"), false)) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  clsCompareSheets engine;
  engine.Source1 = schema1_.get();
  engine.Source2 = schema2_.get();
  engine.Groups1 = *groups1;
  engine.Groups2 = *groups2;
  engine.Values1 = *values1;
  engine.Values2 = *values2;
  engine.OutputSheet = target.WorkSheet();
  if (!engine.Run()) {
    // A failed run discards the target before the message.
    target.Discard();
    ShowMessage(Msg(7409, "The sheets could not be compared: ") + engine.Error());
    return false;
  }
  target.Finish();
  // Headers are joined with commas and no spaces, for example Region,Year.
  auto names = [](const std::vector<std::int32_t>& columns, const clsWorksheetSchema& schema) {
    std::string list;
    for (std::int32_t c : columns) {
      if (!list.empty()) list += ',';
      list += schema.ColumnName(c);
    }
    return list;
  };
  // The description names both sheets and both group lists, then gives the result row count, the
  // rows found in only one of the sheets, and the count of differing totals.
  std::string description = "Tallyframe" + Msg(7415, " Compare Sheets") + "\n" + Msg(1789, "From ") +
                            schema1_->WorkbookName() + "!" + schema1_->SheetName() + "\n" + Msg(7416, "With ") +
                            schema1_->WorkbookName() + "!" + sheet2 + "\n" + Msg(1795, "Group By ") +
                            names(*groups1, *schema1_) + "\n" + Msg(7417, "Group By 2 ") + names(*groups2, *schema2_) +
                            "\n" + Msg(1796, "# Rows: ") + std::to_string(engine.ResultRows()) + "\n" +
                            clsCompareSheets::StatusOnlyIn(schema1_->SheetName()) + ": " +
                            std::to_string(engine.OnlyIn1()) + "\n" + clsCompareSheets::StatusOnlyIn(sheet2) + ": " +
                            std::to_string(engine.OnlyIn2()) + "\n" + Msg(7418, "Different totals: ") +
                            std::to_string(engine.Differing());
  if (engine.Cancelled()) {
    description += "\n";
    description += Msg(7419, "Cancelled before the last rows were read");
  }
  target.Describe(description);
  // The status line is closed before the final message; StatusGuard calls StatusClose again when
  // Produce returns.
  CurrentUi().StatusClose();
  if (engine.Cancelled()) ShowMessage(Msg(7420, "Cancelled: the result holds the rows read before the cancel."));
  return true;
}

}  // namespace tf

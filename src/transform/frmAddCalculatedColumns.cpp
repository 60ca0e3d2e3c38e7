/*
 * A dialog that collects up to kRows column-name and formula pairs and hands them to
 * clsCalculatedColumns, which adds the columns to the schema's sheet as formulas or as values.
 * Initialize builds the schema. cmdDone_Click runs Produce and, only when it succeeds, records a
 * macro step with the columns the formulas need and unloads the form.
 */
#include "transform/frmAddCalculatedColumns.h"

#include <algorithm>
#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"
#include "transform/clsCalculatedColumns.h"

namespace tf {

namespace {

// Closes the status form on every exit from Produce, including an exception.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

}  // namespace

frmAddCalculatedColumns::frmAddCalculatedColumns() : Form("frmAddCalculatedColumns", "Add Calculated Columns") {
  AddControl(ControlKind::Label, "lblName").SetCaption("Column Name");
  AddControl(ControlKind::Label, "lblFormula").SetCaption("Formula (columns as [Name])");
  for (int i = 0; i < kRows; ++i) {
    AddControl(ControlKind::TextBox, "txtName", i);
    AddControl(ControlKind::TextBox, "txtFormula", i);
  }
  // Option 0 is formulas and option 1 is values; Produce reads option 1.
  Control& formulas = AddControl(ControlKind::OptionButton, "optResult", 0);
  formulas.SetGroup("fraResult");
  formulas.SetCaption("As Formulas");
  Control& values = AddControl(ControlKind::OptionButton, "optResult", 1);
  values.SetGroup("fraResult");
  values.SetCaption("As Values");
  formulas.SetValue(Variant(true));
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmAddCalculatedColumns::~frmAddCalculatedColumns() = default;

bool frmAddCalculatedColumns::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    // When Init fails, the schema has already shown the message, so nothing more is shown here.
    return schema_->Init();  // the schema has told the user why it could not
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmAddCalculatedColumns::cmdDone_Click() {
  try {
    Log("Begin: frmAddCalculatedColumns.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmAddCalculatedColumns.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      // needed_ was filled by Produce just before this call.
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    // An exception may leave the status form open, so it is closed before the message.
    CurrentUi().StatusClose();
    Log({"*** Error: frmAddCalculatedColumns.cmdDone_Click ", e.what()});
    ShowMessage(Msg(7455, "The calculated columns could not be added: ") + e.what());
  }
}

bool frmAddCalculatedColumns::Produce() {
  // The schema is read again for the same workbook and sheet, so a sheet closed or changed since
  // the dialog opened is caught.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  clsCalculatedColumns engine;
  for (int i = 0; i < kRows; ++i) {
    const std::string name = Trim(Get("txtName", i).Text());
    const std::string formula = Trim(Get("txtFormula", i).Text());
    // Rows left wholly blank are skipped. A row with only a name, only a formula, or just "="
    // stops the run.
    if (name.empty() && formula.empty()) continue;
    if (name.empty() || formula.empty() || formula == "=") {
      ShowMessage(Msg(7456, "Each calculated column needs a name and a formula."));
      return false;
    }
    // The name may not match an existing column or an earlier row, ignoring case.
    bool taken = schema_->ColumnNumber(name) != 0;
    for (const auto& item : engine.Items) taken = taken || EqualsNoCase(item.name, name);
    if (taken) {
      ShowMessage(Msg(7457, "There is already a column named ") + name + ".");
      return false;
    }
    engine.Items.push_back({name, formula});
  }
  if (engine.Items.empty()) {
    ShowMessage(Msg(7458, "Enter a name and a formula for at least one column."));
    return false;
  }
  engine.Source = schema_.get();
  engine.AsValues = Get("optResult", 1).Checked();
  // A recorded step needs the columns the formulas name, as they are named now.
  std::vector<std::int32_t> used;
  for (const auto& item : engine.Items) {
    std::string error;
    // This call only collects the columns each formula names; its error is ignored here, and the
    // engine reports a bad formula when it runs.
    clsCalculatedColumns::CellFormula(item.formula, *schema_, error, &used);
  }
  // Sorting and removing duplicates leaves each column listed once.
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  needed_.clear();
  for (std::int32_t c : used) AddRequiredColumn(needed_, c, *schema_);
  StatusGuard status;
  if (!engine.Run()) {
    // The status form is closed before the message box is shown.
    CurrentUi().StatusClose();
    ShowMessage(Msg(7455, "The calculated columns could not be added: ") + engine.Error());
    return false;
  }
  return true;
}

}  // namespace tf

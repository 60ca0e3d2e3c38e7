/*
 * Runs a query by formula. The user's formula, written against the first data row, is filled down
 * a temporary column of the active sheet, and each row where it gives TRUE is selected, then
 * tagged and/or copied to a new sheet through SelectedRowsOutput. Initialize builds the schema and
 * restores the last saved formula. cmdDone_Click calls Produce, which checks the options,
 * refreshes the schema, runs EvaluateRows and writes the output. Only when Produce returns true is
 * the step recorded and the dialog unloaded.
 */
#include "query/frmQBF.h"

#include <exception>

#include "addin/FormFactory.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Address.h"
#include "base/Text.h"
#include "query/SelectedRowsOutput.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Closes the status display however Produce ends, including by an exception; the explicit
// StatusClose calls before each message close it earlier, so the message is not shown under it.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// Removes the temporary column by its position, whatever ends the query.
class TempColumn {
 public:
  TempColumn(clsWorksheetSchema& schema, std::int32_t col) : schema_(schema), col_(col) {}
  // Errors are logged, not rethrown, since a destructor that throws while an exception is already
  // unwinding the stack ends the program.
  ~TempColumn() {
    try {
      schema_.DeleteColumnsAt({col_});
    } catch (const std::exception& e) {
      Log({"*** Error: the temporary column QBFtemp could not be removed: ", e.what()});
    }
  }
  // Not copyable, so the column is deleted by one object and only once.
  TempColumn(const TempColumn&) = delete;
  TempColumn& operator=(const TempColumn&) = delete;

 private:
  clsWorksheetSchema& schema_;
  std::int32_t col_;
};

// Rows calculated between two looks at the cancel button.
constexpr std::int32_t kQueryBlockRows = 8192;

std::string WrongFormula() { return Msg(3260, "There is something wrong with your formula."); }

}  // namespace

frmQBF::frmQBF() : Form("frmQBF", "Query By Formula") {
  AddControl(ControlKind::Label, "lblCriteria").SetCaption("Formula (references to the first data row, as =F2>5000)");
  AddControl(ControlKind::TextBox, "txtCriteria");
  AddControl(ControlKind::CommandButton, "cmdCellRef").SetCaption("@cell");
  AddControl(ControlKind::CommandButton, "cmdBuildCriteria").SetCaption("Build Criteria...");
  AddControl(ControlKind::CheckBox, "chkHighlightRows").SetCaption("Tag Selected Rows");
  AddControl(ControlKind::CheckBox, "chkCopyRows").SetCaption("Copy Selected Rows To A New Worksheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("OK");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdCellRef_Click", [this] { cmdCellRef_Click(); });
  AddAction("cmdBuildCriteria_Click", [this] { cmdBuildCriteria_Click(); });
}

frmQBF::~frmQBF() = default;

bool frmQBF::Initialize() {
  try {
    if (bTag) SetCaption(Msg(3331, "Tag By Formula"));
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;
    Get("txtCriteria").SetText(modPerUser::GetUserSetting("Settings", "QBFCriteria", ""));
    // Tagging mode ticks tagging and copy mode ticks copying; the other box keeps its state.
    Get(bTag ? "chkHighlightRows" : "chkCopyRows").SetValue(Variant(kChecked));
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmQBF::cmdCellRef_Click() {
  // Cancelling or picking nothing leaves the formula unchanged; otherwise the trimmed address is
  // appended at the end of the text.
  const std::optional<std::string> address = CurrentUi().PickRange(Msg(3261, "Click on"), Msg(3262, "Select Cell"));
  if (!address || Trim(*address).empty()) return;
  Control& box = Get("txtCriteria");
  box.SetText(box.Text() + Trim(*address));
}

void frmQBF::cmdBuildCriteria_Click() {
  std::shared_ptr<Form> builder = CreateNewForm("BuildCriteria");
  if (!builder) return;
  builder->SetOpener(shared_from_this());
  builder->Load();
  // A builder that fails to initialize is unloaded instead of shown.
  if (!builder->Initialize()) {
    builder->Unload();
    return;
  }
  builder->Show();
}

void frmQBF::cmdDone_Click() {
  try {
    Log("Begin: frmQBF.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmQBF.cmdDone_Click ", done ? "True" : "False"});
    if (!done) return;
    RecordMacroStep();
    Unload();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmQBF.cmdDone_Click ", e.what()});
    ShowMessage(Msg(3245, "The query could not be completed: ") + e.what());
  }
}

// Flags are indexed by sheet row, and rows 0 and 1 stay false. On a problem, callers must check
// problem before flags, because a failure in a later block returns flags already set by earlier
// blocks.
std::vector<bool> frmQBF::EvaluateRows(clsWorksheetSchema& schema, const std::string& formula, std::string& problem,
                                       bool showProgress, bool* cancelled) {
  problem.clear();
  if (cancelled) *cancelled = false;
  const std::int32_t last = schema.LastRow();
  // For example, last = 10 gives 11 entries, and rows 2 to 10 carry results.
  std::vector<bool> flags(static_cast<std::size_t>(std::max(last, 1)) + 1, false);
  if (schema.ColumnCount() >= kMaxCols) {
    problem = Msg(3263, "Error inserting column. (Worksheet cannot exceed 255 columns)");
    return flags;
  }
  std::string text = Trim(formula);
  if (text.empty()) {
    problem = Msg(3264, "You did not enter a formula");
    return flags;
  }
  // A formula typed without its sign, such as F2>5000, becomes =F2>5000.
  if (text.front() != '=') text.insert(text.begin(), '=');
  std::int32_t col = 0;
  try {
    col = schema.CreateColumn("QBFtemp");
  } catch (const host::HostError&) {
    problem = Msg(3263, "Error inserting column. (Worksheet cannot exceed 255 columns)");
    return flags;
  }
  // From here on, every return, including a cancel, removes the temporary column.
  TempColumn remove(schema, col);
  // A sheet with no data rows matches nothing, but the column is still created and removed.
  if (last < 2) return flags;
  host::Worksheet& sheet = *schema.Worksheet();
  Ui& ui = CurrentUi();
  // The rows are calculated a block at a time, so that progress shows and a cancel stops the
  // calculation itself: the first block takes the formula, each later block is a copy of it
  // (its relative references moved as in a fill).
  const std::int32_t rows = last - 1;
  // For example, last = 20001 gives rows = 20000 and blocks 2–8193, 8194–16385 and 16386–20001.
  const std::int32_t block = std::min(rows, kQueryBlockRows);
  std::int32_t errors = 0;
  for (std::int32_t top = 2; top <= last; top += block) {
    const std::int32_t bottom = std::min(last, top + block - 1);
    if (showProgress) {
      if (ui.StatusCancelRequested()) {
        if (cancelled) *cancelled = true;
        // A fresh all-false vector is returned, so no part of the rows counts as matched.
        return std::vector<bool>(flags.size(), false);
      }
      // The percentage counts the rows finished before this block; the second block in the example
      // above shows 100 × 8192 / 20000, that is 40.
      ui.StatusShow(Msg(3249, "Query In Progress"), std::string(), static_cast<int>(100.0 * (top - 2) / rows));
    }
    try {
      if (top == 2) {
        sheet.SetFormula(host::Area{2, col, bottom, col}, text);
      } else {
        // The source is the block's height starting at row 2, so the shorter last block copies
        // only as many formulas as it needs.
        sheet.CopyTo(host::Area{2, col, 2 + bottom - top, col}, sheet, top, col, host::PasteType::Formulas);
      }
    } catch (const host::HostError&) {
      problem = WrongFormula();
      return flags;
    }
    const Block values = sheet.GetValues(host::Area{top, col, bottom, col});
    // Only a boolean TRUE selects a row; numbers, text and errors leave it false, and errors are
    // also counted.
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      const Variant& v = values(r, 1);
      if (v.IsError()) ++errors;
      flags[static_cast<std::size_t>(top + r - 1)] = v.IsBoolean() && v.Bool();
    }
  }
  // A formula that fails on every row (an unknown name, a wrong argument) is a wrong formula,
  // not a query that matched nothing.
  if (errors == rows) problem = WrongFormula();
  return flags;
}

bool frmQBF::Produce() {
  if (!schema_ || !schema_->IsSheetOpen()) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const std::string formula = Trim(Get("txtCriteria").Text());
  // A lone "=" counts as no formula.
  if (formula.empty() || formula == "=") {
    ShowMessage(Msg(3264, "You did not enter a formula"));
    return false;
  }
  const bool tag = Get("chkHighlightRows").Checked();
  const bool copy = Get("chkCopyRows").Checked();
  if (!tag && !copy) {
    ShowMessage(Msg(3247, "You must select an option for selected rows"));
    return false;
  }
  const std::string bookName = schema_->WorkbookName();
  const std::string sheetName = schema_->SheetName();
  // Re-opening the same sheet refreshes the schema, so LastRow and the columns match the sheet as
  // it is now.
  if (!schema_->Init(bookName, sheetName, false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  // The formula is saved before it is evaluated, so a formula that turns out wrong is still
  // offered again next time.
  modPerUser::SaveUserSetting("Settings", "QBFCriteria", formula);
  StatusGuard status;
  CurrentUi().StatusShow(Msg(3249, "Query In Progress"));
  std::string problem;
  bool cancelled = false;
  const std::vector<bool> flags = EvaluateRows(*schema_, formula, problem, true, &cancelled);
  if (cancelled) {
    // Matches of part of the rows would pass for the answer: nothing is written.
    CurrentUi().StatusClose();
    ShowMessage(Msg(3612, "Cancelled: the query was stopped before it finished; nothing was written and the sheet is as it was."));
    return false;
  }
  if (!problem.empty()) {
    CurrentUi().StatusClose();
    ShowMessage(problem);
    return false;
  }
  std::int32_t n = 0;
  for (bool f : flags) n += f ? 1 : 0;
  if (n == 0) {
    CurrentUi().StatusClose();
    ShowMessage(Msg(3251, "No rows matched your criteria"));
    // Returning true here closes the dialog and records the step even though nothing was written.
    return true;
  }
  // The description has four lines: the title, the source sheet, the formula and the match count.
  const std::string description = "Tallyframe" + Msg(3265, " Query Formula") + "\n" + Msg(1789, "From ") + sheetName +
                                  "\n" + Msg(3266, "Formula ") + formula + "\n" + Msg(1796, "# Rows: ") +
                                  std::to_string(n);
  SelectedRowsOutput output;
  // The dialog closes only if writing the tags or the new sheet succeeds.
  return output.Write(*schema_, flags, tag, copy, Msg(3255, "Query From"), description);
}

}  // namespace tf

/*
 * Runs the Build Criteria dialog, which assembles a formula in txtFormula from pieces: column cell
 * references, operators, function names, value literals and picked cell addresses, each added
 * through Append. Initialize fills the lists from the schema and the "ExcelFunctions" text block,
 * and takes the starting formula from the opener's txtCriteria. OK writes the formula back there
 * and unloads. Save and Load keep formulas as text files in the Formulas folder under the data
 * folder: a header line followed by the formula.
 */
#include "query/frmBuildCriteria.h"

#include <exception>
#include <filesystem>

#include "addin/ProgramState.h"
#include "addin/TextFile.h"
#include "addin/Ui.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "resources/clsResources.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Listed in this order in lstOperators; each one is appended exactly as written.
const char* const kOperators[] = {"=", "<>", "<", ">", "<=", ">=", "&", "+", "-", "*", "/", "(", ")", ","};

// A formula file's name: letters, digits, blanks and ( ) = + _ only, so it cannot leave the
// formula folder.
bool IsValidFileName(const std::string& name) {
  // A name that is empty or only blanks is rejected before its characters are checked.
  if (Trim(name).empty()) return false;
  for (unsigned char c : name) {
    // The test c >= 128 lets every byte of a multi-byte character through, so non-ASCII letters
    // are accepted.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '(' || c == ')' || c == '=' || c == '+' || c == '_' || c >= 128;
    if (!ok) return false;
  }
  return true;
}

}  // namespace

frmBuildCriteria::frmBuildCriteria() : Form("frmBuildCriteria", "Build Criteria") {
  AddControl(ControlKind::TextBox, "txtFormula");
  AddControl(ControlKind::ListBox, "lstColumns");
  AddControl(ControlKind::CommandButton, "cmdAddColumn").SetCaption("Add Column");
  AddControl(ControlKind::ListBox, "lstOperators");
  AddControl(ControlKind::CommandButton, "cmdAddOperator").SetCaption("Add Operator");
  AddControl(ControlKind::ListBox, "lstFunctions");
  AddControl(ControlKind::CommandButton, "cmdAddFunction").SetCaption("Add Function");
  AddControl(ControlKind::TextBox, "txtValue");
  AddControl(ControlKind::CommandButton, "cmdAddValue").SetCaption("Add Value");
  AddControl(ControlKind::CommandButton, "cmdCellRef").SetCaption("@cell");
  AddControl(ControlKind::CommandButton, "cmdClear").SetCaption("Clear");
  AddControl(ControlKind::CommandButton, "cmdSave").SetCaption("Save...");
  AddControl(ControlKind::CommandButton, "cmdLoad").SetCaption("Load...");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("OK");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  for (const char* op : kOperators) Get("lstOperators").AddItem(op);
  AddAction("cmdAddColumn_Click", [this] { cmdAddColumn_Click(); });
  AddAction("cmdAddOperator_Click", [this] { cmdAddOperator_Click(); });
  AddAction("cmdAddFunction_Click", [this] { cmdAddFunction_Click(); });
  AddAction("cmdAddValue_Click", [this] { cmdAddValue_Click(); });
  AddAction("cmdCellRef_Click", [this] { cmdCellRef_Click(); });
  AddAction("cmdClear_Click", [this] { cmdClear_Click(); });
  AddAction("cmdSave_Click", [this] { cmdSave_Click(); });
  AddAction("cmdLoad_Click", [this] { cmdLoad_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmBuildCriteria::~frmBuildCriteria() = default;

bool frmBuildCriteria::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;
    Control& columns = Get("lstColumns");
    columns.Clear();
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      columns.AddItem(schema_->ColumnName(c));
      columns.SetItemData(columns.ListCount() - 1, c);
    }
    Control& functions = Get("lstFunctions");
    functions.Clear();
    // Blank lines and lines starting with ';' are skipped; with no resources or no such block, the
    // list stays empty.
    if (gState().resources) {
      if (const clsTextBlock* block = gState().resources->FindTextBlock("ExcelFunctions")) {
        for (const std::string& line : Split(block->Text(), "\n")) {
          const std::string item = Trim(line);
          if (!item.empty() && item[0] != ';') functions.AddItem(item);
        }
      }
    }
    // Without an opener or its txtCriteria box, the formula starts out empty.
    if (std::shared_ptr<Form> opener = Opener()) {
      if (Control* criteria = opener->Find("txtCriteria")) Get("txtFormula").SetText(criteria->Text());
    }
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmBuildCriteria::Append(const std::string& piece) {
  Control& box = Get("txtFormula");
  // A formula begins with "=" however it was started.
  std::string text = box.Text().empty() ? std::string(1, '=') : box.Text();
  // For example, an empty box plus "A2" gives "=A2"; a box that already holds text gets the piece
  // appended with nothing in between.
  text.append(piece);
  box.SetText(text);
}

void frmBuildCriteria::cmdAddColumn_Click() {
  const Control& list = Get("lstColumns");
  if (list.ListIndex() < 0) return;
  // The column's cell in the first data row: relative, so every row tests its own cell.
  Append(ColumnLetters(static_cast<std::int32_t>(list.ItemData(list.ListIndex()))) + "2");
}

void frmBuildCriteria::cmdAddOperator_Click() {
  const Control& list = Get("lstOperators");
  if (list.ListIndex() >= 0) Append(list.List(list.ListIndex()));
}

void frmBuildCriteria::cmdAddFunction_Click() {
  const Control& list = Get("lstFunctions");
  if (list.ListIndex() < 0) return;
  const std::string item = list.List(list.ListIndex());
  // A list entry may show its arguments, for example "SUM(number1,...)"; only the name and an
  // opening parenthesis are appended, giving "SUM(".
  const std::size_t paren = item.find('(');
  Append((paren == std::string::npos ? item : item.substr(0, paren)) + "(");
}

std::string frmBuildCriteria::ValueLiteral(const std::string& value) {
  const std::string v = Trim(value);
  // A plain number stays bare; a value containing '/' never returns here, so it is tried as a
  // date.
  if (ParseNumber(v) && v.find('/') == std::string::npos) return v;
  // Only texts containing '/' or '-' are tried as dates; anything else that is not a number
  // becomes a quoted string.
  const bool looksLikeDate = v.find('/') != std::string::npos || v.find('-') != std::string::npos;
  if (looksLikeDate) {
    // A date that parses is written as DATE(year,month,day) from its serial, so the formula does
    // not depend on how the date was typed.
    if (const std::optional<double> d = ToDateSerial(Variant(v))) {
      std::string date = "DATE(";
      date += std::to_string(Year(*d));
      date += ",";
      date += std::to_string(Month(*d));
      date += ",";
      date += std::to_string(Day(*d));
      date += ")";
      return date;
    }
  }
  // Anything else becomes a string literal with each quote doubled, for example ab"c gives
  // "ab""c"; the untrimmed value is quoted, so its blanks are kept.
  std::string quoted = "\"";
  quoted += ReplaceAll(value, "\"", "\"\"");
  quoted += "\"";
  return quoted;
}

void frmBuildCriteria::cmdAddValue_Click() {
  const std::string value = Get("txtValue").Text();
  if (!value.empty()) Append(ValueLiteral(value));
}

void frmBuildCriteria::cmdCellRef_Click() {
  const std::optional<std::string> address = CurrentUi().PickRange(Msg(3261, "Click on"), Msg(3262, "Select Cell"));
  // The picked address is trimmed and appended; a cancelled pick or a blank address adds nothing.
  if (address && !Trim(*address).empty()) Append(Trim(*address));
}

void frmBuildCriteria::cmdClear_Click() {
  if (ShowMessage(Msg(3333, "Are you sure?"), MsgBoxButtons::YesNo, Msg(3334, "Confirm")) == MsgBoxResult::Yes) {
    Get("txtFormula").SetText(std::string());
  }
}

std::string frmBuildCriteria::FileText(const std::string& formula) {
  // The saved file is the header line and the formula line, each ended by CRLF; FormulaOfFile
  // reads this layout back.
  return std::string(kFileHeader) + "\r\n" + formula + "\r\n";
}

std::optional<std::string> frmBuildCriteria::FormulaOfFile(const std::string& text) {
  const std::vector<std::string> lines = Split(ReplaceAll(text, "\r\n", "\n"), "\n");
  // The first line must equal the header after trimming; otherwise nullopt, which Load reports as
  // not a formula save file.
  if (lines.empty() || Trim(lines[0]) != kFileHeader) return std::nullopt;
  std::string formula;
  // Non-blank lines after the header are joined by single blanks, so a formula spread over several
  // lines loads as one line.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (Trim(lines[i]).empty()) continue;
    if (!formula.empty()) formula += " ";
    formula += lines[i];
  }
  return formula;
}

void frmBuildCriteria::cmdSave_Click() {
  const std::optional<std::string> name = CurrentUi().InputBox(Msg(3335, "Enter a name for the formula"),
                                                               Msg(3336, "Formula Save Files"));
  if (!name || Trim(*name).empty()) return;
  if (!IsValidFileName(*name)) {
    ShowMessage(Msg(3337, "The name may not contain special characters like . / ? *"));
    return;
  }
  const std::string folder = gState().sDataFolder + "/Formulas";
  std::error_code ec;
  // The folder and any missing parents are created; errors go into ec and are not checked, so any
  // failure surfaces when the file is written.
  std::filesystem::create_directories(folder, ec);
  std::string error;
  // The file is named after the trimmed name plus ".txt", in the Formulas folder.
  if (!ReplaceFileText(folder + "/" + Trim(*name) + ".txt", FileText(Get("txtFormula").Text()), error)) {
    ShowMessage(Msg(3338, "The formula could not be saved: ") + error);
  }
}

void frmBuildCriteria::cmdLoad_Click() {
  const std::optional<std::string> path =
      CurrentUi().PickFile(Msg(3336, "Formula Save Files"), "Formula Save Files (*.txt)|*.txt");
  if (!path) return;
  std::string error;
  const std::optional<std::string> text = ReadFileText(*path, error);
  if (!text) {
    ShowMessage(Msg(3339, "The formula could not be read: ") + error);
    return;
  }
  const std::optional<std::string> formula = FormulaOfFile(*text);
  if (!formula) {
    ShowMessage(Msg(3257, "The selected file is not a formula save file"));
    return;
  }
  // A loaded formula replaces the box's text completely.
  Get("txtFormula").SetText(*formula);
}

void frmBuildCriteria::cmdDone_Click() {
  if (std::shared_ptr<Form> opener = Opener()) {
    // Without an opener or its txtCriteria box the formula is dropped, but the dialog still
    // unloads.
    if (Control* criteria = opener->Find("txtCriteria")) criteria->SetText(Get("txtFormula").Text());
  }
  Unload();
}

}  // namespace tf

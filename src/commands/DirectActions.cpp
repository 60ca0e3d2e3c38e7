#include "commands/DirectActions.h"

#include <algorithm>
#include <functional>

#include "addin/MenuEvents.h"
#include "addin/ProgramState.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Address.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/CommandGuard.h"
#include "table/FormatTemplates.h"
#include "table/TableHost.h"
#include "table/TagCommands.h"
#include "table/clsWorksheetSchema.h"
#include "workbooks/index/modWorksheetIndex.h"
#include "transform/CellCommands.h"

namespace tf {

namespace {

using host::Area;

using Action = std::function<bool(const std::vector<std::string>& fields)>;

struct DirectAction {
  std::string name;
  Action run;  // empty: built by a later part of the program, not available yet
};

void AfterWindowChange() {
  if (MenuEvents* menus = TheMenuEvents()) menus->UpdateCheckboxMenus();
}

host::Window& ActiveWindow() {
  host::WindowPtr window = HostApp().ActiveWindow();
  if (!window) throw host::HostError("There is no active window");
  return *window;
}

host::Worksheet& ActiveSheet() {
  host::WorksheetPtr sheet = HostApp().ActiveSheet();
  if (!sheet) throw host::HostError("There is no active worksheet");
  return *sheet;
}

// ---- Window switches -------------------------------------------------------------------

bool ToggleWindowFlag(bool (host::Window::*get)() const, void (host::Window::*set)(bool)) {
  host::Window& w = ActiveWindow();
  (w.*set)(!(w.*get)());
  AfterWindowChange();
  return true;
}

bool TogglePageBreaks() {
  host::Worksheet& sheet = ActiveSheet();
  sheet.SetDisplayPageBreaks(!sheet.DisplayPageBreaks());
  AfterWindowChange();
  return true;
}

// Freezes the panes at the active cell, or releases panes that are frozen.
bool Freeze() {
  host::Window& w = ActiveWindow();
  w.SetFreezePanes(!w.FreezePanes());
  AfterWindowChange();
  return true;
}

// ---- Navigation ------------------------------------------------------------------------

enum class Edge { Top, Bottom, Leftmost, Rightmost };

// Moves the active cell to the first or last used row (keeping its column), or the first or
// last used column (keeping its row), and scrolls it into view.
bool Navigate(Edge edge) {
  host::Application& app = HostApp();
  host::Worksheet& sheet = ActiveSheet();
  const Area used = sheet.UsedArea();
  const CellRef at = sheet.ActiveCell();
  std::int32_t row = at.row;
  std::int32_t col = at.col;
  switch (edge) {
    case Edge::Top: row = used.row1; break;
    case Edge::Bottom: row = used.row2; break;
    case Edge::Leftmost: col = used.col1; break;
    case Edge::Rightmost: col = used.col2; break;
  }
  app.Goto(sheet.Cell(row, col), false);
  return true;
}

// ---- Transpose -------------------------------------------------------------------------

// Turns the selected block's rows into columns, from the same top-left cell. Cells the
// turned block newly covers are checked first: overwriting data there needs the user's yes.
bool TransposeCells() {
  host::Application& app = HostApp();
  const host::Range selection = app.Selection();
  if (selection.IsNothing()) return false;
  if (selection.AreaCount() > 1) {
    ShowMessage("This command cannot be used on multiple selections.");
    return false;
  }
  const Area from = selection.FirstArea();
  if (from.RowCount() > kMaxCols || from.ColCount() > kMaxRows ||
      from.row1 + from.ColCount() - 1 > kMaxRows || from.col1 + from.RowCount() - 1 > kMaxCols) {
    ShowMessage("The transposed cells would not fit on the sheet.");
    return false;
  }
  if (from.RowCount() == 1 && from.ColCount() == 1) return true;
  host::Worksheet& sheet = *selection.Parent();
  const Area to{from.row1, from.col1, from.row1 + from.ColCount() - 1, from.col1 + from.RowCount() - 1};
  // Only the part of the target outside the selection can hold data the user did not choose.
  const Block target = sheet.GetValues(to);
  bool overwrites = false;
  for (std::int32_t r = 1; r <= target.Rows() && !overwrites; ++r) {
    for (std::int32_t c = 1; c <= target.Cols() && !overwrites; ++c) {
      if (!from.Contains(to.row1 + r - 1, to.col1 + c - 1) && !target(r, c).IsEmpty()) overwrites = true;
    }
  }
  if (overwrites &&
      ShowMessage("The transposed cells would replace data in " + host::Range(selection.Parent(), to).Address(false, false) +
                      ". Would you like to continue?",
                  MsgBoxButtons::YesNo, Msg(1824, "Confirm")) != MsgBoxResult::Yes) {
    return false;
  }
  const Block values = sheet.GetValues(from);
  Block turned(values.Cols(), values.Rows());
  for (std::int32_t r = 1; r <= values.Rows(); ++r) {
    for (std::int32_t c = 1; c <= values.Cols(); ++c) turned(c, r) = values(r, c);
  }
  sheet.ClearContents(from);
  sheet.SetValues(to, turned);
  sheet.SelectAreas({to}, to.row1, to.col1);
  return true;
}

// ---- Revert ----------------------------------------------------------------------------

bool FileRevert() {
  host::Application& app = HostApp();
  host::WorkbookPtr book = app.ActiveWorkbook();
  if (!book) return false;
  if (book->Path().empty()) {
    ShowMessage("The current workbook has never been saved.");
    return false;
  }
  if (gState().bWarnOnRevert &&
      ShowMessage("Are you sure you'd like to discard all changes and revert to the saved copy of the workbook?",
                  MsgBoxButtons::YesNo, Msg(1824, "Confirm")) != MsgBoxResult::Yes) {
    return false;
  }
  const std::string path = book->FullName();
  const std::string sheetName = book->ActiveSheet() ? book->ActiveSheet()->Name() : std::string();
  if (!book->Close(false)) return false;
  host::WorkbookPtr reopened;
  try {
    reopened = app.OpenWorkbook(path);
  } catch (const host::HostError& e) {
    ShowMessage("Unable to open " + path + "\n" + e.what());
    return false;
  }
  if (host::WorksheetPtr sheet = sheetName.empty() ? nullptr : reopened->FindWorksheet(sheetName)) sheet->Activate();
  return true;
}

// ---- Format sheet ----------------------------------------------------------------------

bool FormatActiveSheet() {
  clsWorksheetSchema schema;
  if (!schema.Init()) return false;
  schema.FormatSheet(1, 1, true, std::string(), schema.TagColumn() > 0, true, false, true);
  return true;
}

// "FormatCells,<name>" and "FormatRows,<name>": a saved format of the templates on the
// selection (its cells, or its rows across the used columns).
bool ApplySavedFormat(const std::vector<std::string>& fields, bool wholeRows) {
  const std::string name = fields.size() > 1 ? Trim(fields[1]) : std::string();
  return FormatTemplates::ApplySavedFormat(name, HostApp().Selection(), wholeRows);
}

const std::vector<DirectAction>& Table() {
  using W = host::Window;
  static const std::vector<DirectAction> table = [] {
    std::vector<DirectAction> t = {
        {"WorksheetIndex", [](const auto&) { return WorksheetIndex(std::string()); }},
        {"FileRevert", [](const auto&) { return FileRevert(); }},
        {"FormatRows", [](const auto& f) { return ApplySavedFormat(f, true); }},
        {"FormatCells", [](const auto& f) { return ApplySavedFormat(f, false); }},
        {"DefineFormats", [](const auto&) { return FormatTemplates::OpenTemplatesForEditing(false); }},
        {"DefineCommentGroup", [](const auto&) { return FormatTemplates::OpenTemplatesForEditing(true); }},
        {"TransposeCells", [](const auto&) { return TransposeCells(); }},
        {"ToggleGridLines", [](const auto&) { return ToggleWindowFlag(&W::DisplayGridlines, &W::SetDisplayGridlines); }},
        {"ToggleZeroValues", [](const auto&) { return ToggleWindowFlag(&W::DisplayZeros, &W::SetDisplayZeros); }},
        {"TogglePageBreaks", [](const auto&) { return TogglePageBreaks(); }},
        {"ToggleRowColHeaders", [](const auto&) { return ToggleWindowFlag(&W::DisplayHeadings, &W::SetDisplayHeadings); }},
        {"ToggleFormulas", [](const auto&) { return ToggleWindowFlag(&W::DisplayFormulas, &W::SetDisplayFormulas); }},
        {"Freeze", [](const auto&) { return Freeze(); }},
    };
    // Cell clean-up and conversion.
    for (const char* name : CellCommandNames()) {
      t.push_back({name, [name](const auto&) { return RunCellCommand(name); }});
    }
    for (const char* name : TagCommandNames()) {
      t.push_back({name, [name](const auto&) { return RunTagCommand(name); }});
    }
    t.push_back({"FormatSheet", [](const auto&) { return FormatActiveSheet(); }});
    t.push_back({"NavigateTop", [](const auto&) { return Navigate(Edge::Top); }});
    t.push_back({"NavigateBottom", [](const auto&) { return Navigate(Edge::Bottom); }});
    t.push_back({"NavigateLeftmost", [](const auto&) { return Navigate(Edge::Leftmost); }});
    t.push_back({"NavigateRightmost", [](const auto&) { return Navigate(Edge::Rightmost); }});
    return t;
  }();
  return table;
}

const DirectAction* Find(std::string_view name) {
  for (const DirectAction& a : Table()) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

}  // namespace

void ShowNotAvailable(std::string_view name) {
  // Named as the user saw it: the caption the command was started with ("&Index Sheets...").
  std::string shown;
  const std::string& caption = gState().sCommandCaption;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      shown += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      shown += '&';  // "&&" shows one "&"; a single one marks the access key
      ++i;
    }
  }
  while (!shown.empty() && (shown.back() == '.' || shown.back() == ' ')) shown.pop_back();
  if (Trim(shown).empty()) shown = std::string(name);
  ShowMessage(shown + Msg(1108, " is not available in this version of Tallyframe."));
}

const std::vector<std::string>& DirectActionNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const DirectAction& a : Table()) n.push_back(a.name);
    return n;
  }();
  return names;
}

bool IsDirectAction(std::string_view name) { return Find(name) != nullptr; }

bool IsDirectActionAvailable(std::string_view name) {
  const DirectAction* a = Find(name);
  return a && a->run;
}

bool RunDirectAction(const std::vector<std::string>& fields) {
  if (fields.empty()) return false;
  const DirectAction* action = Find(fields[0]);
  if (!action) return false;
  if (!action->run) {
    ShowNotAvailable(fields[0]);
    return false;
  }
  // Tag commands run under the same guard themselves; a second one around them changes nothing.
  return RunGuarded(fields[0], [&] { return action->run(fields); });
}

}  // namespace tf

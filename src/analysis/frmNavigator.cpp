/*
 * Fills the navigator's two lists and two grids from the active workbook, and goes to the chosen
 * sheet or defined name. Fill is the only method that reads the workbook for the lists;
 * Initialize, Refresh and a stale Go To all call it, and it clears the lists before filling them
 * again. The click handlers keep at most one of lstSheets and lstNames chosen, and GoTo reads that
 * choice. Go To keeps the window open, while Done closes it after a go that succeeded, or after
 * showing Listing, which is built from the grids and not from the workbook.
 */
#include "analysis/frmNavigator.h"

#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "base/Address.h"
#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf {

namespace {

// Digits grouped by three; the sign stays in front of the first group.
std::string Thousands(std::int64_t n) {
  const std::string digits = std::to_string(n);
  const std::size_t sign = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  std::string out(digits, 0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits from it to the end. For
    // example, -1234567 has sign 1, and commas go before the 2 and the 5, giving -1,234,567.
    if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

frmNavigator::frmNavigator() : Form("frmNavigator", "Workbook Navigator") {
  // A tool window: commands run while it stays open.
  SetCommandDialog(false);
  AddControl(ControlKind::Label, "lblSheets").SetCaption("Sheets");
  AddControl(ControlKind::ListBox, "lstSheets");
  Control& sheets = AddControl(ControlKind::Grid, "grdSheets");
  // Five columns, matching the five headers written in Fill.
  sheets.SetCols(5);
  AddControl(ControlKind::Label, "lblNames").SetCaption("Named Ranges");
  AddControl(ControlKind::ListBox, "lstNames");
  Control& names = AddControl(ControlKind::Grid, "grdNames");
  names.SetCols(2);
  AddControl(ControlKind::CommandButton, "cmdGoTo").SetCaption("Go To");
  AddControl(ControlKind::CommandButton, "cmdRefresh").SetCaption("Refresh");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  // Choosing a sheet forgets a chosen name and the other way round: Go To has one target.
  Get("lstSheets").onClick = [this](Control& c) {
    if (c.ListIndex() >= 0) Get("lstNames").SetListIndex(-1);
  };
  Get("lstNames").onClick = [this](Control& c) {
    if (c.ListIndex() >= 0) Get("lstSheets").SetListIndex(-1);
  };
  AddAction("cmdGoTo_Click", [this] { cmdGoTo_Click(); });
  AddAction("cmdRefresh_Click", [this] { cmdRefresh_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmNavigator::~frmNavigator() = default;

bool frmNavigator::Initialize() {
  try {
    return Fill();
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

bool frmNavigator::Fill() {
  host::WorkbookPtr book = HostApp().ActiveWorkbook();
  if (!book) {
    ShowMessage(Msg(2565, "There are no worksheets open"));
    return false;
  }
  SetCaption(Msg(7530, "Workbook Navigator") + " - " + book->Name());
  Control& list = Get("lstSheets");
  Control& grid = Get("grdSheets");
  list.Clear();
  // One header row plus one row per worksheet; grid row i holds sheet i, which is also list item
  // i-1.
  grid.SetRows(book->WorksheetCount() + 1);
  const char* sheetHeaders[] = {"Sheet", "Used Range", "Rows", "Columns", "Visible"};
  // Messages 7531 to 7535 are the five headers, in column order.
  for (int c = 0; c < 5; ++c) grid.SetTextMatrix(0, c, Msg(7531 + c, sheetHeaders[c]));
  for (std::int32_t i = 1; i <= book->WorksheetCount(); ++i) {
    const host::WorksheetPtr ws = book->WorksheetAt(i);
    const host::Area used = ws->UsedArea();
    list.AddItem(ws->Name());
    grid.SetTextMatrix(i, 0, ws->Name());
    grid.SetTextMatrix(i, 1, RangeAddress(used.row1, used.col1, used.row2, used.col2));
    grid.SetTextMatrix(i, 2, Thousands(used.RowCount()));
    grid.SetTextMatrix(i, 3, Thousands(used.ColCount()));
    // Any state other than Visible shows "No", and Listing marks those rows as hidden.
    grid.SetTextMatrix(i, 4, ws->Visible() == host::SheetVisibility::Visible ? Msg(7536, "Yes") : Msg(7537, "No"));
  }
  Control& names = Get("lstNames");
  Control& nameGrid = Get("grdNames");
  names.Clear();
  const auto defined = book->Names();
  // List item i of lstNames matches grid row i+1 of grdNames.
  nameGrid.SetRows(static_cast<int>(defined.size()) + 1);
  nameGrid.SetTextMatrix(0, 0, Msg(7538, "Name"));
  nameGrid.SetTextMatrix(0, 1, Msg(7539, "Refers To"));
  for (std::size_t i = 0; i < defined.size(); ++i) {
    names.AddItem(defined[i].first);
    nameGrid.SetTextMatrix(static_cast<int>(i) + 1, 0, defined[i].first);
    nameGrid.SetTextMatrix(static_cast<int>(i) + 1, 1, defined[i].second);
  }
  return true;
}

std::string frmNavigator::Listing() const {
  std::string text;
  const Control& grid = Get("grdSheets");
  // Row 0 holds the headers and is skipped. Each line gives the name, the used range, and rows x
  // columns, plus "(hidden)" when the Visible cell holds the same "No" that Fill wrote.
  for (int r = 1; r < grid.Rows(); ++r) {
    text += grid.TextMatrix(r, 0) + "  " + grid.TextMatrix(r, 1) + "  " + grid.TextMatrix(r, 2) + " x " +
            grid.TextMatrix(r, 3) + (grid.TextMatrix(r, 4) == Msg(7537, "No") ? Msg(7540, "  (hidden)") : "") + "\n";
  }
  const Control& names = Get("grdNames");
  for (int r = 1; r < names.Rows(); ++r) text += names.TextMatrix(r, 0) + " = " + names.TextMatrix(r, 1) + "\n";
  // Drops the last newline; a workbook with no sheets and no names gives empty text.
  if (!text.empty()) text.pop_back();
  return text;
}

bool frmNavigator::GoTo() {
  host::Application& app = HostApp();
  host::WorkbookPtr book = app.ActiveWorkbook();
  const Control& names = Get("lstNames");
  const Control& sheets = Get("lstSheets");
  // A chosen name is checked before a chosen sheet, although the click handlers normally leave
  // only one of them chosen.
  if (book && names.ListIndex() >= 0) {
    const std::string name = names.List(names.ListIndex());
    // The name is looked up again in the workbook. If the loop ends without a match, the name is
    // gone and control falls to the stale-list message below.
    for (const auto& [n, refersTo] : book->Names()) {
      if (n != name) continue;
      try {
        // A name refers to "=Sheet!$A$1"; Go To takes the reference without the "=".
        app.Goto(!refersTo.empty() && refersTo[0] == '=' ? refersTo.substr(1) : refersTo, true);
        return true;
      } catch (const host::HostError& e) {
        ShowMessage(Msg(7541, "The name does not lead to cells: ") + name + " (" + e.what() + ")");
        return false;
      }
    }
  } else if (book && sheets.ListIndex() >= 0) {
    const std::string name = sheets.List(sheets.ListIndex());
    // A sheet that is no longer found falls through to the stale-list message.
    if (host::WorksheetPtr ws = book->FindWorksheet(name)) {
      if (ws->Visible() != host::SheetVisibility::Visible) {
        ShowMessage(Msg(7542, "The sheet is hidden: ") + name);
        return false;
      }
      ws->Activate();
      return true;
    }
  } else {
    ShowMessage(Msg(7543, "Choose a sheet or a name to go to."));
    return false;
  }
  // The workbook changed since the lists were filled.
  ShowMessage(Msg(7544, "It is no longer in the workbook; the lists are read again."));
  // The lists are filled again, but GoTo still returns false, so the user must choose again.
  Fill();
  return false;
}

void frmNavigator::cmdGoTo_Click() {
  try {
    // The result is not used: the window stays open either way, and a failure has already shown
    // its message.
    GoTo();
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void frmNavigator::cmdDone_Click() {
  try {
    // With nothing chosen, Done shows the listing in a message titled with the dialog's caption,
    // then closes.
    if (Get("lstSheets").ListIndex() < 0 && Get("lstNames").ListIndex() < 0) {
      ShowMessage(Listing(), MsgBoxButtons::OK, Caption());
      Unload();
      return;
    }
    // A go that fails keeps the dialog open.
    if (GoTo()) Unload();
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

}  // namespace tf

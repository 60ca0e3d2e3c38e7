/*
 * A tool window over the workbook history that keeps the grid in step with the stored list. Fill
 * reloads the list from storage and rewrites every grid row. Each entry button goes through
 * ChosenEntry, which turns the number in txtEntry into a path from the grid and finds that path
 * again in a fresh load. The button then changes the entry through history_ and calls Save, which
 * writes the list and refills the grid. Done shows Listing as a message and unloads.
 */
#include "analysis/frmWorkbookHistory.h"

#include <exception>

#include "addin/FormFactory.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "resources/clsLanguage.h"
#include "table/TableHost.h"
#include "workbooks/clsWorkbookHistory.h"

namespace tf {

namespace {

// Must match the eight headers in Fill and the grid column count set in the constructor.
constexpr int kColumns = 8;

}  // namespace

frmWorkbookHistory::frmWorkbookHistory() : Form("frmWorkbookHistory", "Workbook History/Favorites") {
  // A tool window: commands run while it stays open.
  SetCommandDialog(false);
  Control& grid = AddControl(ControlKind::Grid, "grdHistory");
  // Column indices 0 to 7 in Fill and Listing follow the order of this tooltip.
  grid.SetCols(kColumns);
  grid.SetToolTip("# | Workbook | Date | Favorite | Auto Open | Category | User | Machine");
  AddControl(ControlKind::Label, "lblEntry").SetCaption("Entry");
  AddControl(ControlKind::TextBox, "txtEntry").SetToolTip("the number of the chosen entry");
  AddControl(ControlKind::Label, "lblCategory").SetCaption("Category");
  AddControl(ControlKind::TextBox, "txtCategory").SetToolTip("the category Set Category gives the entry");
  AddControl(ControlKind::CommandButton, "cmdOpen").SetCaption("Open");
  AddControl(ControlKind::CommandButton, "cmdFavorite").SetCaption("Favorite");
  AddControl(ControlKind::CommandButton, "cmdAutoOpen").SetCaption("Auto Open");
  AddControl(ControlKind::CommandButton, "cmdCategory").SetCaption("Set Category");
  AddControl(ControlKind::CommandButton, "cmdRemove").SetCaption("Remove");
  AddControl(ControlKind::CommandButton, "cmdCleanUp").SetCaption("Clean Up");
  AddControl(ControlKind::CommandButton, "cmdNavigator").SetCaption("Navigator");
  AddControl(ControlKind::CommandButton, "cmdRefresh").SetCaption("Refresh");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Close");
  AddAction("cmdOpen_Click", [this] { cmdOpen_Click(); });
  AddAction("cmdFavorite_Click", [this] { cmdFavorite_Click(); });
  AddAction("cmdAutoOpen_Click", [this] { cmdAutoOpen_Click(); });
  AddAction("cmdCategory_Click", [this] { cmdCategory_Click(); });
  AddAction("cmdRemove_Click", [this] { cmdRemove_Click(); });
  AddAction("cmdCleanUp_Click", [this] { cmdCleanUp_Click(); });
  AddAction("cmdNavigator_Click", [this] { cmdNavigator_Click(); });
  AddAction("cmdRefresh_Click", [this] { cmdRefresh_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
}

frmWorkbookHistory::~frmWorkbookHistory() = default;

bool frmWorkbookHistory::Initialize() {
  try {
    // Made here, not in the constructor: describing the dialog reads no preferences.
    history_ = std::make_unique<clsWorkbookHistory>();
    Fill();
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmWorkbookHistory::Fill() {
  // Guards calls made before Initialize has created history_.
  if (!history_) return;
  // Reading the list again each time keeps the grid equal to what is stored.
  history_->LoadItems();
  Control& grid = Get("grdHistory");
  const int n = history_->Count();
  // Row 0 holds the headers, so entry i sits in grid row i and n entries need n + 1 rows.
  grid.SetRows(n + 1);
  const char* headers[] = {"#", "Workbook", "Date", "Favorite", "Auto Open", "Category", "User", "Machine"};
  // Header c takes message 9101 + c, so "#" is 9101 and "Machine" is 9108.
  for (int c = 0; c < kColumns; ++c) grid.SetTextMatrix(0, c, Msg(9101 + c, headers[c]));
  const std::string yes = Msg(9109, "Yes");
  for (int i = 1; i <= n; ++i) {
    grid.SetTextMatrix(i, 0, std::to_string(i));
    grid.SetTextMatrix(i, 1, history_->path(i));
    // A date of 0 or less is left blank.
    grid.SetTextMatrix(i, 2, history_->dt(i) > 0 ? GeneralDateText(history_->dt(i)) : std::string());
    grid.SetTextMatrix(i, 3, history_->Favorite(i) != 0 ? yes : std::string());
    grid.SetTextMatrix(i, 4, history_->AutoOpen(i) != 0 ? yes : std::string());
    grid.SetTextMatrix(i, 5, history_->Category(i));
    grid.SetTextMatrix(i, 6, history_->User(i));
    grid.SetTextMatrix(i, 7, history_->Machine(i));
  }
  // The caption carries the entry count; with 12 entries it reads "Workbook History/Favorites
  // (12)".
  SetCaption(Msg(9100, "Workbook History/Favorites") + " (" + std::to_string(n) + ")");
}

// Built from the grid text rather than history_, so it matches what is displayed. A row reads "3.
// <path>  <date>  Favorite  [Budget]  user@machine", and each optional part is added only when its
// cell is filled.
std::string frmWorkbookHistory::Listing() const {
  const Control& grid = Get("grdHistory");
  // Only a grid with at least one entry row reaches the loop.
  if (grid.Rows() <= 1) return Msg(9110, "The workbook history is empty.");
  std::string text;
  for (int r = 1; r < grid.Rows(); ++r) {
    text += grid.TextMatrix(r, 0);
    text += ". ";
    text += grid.TextMatrix(r, 1);
    text += "  ";
    text += grid.TextMatrix(r, 2);
    if (!grid.TextMatrix(r, 3).empty()) {
      text += "  ";
      text += Msg(9104, "Favorite");
    }
    if (!grid.TextMatrix(r, 4).empty()) {
      text += "  ";
      text += Msg(9105, "Auto Open");
    }
    if (!grid.TextMatrix(r, 5).empty()) {
      text += "  [";
      text += grid.TextMatrix(r, 5);
      text += "]";
    }
    if (!grid.TextMatrix(r, 6).empty() || !grid.TextMatrix(r, 7).empty()) {
      text += "  ";
      text += grid.TextMatrix(r, 6);
      text += "@";
      text += grid.TextMatrix(r, 7);
    }
    text += "\n";
  }
  // Drops the newline after the last entry; the text is never empty here because at least one row
  // was written.
  text.pop_back();
  return text;
}

std::optional<int> frmWorkbookHistory::ChosenEntry() {
  const Control& grid = Get("grdHistory");
  const int shown = grid.Rows() - 1;
  if (shown <= 0) {
    ShowMessage(Msg(9110, "The workbook history is empty."));
    return std::nullopt;
  }
  const std::string text = Trim(Get("txtEntry").Text());
  int number = 0;
  // Only 1 to 9 digits are accepted, so std::stoi cannot overflow. "-1" and "" fail here, and "0"
  // fails the range check below.
  bool valid = !text.empty() && text.size() <= 9;
  for (char ch : text) {
    if (ch < '0' || ch > '9') valid = false;
  }
  if (valid) number = std::stoi(text);
  if (!valid || number < 1 || number > shown) {
    std::string message = Msg(9111, "Choose an entry from 1 to ");
    message += std::to_string(shown);
    message += Msg(9112, "; not: ");
    message += text;
    ShowMessage(message);
    return std::nullopt;
  }
  // The list as stored now: another copy of the program may have recorded workbooks since.
  const std::string path = grid.TextMatrix(number, 1);
  history_->LoadItems();
  for (int i = 1; i <= history_->Count(); ++i) {
    if (history_->path(i) == path) return i;
  }
  std::string message = Msg(9113, "The entry is no longer in the workbook history; the list is read again: ");
  message += path;
  ShowMessage(message);
  // The grid is refilled so the user sees the list as stored now.
  Fill();
  return std::nullopt;
}

bool frmWorkbookHistory::Save() {
  // Fill runs whatever the result. Because Fill reloads from storage, an edit that failed to save
  // is dropped from the grid.
  const bool ok = history_->SaveItems();
  if (!ok) ShowMessage(Msg(9114, "The workbook history could not be saved; nothing was changed."));
  Fill();
  return ok;
}

void frmWorkbookHistory::cmdOpen_Click() {
  const std::optional<int> i = ChosenEntry();
  if (!i) return;
  // Read before opening, since opening changes the stored order.
  const std::string path = history_->path(*i);
  try {
    host::Application& app = HostApp();
    if (!app.OpenWorkbook(path)) {
      ShowMessage(Msg(9115, "Unable to open ") + path);
      return;
    }
  } catch (const std::exception& e) {
    std::string message = Msg(9115, "Unable to open ");
    message += path;
    message += " (";
    message += e.what();
    message += ")";
    ShowMessage(message);
    return;
  }
  // Opening records the workbook at the top of the list.
  Fill();
}

void frmWorkbookHistory::cmdFavorite_Click() {
  if (const std::optional<int> i = ChosenEntry()) {
    // Toggles the mark between 0 and 1.
    history_->SetFavorite(*i, history_->Favorite(*i) != 0 ? 0 : 1);
    Save();
  }
}

void frmWorkbookHistory::cmdAutoOpen_Click() {
  if (const std::optional<int> i = ChosenEntry()) {
    history_->SetAutoOpen(*i, history_->AutoOpen(*i) != 0 ? 0 : 1);
    Save();
  }
}

void frmWorkbookHistory::cmdCategory_Click() {
  if (const std::optional<int> i = ChosenEntry()) {
    // The trimmed text is stored; an empty box sets an empty category.
    history_->SetCategory(*i, Trim(Get("txtCategory").Text()));
    Save();
  }
}

void frmWorkbookHistory::cmdRemove_Click() {
  if (const std::optional<int> i = ChosenEntry()) {
    history_->RemoveItem(*i);
    // Removing shifts the later entries up, so the old number is cleared rather than left pointing
    // at another entry.
    Get("txtEntry").SetText(std::string());
    Save();
  }
}

void frmWorkbookHistory::cmdCleanUp_Click() {
  if (!history_) return;
  // CleanUp works on a fresh load so entries another copy stored meanwhile are kept.
  history_->LoadItems();
  history_->CleanUp();
  Save();
}

void frmWorkbookHistory::cmdNavigator_Click() {
  // The two windows open each other; the navigator's own refusal (no workbook open) is its
  // message.
  if (Form::FindLoaded("frmNavigator")) return;
  // The same order any dialog opens in: create by registered name, localize, Load, Initialize,
  // then Show; a failed Initialize unloads the form.
  std::shared_ptr<Form> nav = CreateNewForm("Navigator");
  if (!nav) return;
  TheLanguage().LocalizeForm(*nav);
  nav->Load();
  if (!nav->Initialize()) {
    nav->Unload();
    return;
  }
  nav->Show();
}

void frmWorkbookHistory::cmdDone_Click() {
  // The message box's title is the caption, which includes the entry count.
  ShowMessage(Listing(), MsgBoxButtons::OK, Caption());
  Unload();
}

}  // namespace tf

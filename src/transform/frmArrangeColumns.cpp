/*
 * Builds the Arrange Columns dialog and applies the arrangement it describes. Initialize reads the
 * sheet's column names into names_ and fills two parallel lists: lstColumns holds each name with
 * its 1-based position as item data, and lstState holds its state. The move and mark buttons edit
 * both lists row by row and then call ListToText, which rewrites the four text boxes from the
 * lists. Done runs Produce, which re-reads the sheet and rejects any change to the column names.
 * It then builds the plan from the text boxes, not the lists, confirms deletions, records every
 * data column in needed_ and applies the plan.
 */
#include "transform/frmArrangeColumns.h"

#include <algorithm>
#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "resources/Messages.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"
#include "transform/ColumnArrangement.h"

namespace tf {

namespace {

// The same text fills lstState and is compared in ListToText, so both places must build it through
// this function.
std::string StateText(bool hidden) { return hidden ? Msg(7710, "Hidden") : Msg(7711, "Shown"); }

// Joins names with ", ": {"Amount", "Id"} gives "Amount, Id", and an empty vector gives an empty
// string.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) {
    if (!text.empty()) text += ", ";
    text += n;
  }
  return text;
}

}  // namespace

frmArrangeColumns::frmArrangeColumns() : Form("frmArrangeColumns", "Arrange Columns") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Columns");
  AddControl(ControlKind::ListBox, "lstColumns").SetMultiSelect(true);
  AddControl(ControlKind::ListBox, "lstState");
  AddControl(ControlKind::CommandButton, "cmdTop").SetCaption("Top");
  AddControl(ControlKind::CommandButton, "cmdUp").SetCaption("Up");
  AddControl(ControlKind::CommandButton, "cmdDown").SetCaption("Down");
  AddControl(ControlKind::CommandButton, "cmdBottom").SetCaption("Bottom");
  AddControl(ControlKind::CommandButton, "cmdHide").SetCaption("Hide");
  AddControl(ControlKind::CommandButton, "cmdShow").SetCaption("Show");
  AddControl(ControlKind::CommandButton, "cmdDelete").SetCaption("Delete");
  AddControl(ControlKind::Label, "lblOrder").SetCaption("New Order");
  AddControl(ControlKind::TextBox, "txtOrder");
  AddControl(ControlKind::Label, "lblHide").SetCaption("Hide");
  AddControl(ControlKind::TextBox, "txtHide");
  AddControl(ControlKind::Label, "lblShow").SetCaption("Show");
  AddControl(ControlKind::TextBox, "txtShow");
  AddControl(ControlKind::Label, "lblDelete").SetCaption("Delete");
  AddControl(ControlKind::TextBox, "txtDelete");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  // MoveSelected reads -2 and 2 as top and bottom and -1 as up; any other value takes its final
  // branch, which moves down.
  AddAction("cmdTop_Click", [this] { MoveSelected(-2); });
  AddAction("cmdUp_Click", [this] { MoveSelected(-1); });
  AddAction("cmdDown_Click", [this] { MoveSelected(1); });
  AddAction("cmdBottom_Click", [this] { MoveSelected(2); });
  AddAction("cmdHide_Click", [this] { MarkSelected(Mark::Hide); });
  AddAction("cmdShow_Click", [this] { MarkSelected(Mark::Show); });
  AddAction("cmdDelete_Click", [this] { MarkSelected(Mark::Delete); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmArrangeColumns::~frmArrangeColumns() = default;

bool frmArrangeColumns::Initialize() {
  try {
    // A new schema on each Initialize, so a reopened dialog reads the sheet as it now stands.
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& columns = Get("lstColumns");
    Control& state = Get("lstState");
    columns.Clear();
    state.Clear();
    names_.clear();
    // Positions are 1-based; the item data keeps each column's original position so ListToText can
    // detect a move and look up the column's current hidden state.
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      names_.push_back(schema_->ColumnName(c, true));
      columns.AddItem(names_.back());
      columns.SetItemData(columns.ListCount() - 1, c);
      // Row i of lstState belongs to row i of lstColumns; every method here keeps the two lists
      // the same length and in the same order.
      state.AddItem(StateText(schema_->Worksheet()->ColumnHidden(c)));
    }
    if (names_.empty()) {
      ShowMessage(Msg(7712, "This worksheet has no columns to arrange."));
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmArrangeColumns::MoveSelected(int direction) {
  Control& columns = Get("lstColumns");
  Control& state = Get("lstState");
  // One snapshot per row carries the name, state, original position and selection together, so
  // moving a row moves all four.
  struct Item {
    std::string name, state;
    long data;
    bool selected;
  };
  std::vector<Item> items;
  for (int i = 0; i < columns.ListCount(); ++i) {
    items.push_back({columns.List(i), state.List(i), columns.ItemData(i), columns.Selected(i)});
  }
  const auto selected = [](const Item& it) { return it.selected; };
  // stable_partition keeps the order inside each group: rows A, B*, C, D* with Top give B, D, A,
  // C.
  if (direction == -2) {
    std::stable_partition(items.begin(), items.end(), selected);
  } else if (direction == 2) {
    std::stable_partition(items.begin(), items.end(), [&](const Item& it) { return !it.selected; });
  } else if (direction == -1) {
    // Each selected row swaps with an unselected row just above it, so a selected block moves up
    // one place as a unit: A, B*, C* gives B, C, A. A block already at the top stays put.
    for (std::size_t i = 1; i < items.size(); ++i) {
      if (items[i].selected && !items[i - 1].selected) std::swap(items[i], items[i - 1]);
    }
  } else {
    // The mirror of Up: the scan runs from the next-to-last row back to the first, so a selected
    // block moves down one place and a block already at the bottom stays put.
    for (std::size_t i = items.size() - 1; i-- > 0;) {
      if (items[i].selected && !items[i + 1].selected) std::swap(items[i], items[i + 1]);
    }
  }
  // Rebuilding both lists restores each row's item data and selection, so repeated clicks keep
  // moving the same columns.
  columns.Clear();
  state.Clear();
  for (const Item& it : items) {
    columns.AddItem(it.name);
    columns.SetItemData(columns.ListCount() - 1, it.data);
    columns.SetSelected(columns.ListCount() - 1, it.selected);
    state.AddItem(it.state);
  }
  ListToText();
}

void frmArrangeColumns::MarkSelected(Mark mark) {
  Control& columns = Get("lstColumns");
  Control& state = Get("lstState");
  for (int i = 0; i < columns.ListCount(); ++i) {
    if (!columns.Selected(i)) continue;
    // Hide and Show write the shared state texts; the Delete mark writes the text that ListToText
    // compares against.
    state.SetList(i, mark == Mark::Hide ? StateText(true) : mark == Mark::Show ? StateText(false) : Msg(7713, "Delete"));
  }
  ListToText();
}

// The text boxes say what the list shows: the order when it differs, and the columns whose
// state changes.
void frmArrangeColumns::ListToText() {
  // Returns at once if called before Initialize has created the schema.
  if (!schema_) return;
  const Control& columns = Get("lstColumns");
  const Control& state = Get("lstState");
  std::vector<std::string> order, hide, show, remove;
  bool moved = false;
  for (int i = 0; i < columns.ListCount(); ++i) {
    const auto c = static_cast<std::int32_t>(columns.ItemData(i));
    // Any row whose original position differs from its row number marks the order as moved: after
    // Top on the third of three columns, row 0 holds 3, not 1.
    moved = moved || c != i + 1;
    const std::string name = columns.List(i);
    const bool wasHidden = schema_->Worksheet()->ColumnHidden(c);
    // A column marked for deletion goes only into the delete list and is left out of the order.
    if (state.List(i) == Msg(7713, "Delete")) {
      remove.push_back(name);
      continue;
    }
    order.push_back(name);
    const bool hidden = state.List(i) == StateText(true);
    // Only a change from the column's current state on the sheet is listed; a column that is
    // hidden and stays hidden appears in neither box.
    if (hidden && !wasHidden) hide.push_back(name);
    if (!hidden && wasHidden) show.push_back(name);
  }
  // An unchanged order leaves txtOrder empty, so Produce is given no reordering.
  Get("txtOrder").SetText(moved ? Joined(order) : std::string());
  Get("txtHide").SetText(Joined(hide));
  Get("txtShow").SetText(Joined(show));
  Get("txtDelete").SetText(Joined(remove));
}

void frmArrangeColumns::cmdDone_Click() {
  try {
    Log({"Begin: ", Name(), ".cmdDone_Click"});
    const bool done = Produce();
    Log({"End: ", Name(), ".cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      // Runs only after Produce succeeds, because needed_ is filled there.
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    Log({"*** Error: ", Name(), ".cmdDone_Click ", e.what()});
    ShowMessage(Msg(7714, "The columns could not be arranged: ") + e.what());
  }
}

bool frmArrangeColumns::Produce() {
  // Re-reads the worksheet; any failure of that read is reported as a closed sheet.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  // The names were read when the dialog opened; columns changed since would be mistaken.
  std::vector<std::string> now;
  for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) now.push_back(schema_->ColumnName(c, true));
  // The whole vector is compared, so any renamed, added, removed or reordered column stops the
  // command.
  if (now != names_) {
    ShowMessage(Msg(7715, "The columns of the sheet have changed since the dialog was opened; open Arrange Columns again."));
    return false;
  }
  ColumnArrangement plan;
  // The plan is parsed from the text boxes, so text typed directly into them counts as well as the
  // list edits; a non-empty result is the message to show.
  const std::string problem = PlanArrangement(names_, Get("txtOrder").Text(), Get("txtHide").Text(), Get("txtShow").Text(),
                                              Get("txtDelete").Text(), plan);
  if (!problem.empty()) {
    ShowMessage(problem);
    return false;
  }
  if (!plan.Changes()) {
    ShowMessage(Msg(7716, "Nothing to change: choose a new order, or columns to hide, show or delete."));
    return false;
  }
  if (!plan.remove.empty()) {
    std::vector<std::string> doomed;
    // plan.remove holds 1-based positions, so c - 1 indexes names_.
    for (std::int32_t c : plan.remove) doomed.push_back(names_[static_cast<std::size_t>(c - 1)]);
    const MsgBoxResult answer = ShowMessage(Msg(7717, "Delete the columns ") + Joined(doomed) +
                                                Msg(7718, "? Formulas that refer to them will show #REF!."),
                                            MsgBoxButtons::YesNo, Msg(1824, "Confirm"));
    // Any answer but Yes stops the command and leaves the dialog open.
    if (answer != MsgBoxResult::Yes) return false;
  }
  needed_.clear();
  // Every data column is recorded by its position before ApplyArrangement changes the sheet.
  for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) AddRequiredColumn(needed_, c, *schema_);
  try {
    // Only host errors are caught here; any other exception reaches the handler in cmdDone_Click.
    ApplyArrangement(*schema_->Worksheet(), plan, schema_->nDataCols());
  } catch (const host::HostError& e) {
    ShowMessage(Msg(7714, "The columns could not be arranged: ") + e.what());
    return false;
  }
  Log({"frmArrangeColumns: ", std::to_string(plan.order.size()), " columns kept, ", std::to_string(plan.remove.size()),
       " deleted"});
  return true;
}

}  // namespace tf

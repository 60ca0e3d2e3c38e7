/*
 * Shows the current selection's sheet-qualified address, its areas as a list, its size and quick
 * statistics of its values. Fill rebuilds all of this from the host's selection each time it runs:
 * on open, on Refresh and on Done. It writes only into the three labels and the area list. Summary
 * joins those label captions, so it reflects the last Fill. Go To resolves the chosen area's
 * address text against the selection's sheet at click time, and Done refreshes, shows the summary
 * as a message and unloads the form.
 */
#include "analysis/frmSelectionNavigator.h"

#include <cmath>
#include <exception>

#include "addin/host/Application.h"
#include "addin/host/Range.h"
#include "base/Address.h"
#include "base/Format.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf {

namespace {

// Non-finite results, such as an overflowing sum or average, show as #NUM!. Whole values show
// without decimals, and others with up to four.
std::string Number(double x) {
  if (!std::isfinite(x)) return "#NUM!";
  return Format(x, x == std::floor(x) ? "#,##0" : "#,##0.####");
}

}  // namespace

frmSelectionNavigator::frmSelectionNavigator() : Form("frmSelectionNavigator", "Selection Navigator") {
  // A tool window: commands run while it stays open.
  SetCommandDialog(false);
  AddControl(ControlKind::Label, "lblAddress");
  AddControl(ControlKind::Label, "lblSize");
  AddControl(ControlKind::Label, "lblStats");
  AddControl(ControlKind::ListBox, "lstAreas");
  AddControl(ControlKind::CommandButton, "cmdGoTo").SetCaption("Go To");
  AddControl(ControlKind::CommandButton, "cmdRefresh").SetCaption("Refresh");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  // Each action name is bound to its member handler, so the buttons dispatch through the form's
  // action table.
  AddAction("cmdGoTo_Click", [this] { cmdGoTo_Click(); });
  AddAction("cmdRefresh_Click", [this] { cmdRefresh_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmSelectionNavigator::~frmSelectionNavigator() = default;

// Any exception while reading the host is reported, and False refuses the open instead of leaving
// a half-filled dialog.
bool frmSelectionNavigator::Initialize() {
  try {
    return Fill();
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

bool frmSelectionNavigator::Fill() {
  const host::Range selection = HostApp().Selection();
  if (selection.IsNothing()) {
    ShowMessage(Msg(2565, "There are no worksheets open"));
    return false;
  }
  const host::WorksheetPtr sheet = selection.Parent();
  Get("lblAddress").SetCaption(sheet->Name() + "!" + selection.Address(false, false));
  Control& areas = Get("lstAreas");
  // Cleared first, so repeated fills from Refresh or Done don't list the areas twice.
  areas.Clear();
  // Only the used part of each area holds values: a whole-column selection reads no more.
  const host::Area used = sheet->UsedArea();
  std::int64_t numbers = 0, texts = 0, blanks = 0, others = 0;
  double sum = 0;
  double low = 0, high = 0;
  for (const host::Area& a : selection.Areas()) {
    areas.AddItem(RangeAddress(a.row1, a.col1, a.row2, a.col2));
    // Rows times columns is computed in 64 bits, so a very large area doesn't overflow a 32-bit
    // count.
    const std::int64_t cells = static_cast<std::int64_t>(a.RowCount()) * a.ColCount();
    std::int64_t read = 0;
    if (a.Intersects(used)) {
      const host::Area part = a.Intersect(used);
      const Block values = sheet->GetValues(part);
      for (std::int32_t r = 1; r <= values.Rows(); ++r) {
        for (std::int32_t c = 1; c <= values.Cols(); ++c) {
          const Variant& v = values(r, c);
          ++read;
          if (v.IsEmpty()) {
            ++blanks;
          } else if (v.IsNumber()) {
            const double x = v.Number();
            // The first number seeds both bounds. Comparing against the initial zeros would
            // otherwise make 0 the minimum of all-positive data.
            if (numbers == 0 || x < low) low = x;
            if (numbers == 0 || x > high) high = x;
            sum += x;
            ++numbers;
          } else if (v.IsString()) {
            ++texts;
          } else {
            ++others;
          }
        }
      }
    }
    // Cells of the area outside the used part were never read and count as blanks. For example,
    // A1:A10 with used area A1:A4 reads 4 cells and adds 6 blanks.
    blanks += cells - read;
  }
  Get("lblSize").SetCaption(std::to_string(selection.AreaCount()) + Msg(7550, " area(s), ") +
                            std::to_string(selection.RowCount()) + Msg(7551, " rows x ") +
                            std::to_string(selection.ColumnCount()) + Msg(7552, " columns, ") +
                            std::to_string(selection.Count()) + Msg(7553, " cells"));
  std::string stats = Msg(7554, "Numbers: ") + std::to_string(numbers);
  // Sum, average and bounds appear only when at least one number was read, so the average never
  // divides by zero.
  if (numbers > 0) {
    stats += Msg(7555, "  Sum: ") + Number(sum) + Msg(7556, "  Average: ") + Number(sum / static_cast<double>(numbers)) +
             Msg(7557, "  Minimum: ") + Number(low) + Msg(7558, "  Maximum: ") + Number(high);
  }
  stats.append("\n").append(Msg(7559, "Texts: ")).append(std::to_string(texts));
  stats.append(Msg(7560, "  Blanks: ")).append(std::to_string(blanks));
  stats.append(Msg(7561, "  Other: ")).append(std::to_string(others));
  Get("lblStats").SetCaption(stats);
  return true;
}

std::string frmSelectionNavigator::Summary() const {
  return Get("lblAddress").Caption() + "\n" + Get("lblSize").Caption() + "\n" + Get("lblStats").Caption();
}

// Needs a chosen list item. The item's address text is resolved on the sheet of the selection as
// it is at click time, and the host then goes to that range.
void frmSelectionNavigator::cmdGoTo_Click() {
  try {
    const Control& areas = Get("lstAreas");
    if (areas.ListIndex() < 0) {
      ShowMessage(Msg(7562, "Choose an area to go to."));
      return;
    }
    const host::Range selection = HostApp().Selection();
    if (selection.IsNothing()) return;
    HostApp().Goto(selection.Parent()->Range(areas.List(areas.ListIndex())), true);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

// Fill runs first, so the message matches the current selection; the form then unloads.
void frmSelectionNavigator::cmdDone_Click() {
  try {
    Fill();
    ShowMessage(Summary(), MsgBoxButtons::OK, Caption());
    Unload();
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

}  // namespace tf

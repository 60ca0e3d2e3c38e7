/*
 * Shows every statistic in a check-box list and stores the ones the user ticks under a key made
 * from "SelectedStats" and sKeySuffix. The constructor builds the controls and wires the buttons.
 * Initialize ticks the list from the stored choice, Selection reads the ticks back, and
 * cmdDone_Click saves them. The Check All and Check None buttons only change the ticks until Done
 * is pressed.
 */
#include "analysis/frmStatsSelect.h"

#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf {

frmStatsSelect::frmStatsSelect() : Form("frmStatsSelect", "Select Statistics") {
  AddControl(ControlKind::Label, "lblStats").SetCaption("Statistics to show");
  AddControl(ControlKind::ListBox, "lstStats").SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::CommandButton, "cmdPCheckAll").SetCaption("Check All");
  AddControl(ControlKind::CommandButton, "cmdPCheckNone").SetCaption("Check None");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdPCheckAll_Click", [this] { cmdPCheckAll_Click(); });
  AddAction("cmdPCheckNone_Click", [this] { cmdPCheckNone_Click(); });
}

bool frmStatsSelect::Initialize() {
  Control& list = Get("lstStats");
  list.SetItems(clsStats::Names());
  const StatsSelection stored = clsStats::RestoreSelectedValues(sKeySuffix);
  // Stored selections are indexed from 1, so list row i maps to statistic i + 1 and index 0 is
  // never read.
  for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, stored[static_cast<std::size_t>(i + 1)]);
  return true;
}

StatsSelection frmStatsSelect::Selection() const {
  const Control& list = Get("lstStats");
  StatsSelection s{};
  // Index 0 and any statistic past the list's rows stay false from the value-initialised array.
  // Rows past kStatCount are ignored.
  for (int i = 0; i < list.ListCount() && i < kStatCount; ++i) s[static_cast<std::size_t>(i + 1)] = list.Selected(i);
  return s;
}

void frmStatsSelect::cmdDone_Click() {
  const StatsSelection s = Selection();
  // An empty choice keeps the dialog open, so the previous stored selection stays in force.
  if (clsStats::SelectedCount(s) == 0) {
    ShowMessage(Msg(-1, "You have not selected anything"));
    return;
  }
  // If the save fails the dialog also stays open and nothing is unloaded.
  if (!clsStats::SaveSelectedValues(s, sKeySuffix)) {
    ShowMessage(Msg(-1, "The choice of statistics could not be saved to the preferences."));
    return;
  }
  Unload();
}

void frmStatsSelect::cmdCancel_Click() { Unload(); }

void frmStatsSelect::cmdPCheckAll_Click() { Get("lstStats").SelectAll(true); }

void frmStatsSelect::cmdPCheckNone_Click() { Get("lstStats").SelectAll(false); }

}  // namespace tf

/*
 * Builds the round-number dialog's six multiple boxes from fixed presets. On OK it collects the
 * non-blank boxes in box order as whole-number multiples of 1 or more. Cancel only records the
 * cancel and unloads. The caller reads Multiples, Accepted and Cancelled once the dialog has
 * unloaded.
 */
#include "audit/frmBenfordRoundNumbers.h"

#include <string>

#include "base/Convert.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf {

namespace {
const char* const kPresets[frmBenfordRoundNumbers::kBoxes] = {"5", "10", "25", "50", "100", "1000"};
}  // namespace

frmBenfordRoundNumbers::frmBenfordRoundNumbers() : Form("frmBenfordRoundNumbers", "Round Numbers") {
  AddControl(ControlKind::Label, "lblMultiples").SetCaption("Multiples");
  for (int i = 0; i < kBoxes; ++i) AddControl(ControlKind::TextBox, "txtMultiples", i).SetText(Preset(i));
  AddControl(ControlKind::CommandButton, "cmdOK").SetCaption("OK");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdOK_Click", [this] { cmdOK_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  // It belongs to the Digital Analysis run that opened it.
  SetCommandDialog(false);
}

// An index outside the six presets gives an empty string rather than reading past the table.
const char* frmBenfordRoundNumbers::Preset(int i) { return i >= 0 && i < kBoxes ? kPresets[i] : ""; }

bool frmBenfordRoundNumbers::AcceptsKey(int keyAscii) { return keyAscii == 8 || (keyAscii >= 48 && keyAscii <= 57); }

void frmBenfordRoundNumbers::cmdOK_Click() {
  // Cleared first, so a refused press never leaves a partial list from an earlier OK.
  multiples_.clear();
  for (int i = 0; i < kBoxes; ++i) {
    const std::string text = Trim(Get("txtMultiples", i).Text());
    if (text.empty()) continue;
    // The boxes take digits only when typed; a value set otherwise must still be a whole number.
    const std::optional<double> v = ParseNumber(text);
    // Both tests are needed. The digit check rejects signs, decimal points and inner spaces that
    // ParseNumber might accept, such as "2.5" or "-3". The below-1 test rejects "0" or "000". For
    // example, "25" passes and "0" fails.
    if (!v || *v < 1 || text.find_first_not_of("0123456789") != std::string::npos) {
      ShowMessage(Msg(1255, "A multiple must be a whole number of 1 or more: ") + "\"" + text + "\"");
      multiples_.clear();
      return;
    }
    multiples_.push_back(*v);
  }
  // When every box is blank the dialog stays open, and neither Accepted nor Cancelled is set.
  if (multiples_.empty()) {
    ShowMessage(Msg(1256, "You have not entered any multiples"));
    return;
  }
  accepted_ = true;
  Unload();
}

void frmBenfordRoundNumbers::cmdCancel_Click() {
  cancelled_ = true;
  Unload();
}

}  // namespace tf

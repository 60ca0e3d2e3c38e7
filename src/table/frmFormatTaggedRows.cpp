/*
 * Collects a font name, size, bold, italic and two colour numbers for tagged rows, saves them as
 * per-user settings in the "Settings" section, and then asks the worksheet schema to format the
 * tagged rows. Initialize refuses to open when the schema cannot initialise or has no tags.
 * Otherwise it fills each control from its stored setting, falling back to the style of cell (2,
 * 1) when nothing is stored. The colour buttons open a picker seeded from the number in their box.
 * cmdDone_Click checks every input before saving anything, and unloads only once formatting has
 * succeeded.
 */
#include "table/frmFormatTaggedRows.h"

#include <cmath>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/modLanguage.h"
#include "table/TableHost.h"

namespace tf {

namespace {

constexpr const char* kSection = "Settings";

// The stored preference, or the table's current look (its first data cell) as text.
std::string Current(const char* key, const clsWorksheetSchema& schema, host::StyleProperty property) {
  // kMissing is passed as the default so that any stored text is returned as it is, and only an
  // absent key falls back to the sheet's style.
  const std::string stored = modPerUser::GetUserSetting(kSection, key, modPerUser::kMissing);
  if (stored != modPerUser::kMissing) return stored;
  try {
    // A host error or an absent style gives empty text, which leaves that control blank instead of
    // failing Initialize.
    const std::optional<Variant> v = schema.Worksheet()->GetStyle(host::Area::Cell(2, 1), property);
    if (!v) return std::string();
    // A boolean style becomes "1" or "0", the text that the bold and italic check boxes are filled
    // from.
    if (v->IsBoolean()) return v->Bool() ? "1" : "0";
    return DisplayText(*v);
  } catch (const host::HostError&) {
    return std::string();
  }
}

// Only whole numbers from 0 to 0xFFFFFF are accepted after trimming: "255" gives 255, while
// "12.5", "-1" and "16777216" give nullopt.
std::optional<long> ColorNumber(const std::string& text) {
  const std::optional<double> n = ParseNumber(Trim(text));
  if (!n || *n < 0 || *n > 0xFFFFFF || std::floor(*n) != *n) return std::nullopt;
  return static_cast<long>(*n);
}

}  // namespace

frmFormatTaggedRows::frmFormatTaggedRows() : Form("frmFormatTaggedRows", "Format Tagged Rows") {
  Control& font = AddControl(ControlKind::ComboBox, "cmbFontName");
  font.SetItems({"Arial", "Calibri", "Cambria", "Courier New", "Georgia", "Liberation Sans", "Tahoma",
                 "Times New Roman", "Verdana"});
  AddControl(ControlKind::TextBox, "txtFontSize");
  AddControl(ControlKind::CheckBox, "chkBold").SetCaption("Bold");
  AddControl(ControlKind::CheckBox, "chkItalic").SetCaption("Italic");
  AddControl(ControlKind::TextBox, "txtForeground");
  AddControl(ControlKind::CommandButton, "cmdForeground").SetCaption("Foreground...");
  AddControl(ControlKind::TextBox, "txtBackground");
  AddControl(ControlKind::CommandButton, "cmdBackground").SetCaption("Background...");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdForeground_Click", [this] { cmdForeground_Click(); });
  AddAction("cmdBackground_Click", [this] { cmdBackground_Click(); });
}

bool frmFormatTaggedRows::Initialize() {
  // A false return ends initialisation before any control is filled; without tags there is nothing
  // to format.
  if (!schema_.Init()) return false;
  if (!schema_.AreTags()) {
    ShowMessage(Msg(2855, "No tags found"));
    return false;
  }
  using P = host::StyleProperty;
  Get("cmbFontName").SetText(Current("FormatTaggedRowsFontName", schema_, P::FontName));
  Get("txtFontSize").SetText(Current("FormatTaggedRowsFontSize", schema_, P::FontSize));
  Get("chkBold").SetValue(Variant(modPerUser::ReadFlag(Current("FormatTaggedRowsFontBold", schema_, P::FontBold))));
  Get("chkItalic").SetValue(Variant(modPerUser::ReadFlag(Current("FormatTaggedRowsFontItalic", schema_, P::FontItalic))));
  Get("txtForeground").SetText(Current("FormatTaggedRowsForeground", schema_, P::FontColor));
  Get("txtBackground").SetText(Current("FormatTaggedRowsBackground", schema_, P::InteriorColor));
  return true;
}

void frmFormatTaggedRows::PickColor(const char* box, const char* title) {
  Control& text = Get(box);
  // An unreadable box seeds the picker with 0. The box changes only when the picker returns a
  // colour, so cancelling the picker keeps the old text.
  const long initial = ColorNumber(text.Text()).value_or(0);
  if (const std::optional<long> color = CurrentUi().PickColor(title, initial)) text.SetText(std::to_string(*color));
}

void frmFormatTaggedRows::cmdDone_Click() {
  // The sheet may have been closed while the dialog was open.
  if (!schema_.IsSheetOpen()) {
    ShowMessage("A required worksheet has been closed");
    return;
  }
  const std::string fontName = Trim(Get("cmbFontName").Text());
  if (fontName.empty()) {
    ShowMessage("No font selected");
    return;
  }
  const std::optional<double> size = ParseNumber(Trim(Get("txtFontSize").Text()));
  // Fractional sizes inside the inclusive range pass: "10.5" is accepted, but "0.5" and "410" are
  // refused.
  if (!size || *size < 1 || *size > 409) {
    ShowMessage("Invalid font size specified (1 to 409)");
    return;
  }
  const std::optional<long> foreground = ColorNumber(Get("txtForeground").Text());
  const std::optional<long> background = ColorNumber(Get("txtBackground").Text());
  if (!foreground || !background) {
    ShowMessage("Invalid colour specified (a number from 0 to 16777215)");
    return;
  }
  // A rejected input returns before this point, so nothing is saved. The settings are written
  // before formatting, so they stay saved even if FormatTaggedRows throws.
  modPerUser::UpdateUserSettings([&](PreferencesDocument& doc) {
    doc.Set(kSection, "FormatTaggedRowsFontName", fontName);
    doc.Set(kSection, "FormatTaggedRowsFontSize", GeneralNumberText(*size));
    doc.Set(kSection, "FormatTaggedRowsFontBold", modPerUser::FlagText(Get("chkBold").Checked()));
    doc.Set(kSection, "FormatTaggedRowsFontItalic", modPerUser::FlagText(Get("chkItalic").Checked()));
    doc.Set(kSection, "FormatTaggedRowsForeground", std::to_string(*foreground));
    doc.Set(kSection, "FormatTaggedRowsBackground", std::to_string(*background));
  });
  // A host error is logged and reported, and the dialog stays open so the user can change the
  // values or cancel.
  try {
    schema_.FormatTaggedRows();
  } catch (const host::HostError& e) {
    Log({"*** Error: frmFormatTaggedRows.cmdDone_Click: ", e.what()});
    ShowMessage("An error occurred while formatting the tagged rows of " + schema_.SheetName() + ": " + e.what());
    return;
  }
  // The macro step is recorded, and the dialog closed, only after formatting has succeeded.
  RecordMacroStep();
  Unload();
}

}  // namespace tf

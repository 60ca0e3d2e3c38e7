#include "commands/frmPreferences.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/PreferencesStore.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/clsLanguage.h"
#include "resources/modLanguage.h"
#include "table/TableHost.h"

namespace tf {

namespace {

constexpr const char* kSettings = "Settings";
// The toolbar positions 0..4 as the list shows them.
std::vector<std::string> Alignments() {
  return {Msg(1120, "Top"), Msg(1121, "Bottom"), Msg(1122, "Left"), Msg(1123, "Right"), Msg(1124, "Floating")};
}

// A check box and the flag key it edits.
struct FlagKey {
  const char* control;
  const char* key;
  bool (*read)();
};

const FlagKey kFlags[] = {
    {"chkDoubleClickSorts", "DoubleClickSorts", modPerUser::DoubleClickSorts},
    {"chkDoubleClickTags", "DoubleClickTags", modPerUser::DoubleClickTags},
    {"chkWarnOnRevert", "WarnOnRevert", modPerUser::WarnOnRevert},
    {"chkAutoUpdate", "AutoUpdate", modPerUser::AutoUpdate},
    {"chkIndexExtra", "IndexExtra", modPerUser::IndexExtra},
    {"chkToolbar", "Toolbar", modPerUser::Toolbar},
    {"chkExtendedMenus", "ExtendedMenus", modPerUser::ExtendedMenus},
    {"chkDisableAccelerator", "DisableAccelerator", modPerUser::DisableAccelerator},
    {"chkBindMenu", "BindMenu", modPerUser::BindMenu},
    {"chkTagEntireRow", "TagEntireRow", modPerUser::TagEntireRow},
    {"chkTagColumnFontBold", "TagColumnFontBold", modPerUser::TagColumnFontBold},
    {"chkTagColumnFontItalic", "TagColumnFontItalic", modPerUser::TagColumnFontItalic},
    {"chkTagColumnFontUnderline", "TagColumnFontUnderline", modPerUser::TagColumnFontUnderline},
    {"chkLogging", "Logging", modPerUser::Logging},
    {"chkCommentLogging", "CommentLogging", modPerUser::CommentLogging},
};

// A text box holding a whole number, its key, its range.
struct NumberKey {
  const char* control;
  const char* key;
  int (*read)();
  int low;
  int high;
  const char* what;
};

const NumberKey kNumbers[] = {
    {"txtTaggedInteriorColorIndex", "TaggedInteriorColorIndex", modPerUser::TaggedInteriorColorIndex, 1, 56,
     "tagged fill colour index"},
    {"txtUnTaggedInteriorColorIndex", "UnTaggedInteriorColorIndex", modPerUser::UnTaggedInteriorColorIndex, 1, 56,
     "untagged fill colour index"},
    {"txtTaggedFontColorIndex", "TaggedFontColorIndex", modPerUser::TaggedFontColorIndex, 1, 56,
     "tagged font colour index"},
    {"txtUnTaggedFontColorIndex", "UnTaggedFontColorIndex", modPerUser::UnTaggedFontColorIndex, 1, 56,
     "untagged font colour index"},
    {"txtTaggedFontWeight", "TaggedFontWeight", modPerUser::TaggedFontWeight, 0, 1000, "tagged font weight"},
    {"txtUnTaggedFontWeight", "UnTaggedFontWeight", modPerUser::UnTaggedFontWeight, 0, 1000, "untagged font weight"},
};

void AddPage(Form& form, int index, int message, const char* text) {
  form.AddControl(ControlKind::Frame, "fraPage", index).SetCaption(Msg(message, text));
}

Control& AddCheck(Form& form, const char* name, const char* caption) {
  Control& c = form.AddControl(ControlKind::CheckBox, name);
  c.SetCaption(caption);
  return c;
}

std::optional<int> WholeNumber(const std::string& text) {
  const std::optional<double> n = ParseNumber(Trim(text));
  if (!n || std::floor(*n) != *n || std::fabs(*n) > 1e9) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

const std::vector<std::string>& frmPreferences::AnchorMenus() {
  static const std::vector<std::string> menus = {"&File", "&Edit", "&View", "&Insert", "F&ormat",
                                                 "&Tools", "&Data", "&Window", "&Help"};
  return menus;
}

frmPreferences::frmPreferences() : Form("frmPreferences", "Options") {
  AddPage(*this, 0, 2721, "General");
  AddControl(ControlKind::ComboBox, "cmbLanguage").SetStyle(kComboStyleDropDownList);
  AddCheck(*this, "chkDoubleClickSorts", "Double-click on a header sorts by that column");
  AddCheck(*this, "chkDoubleClickTags", "Double-click on a cell tags its row");
  AddControl(ControlKind::TextBox, "txtHistoryMax").SetToolTip("Workbooks kept in the history");
  AddControl(ControlKind::TextBox, "txtDateFormat").SetToolTip("Date format of written dates (empty: m/d/yyyy)");
  AddCheck(*this, "chkWarnOnRevert", "Ask before reverting to the saved workbook");
  AddCheck(*this, "chkAutoUpdate", "Check for updates automatically");
  AddCheck(*this, "chkIndexExtra", "Worksheet index: extra measures, summary rows and comments");

  AddPage(*this, 1, 2722, "Menus");
  AddCheck(*this, "chkToolbar", "Show the toolbar");
  Control& align = AddControl(ControlKind::ComboBox, "cmbToolbarAlignment");
  align.SetStyle(kComboStyleDropDownList);
  align.SetItems(Alignments());
  AddCheck(*this, "chkExtendedMenus", "Extended menus");
  AddCheck(*this, "chkDisableAccelerator", "No accelerator key on the main menu");
  Control& anchor = AddControl(ControlKind::ComboBox, "cmbAnchorMenu");
  anchor.SetStyle(kComboStyleDropDownList);
  anchor.SetItems(AnchorMenus());
  AddCheck(*this, "chkBindMenu", "Bind the menu");

  AddPage(*this, 2, 2723, "Tags");
  AddControl(ControlKind::TextBox, "txtTagColumnIndicator").SetToolTip("The mark of a tagged row");
  AddCheck(*this, "chkTagEntireRow", "Tagging colours the entire row");
  for (const NumberKey& n : kNumbers) AddControl(ControlKind::TextBox, n.control).SetToolTip(n.what);
  AddControl(ControlKind::TextBox, "txtTagColumnFontFace").SetToolTip("Font of the tag column");
  AddControl(ControlKind::TextBox, "txtTagColumnFontSize").SetToolTip("Font size of the tag column");
  AddCheck(*this, "chkTagColumnFontBold", "Bold");
  AddCheck(*this, "chkTagColumnFontItalic", "Italic");
  AddCheck(*this, "chkTagColumnFontUnderline", "Underline");

  AddPage(*this, 3, 2724, "Troubleshooting");
  AddCheck(*this, "chkLogging", "Write the trace log");
  AddCheck(*this, "chkCommentLogging", "Also log the comment lines of macros");
  AddControl(ControlKind::CommandButton, "cmdViewLog").SetCaption("View Log");
  AddControl(ControlKind::CommandButton, "cmdResetLog").SetCaption("Reset Log");

  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdViewLog_Click", [this] { cmdViewLog_Click(); });
  AddAction("cmdResetLog_Click", [this] { cmdResetLog_Click(); });
}

bool frmPreferences::Initialize() {
  Control& language = Get("cmbLanguage");
  languageCodes_.clear();
  std::vector<std::string> names;
  for (const std::string& entry : TheLanguage().Languages()) {
    const std::size_t eq = entry.find('=');
    languageCodes_.push_back(ToUpper(entry.substr(0, eq)));
    names.push_back(eq == std::string::npos ? entry : entry.substr(eq + 1));
  }
  language.SetItems(names);
  const std::string current = ToUpper(modPerUser::Language());
  for (std::size_t i = 0; i < languageCodes_.size(); ++i) {
    if (languageCodes_[i] == current) language.SetListIndex(static_cast<int>(i));
  }
  if (language.ListIndex() < 0 && language.ListCount() > 0) language.SetListIndex(0);

  for (const FlagKey& f : kFlags) Get(f.control).SetValue(Variant(f.read() ? kChecked : kUnchecked));
  for (const NumberKey& n : kNumbers) Get(n.control).SetText(std::to_string(n.read()));
  Get("txtHistoryMax").SetText(std::to_string(modPerUser::WorkbookHistoryMax()));
  Get("txtDateFormat").SetText(modPerUser::DateFormat());
  Get("cmbToolbarAlignment").SetListIndex(std::clamp(modPerUser::ToolbarAlignment(), 0, 4));
  const int anchor = modPerUser::AnchorMenuIndex();
  Get("cmbAnchorMenu").SetListIndex(anchor >= 0 && anchor <= 8 ? anchor : 7);
  Get("txtTagColumnIndicator").SetText(modPerUser::TagColumnIndicator());
  Get("txtTagColumnFontFace").SetText(modPerUser::TagColumnFontFace());
  Get("txtTagColumnFontSize").SetText(GeneralNumberText(modPerUser::TagColumnFontSize()));
  return true;
}

void frmPreferences::cmdDone_Click() {
  // Every value is checked before anything is stored.
  const std::optional<int> historyMax = WholeNumber(Get("txtHistoryMax").Text());
  if (!historyMax || *historyMax < 0) {
    ShowMessage("Invalid number specified for the workbook history size: " + Get("txtHistoryMax").Text());
    return;
  }
  std::vector<std::pair<const char*, int>> numbers;
  for (const NumberKey& n : kNumbers) {
    const std::optional<int> v = WholeNumber(Get(n.control).Text());
    if (!v || *v < n.low || *v > n.high) {
      ShowMessage("Invalid number specified for the " + std::string(n.what) + " (" + std::to_string(n.low) + " to " +
                  std::to_string(n.high) + "): " + Get(n.control).Text());
      return;
    }
    numbers.emplace_back(n.key, *v);
  }
  const std::string indicator = Get("txtTagColumnIndicator").Text();
  if (indicator.empty()) {
    ShowMessage("The tag indicator may not be empty");
    return;
  }
  const std::optional<double> fontSize = ParseNumber(Trim(Get("txtTagColumnFontSize").Text()));
  if (!fontSize || *fontSize < 1 || *fontSize > 409) {
    ShowMessage("Invalid font size specified (1 to 409): " + Get("txtTagColumnFontSize").Text());
    return;
  }
  const std::string fontFace = Trim(Get("txtTagColumnFontFace").Text());
  if (fontFace.empty()) {
    ShowMessage("No font selected");
    return;
  }
  const int anchor = Get("cmbAnchorMenu").ListIndex() < 0 ? 7 : Get("cmbAnchorMenu").ListIndex();
  const int alignment = std::max(Get("cmbToolbarAlignment").ListIndex(), 0);

  const bool saved = modPerUser::UpdateUserSettings([&](PreferencesDocument& doc) {
    for (const FlagKey& f : kFlags) doc.Set(kSettings, f.key, modPerUser::FlagText(Get(f.control).Checked()));
    for (const auto& [key, value] : numbers) doc.Set(kSettings, key, std::to_string(value));
    doc.Set(kSettings, "DateFormat", Trim(Get("txtDateFormat").Text()));
    doc.Set(kSettings, "ToolbarAlignment", std::to_string(alignment));
    doc.Set(kSettings, "AnchorMenu", "Worksheet Menu Bar," + AnchorMenus()[static_cast<std::size_t>(anchor)]);
    doc.Set(kSettings, "AnchorMenuIndex", std::to_string(anchor));
    doc.Set(kSettings, "TagColumnIndicator", indicator);
    doc.Set(kSettings, "TagColumnFontFace", fontFace);
    doc.Set(kSettings, "TagColumnFontSize", GeneralNumberText(*fontSize));
    doc.Set("WorkbookHistory", "max", std::to_string(*historyMax));
  });
  if (!saved) {
    // Nothing is in force that was not stored: the dialog stays open for another try.
    ShowMessage(Msg(1111, "The preferences could not be saved: ") + modPerUser::UserStore().LastError());
    return;
  }

  // The language, and what follows from it (help file, message-box title).
  const int li = Get("cmbLanguage").ListIndex();
  if (li >= 0 && static_cast<std::size_t>(li) < languageCodes_.size()) {
    const std::string code = languageCodes_[static_cast<std::size_t>(li)];
    if (code != TheLanguage().Language()) TheLanguage().SetLanguage(code);
    gState().ApplyLanguage(TheLanguage().Language(), Msg(kMsgBoxTitleMessage, "Tallyframe For Excel"));
  }
  // The switches the program holds take effect at once.
  ProgramState& s = gState();
  s.bLogging = Get("chkLogging").Checked();
  s.bCommentLogging = Get("chkCommentLogging").Checked();
  s.bTagEntireRow = Get("chkTagEntireRow").Checked();
  s.bWarnOnRevert = Get("chkWarnOnRevert").Checked();
  s.sDateFormat = Trim(Get("txtDateFormat").Text());
  Unload();
}

void frmPreferences::cmdViewLog_Click() {
  const std::string& log = gState().sLogFile;
  std::error_code ec;
  if (log.empty() || !std::filesystem::exists(log, ec)) {
    ShowMessage("The log file " + log + " does not exist yet.");
    return;
  }
  if (!CurrentUi().ShellOpen(log)) ShowMessage("Unable to open " + log);
}

void frmPreferences::cmdResetLog_Click() {
  const std::string& log = gState().sLogFile;
  if (log.empty()) return;
  std::error_code ec;
  if (std::filesystem::exists(log, ec)) {
    std::ofstream truncate(log, std::ios::trunc);
    if (!truncate) {
      ShowMessage("Unable to reset the log file " + log);
      return;
    }
  }
  TraceLog::Instance().Reset();
}

}  // namespace tf

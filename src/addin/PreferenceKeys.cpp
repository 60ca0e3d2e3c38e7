#include "addin/PreferenceKeys.h"

#include <cmath>

#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/Text.h"

namespace tf {

namespace {

using T = PreferenceKey::Type;

std::string NumberText(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return GeneralNumberText(v);
}

}  // namespace

const std::vector<PreferenceKey>& PreferenceKeys() {
  static const std::vector<PreferenceKey> keys = {
      {"Settings", "Logging", T::Flag, "0", "write the trace log"},
      {"Settings", "CommentLogging", T::Flag, "0", "also log comment lines of macros"},
      {"Settings", "TagEntireRow", T::Flag, "0", "tagging colours the whole row instead of the tag cell"},
      {"Settings", "WarnOnRevert", T::Flag, "1", "ask before reverting to the saved workbook"},
      {"Settings", "DoubleClickSorts", T::Flag, "1", "double-click on a header cell sorts by that column"},
      {"Settings", "DoubleClickTags", T::Flag, "0", "double-click on a data cell toggles the row's tag"},
      {"Settings", "DisableAccelerator", T::Flag, "0", "no access key on the main menu's top entry"},
      {"Settings", "ExtendedMenus", T::Flag, "1", "attach all menus (0: only the first two)"},
      {"Settings", "Toolbar", T::Flag, "0", "build the program's toolbars"},
      {"Settings", "ToolbarAlignment", T::Number, "0", "toolbar position: 0 top, 1 bottom, 2 left, 3 right, 4 floating", 0, 4},
      {"Settings", "AnchorMenu", T::Text, "Worksheet Menu Bar,&Window", "host bar and the menu the main menu goes before"},
      {"Settings", "AnchorMenuIndex", T::Number, "7", "the anchor menu chosen in the preferences (0 &File ... 8 &Help)", 0, 8},
      {"Settings", "BindMenu", T::Flag, "0", "menu binding option"},
      {"Settings", "IndexExtra", T::Flag, "1", "the worksheet index writes its extra measures"},
      {"Settings", "Language", T::Text, "EN", "language code (EN, FR ...)", 0, 0, true, false},
      {"Settings", "AlwaysOnTop", T::Flag, "0", "dialogs stay above the host window", 0, 0, true},
      {"Settings", "DateFormat", T::Text, "", "format of written dates (empty: m/d/yyyy)"},
      {"Settings", "TemplatesLoaded", T::Number, "0", "1 after the format templates were loaded"},
      {"Settings", "StatusFrequency", T::Number, "50", "rows between progress updates when no row count is known", 1, 1e9},
      {"Settings", "TaggedInteriorColorIndex", T::Number, "37", "fill colour index of a tagged row", 1, 56},
      {"Settings", "UnTaggedInteriorColorIndex", T::Number, "2", "fill colour index of an untagged row", 1, 56},
      {"Settings", "TaggedFontColorIndex", T::Number, "1", "font colour index of a tagged row", 1, 56},
      {"Settings", "UnTaggedFontColorIndex", T::Number, "1", "font colour index of an untagged row", 1, 56},
      {"Settings", "TaggedFontWeight", T::Number, "1", "font weight of a tagged row", 0, 1000},
      {"Settings", "UnTaggedFontWeight", T::Number, "0", "font weight of an untagged row", 0, 1000},
      {"Settings", "TagColumnName", T::Text, "Tags", "header of the tag column", 0, 0, false, false},
      {"Settings", "TagColumnIndicator", T::Text, "+", "the mark of a tagged row", 0, 0, false, false},
      {"Settings", "TagColumnFontFace", T::Text, "Arial", "font of the tag column", 0, 0, false, false},
      {"Settings", "TagColumnFontSize", T::Number, "10", "font size of the tag column", 1, 409},
      {"Settings", "TagColumnFontBold", T::Flag, "1", "the tag column is bold"},
      {"Settings", "TagColumnFontItalic", T::Flag, "0", "the tag column is italic"},
      {"Settings", "TagColumnFontUnderline", T::Flag, "0", "the tag column is underlined"},
      {"Settings", "AutoUpdate", T::Flag, "0", "check for updates at start-up"},
      {"Settings", "UpdateAddress", T::Text, "", "where the update check reads the latest version (file:// or http://)", 0, 0, true},
      {"Settings", "LastAutoUpdate", T::Number, "0", "day number of the last update check"},
      {"Settings", "SelectionNavigator", T::TrueFalse, "", "the selection navigator was open at the last shutdown"},
      {"Settings", "WorkbookNavigator", T::TrueFalse, "", "the workbook navigator was open at the last shutdown"},
      {"Settings", "Shortcuts", T::TrueFalse, "", "the shortcuts window was open at the last shutdown"},
      {"Settings", "WorkbookHistory", T::TrueFalse, "", "the workbook history window was open at the last shutdown"},
      {"Settings", "ShortcutsAlwaysOnTop", T::Flag, "1", "the shortcuts window stays above the host window"},
      {"Settings", "ShortcutsAutoShrink", T::Flag, "0", "the shortcuts window shrinks when it loses the focus"},
      {"Settings", "affid", T::Text, "", "value of the resource variable affid", 0, 0, true},
      {"Settings", "ScriptMemoryLimit", T::Number, "1024", "megabytes a script's texts and arrays may hold", 16, 1048576, true},
      {"WorkbookHistory", "max", T::Number, "256", "workbooks kept in the history", 0, 1e6},
      {"Stratify", "AutoIncrement", T::Number, "50", "stratification: automatic increment"},
      {"Stratify", "AutoFillBands", T::Number, "10", "stratification: bands filled automatically", 1, 1e6},
      {"Stratify", "AutoFillBandWidth", T::Number, "1000", "stratification: width of the bands filled automatically"},
      {"Macros", "CloseOnRun", T::Flag, "1", "the macros window closes when a macro runs"},
  };
  return keys;
}

const PreferenceKey* FindPreferenceKey(std::string_view name) {
  std::string_view section = "Settings";
  std::string_view key = name;
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    section = name.substr(0, dot);
    key = name.substr(dot + 1);
  }
  for (const PreferenceKey& k : PreferenceKeys()) {
    if (EqualsNoCase(k.section, section) && EqualsNoCase(k.key, key)) return &k;
  }
  return nullptr;
}

std::string PreferenceName(const PreferenceKey& key) {
  if (std::string_view(key.section) == "Settings") return key.key;
  return std::string(key.section) + "." + key.key;
}

const char* PreferenceTypeName(PreferenceKey::Type type) {
  switch (type) {
    case T::Flag: return "flag";
    case T::Number: return "number";
    case T::Text: return "text";
    case T::TrueFalse: return "True/False";
  }
  return "";
}

std::optional<std::string> CheckPreferenceValue(const PreferenceKey& key, std::string_view text, std::string& problem) {
  const std::string value = Trim(text);
  const std::string lower = ToLower(value);
  switch (key.type) {
    case T::Flag:
      if (lower == "1" || lower == "true" || lower == "yes" || lower == "on") return std::string("1");
      if (lower == "0" || lower == "false" || lower == "no" || lower == "off") return std::string("0");
      problem = "\"" + value + "\" is not a flag: use 1 or 0 (True or False)";
      return std::nullopt;
    case T::TrueFalse:
      if (lower == "true" || lower == "1") return std::string("True");
      if (lower == "false" || lower == "0") return std::string("False");
      problem = "\"" + value + "\" is not True or False";
      return std::nullopt;
    case T::Number: {
      const std::optional<double> n = ParseNumber(value);
      const bool ranged = key.low != key.high;
      if (!n || !std::isfinite(*n) || (ranged && (*n < key.low || *n > key.high))) {
        problem = "\"" + value + "\" is not a number" +
                  (ranged ? " from " + NumberText(key.low) + " to " + NumberText(key.high) : std::string());
        return std::nullopt;
      }
      return NumberText(*n);
    }
    case T::Text:
      if (!key.mayBeEmpty && value.empty()) {
        problem = "it may not be empty (the default is \"" + std::string(key.defaultValue) + "\")";
        return std::nullopt;
      }
      return std::string(text);
  }
  return std::nullopt;
}

std::string PreferenceValue(const PreferenceKey& key) {
  if (key.machineDefault) return modPerUser::GetSettingWithMachineDefault(key.section, key.key, key.defaultValue);
  return modPerUser::GetUserSetting(key.section, key.key, key.defaultValue);
}

}  // namespace tf

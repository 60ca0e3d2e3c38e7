// tallyframe prefs [list | get KEY | set KEY VALUE | path]
//
// The preferences for scripts: every key with the value in force, one key's value, a new value
// (checked as the Preferences dialog checks it), and where the settings file is. KEY is a key
// of section "Settings" ("Logging") or "Section.Key" of another ("WorkbookHistory.max").

#include <iostream>
#include <string>

#include "AppSession.h"
#include "Commands.h"
#include "addin/PreferenceKeys.h"
#include "addin/PreferencesStore.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "commands/frmPreferences.h"
#include "resources/clsLanguage.h"
#include "resources/modLanguage.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe prefs [list | get KEY | set KEY VALUE | path]\n"
    "  list            every preference as KEY=VALUE, the value in force (the default)\n"
    "  get KEY         the value in force: the user's, else the machine-wide one, else the default\n"
    "  set KEY VALUE   stores the user's value; flags take 1/0 (True/False), numbers a number in\n"
    "                  the key's range, Language one of the language codes\n"
    "  path            the settings file (TALLYFRAME_CONFIG moves it)\n"
    "  KEY is a key of section Settings (Logging, TagColumnName, Language ...) or SECTION.KEY\n"
    "  (WorkbookHistory.max). tallyframe run BOOK Preferences edits them in the dialog.\n";

std::string KeyList() {
  std::string out;
  for (const PreferenceKey& k : PreferenceKeys()) out += (out.empty() ? "" : ", ") + PreferenceName(k);
  return out;
}

const PreferenceKey* KeyOrComplain(const std::string& name) {
  const PreferenceKey* key = FindPreferenceKey(name);
  if (!key) std::cerr << "tallyframe prefs: there is no preference \"" << name << "\" (keys: " << KeyList() << ")\n";
  return key;
}

int Set(const std::string& name, const std::string& text) {
  const PreferenceKey* key = KeyOrComplain(name);
  if (!key) return kExitUsage;
  std::string problem;
  std::optional<std::string> value = CheckPreferenceValue(*key, text, problem);
  if (value && EqualsNoCase(key->key, "Language") && std::string_view(key->section) == "Settings") {
    // One of the languages the language database offers.
    std::string codes;
    bool known = false;
    for (const std::string& entry : TheLanguage().Languages()) {
      const std::string code = entry.substr(0, entry.find('='));
      codes += (codes.empty() ? "" : ", ") + code;
      known = known || EqualsNoCase(code, Trim(*value));
    }
    if (known) {
      value = ToUpper(Trim(*value));
    } else {
      problem = "\"" + text + "\" is not a language (languages: " + codes + ")";
      value.reset();
    }
  }
  if (!value) {
    std::cerr << "tallyframe prefs: " << PreferenceName(*key) << ": " << problem << '\n';
    return kExitUsage;
  }
  const bool saved = modPerUser::UpdateUserSettings([&](PreferencesDocument& doc) {
    doc.Set(key->section, key->key, *value);
    // The dialog keeps the anchor menu and its index together; so does this.
    if (EqualsNoCase(key->key, "AnchorMenuIndex")) {
      const std::size_t i = static_cast<std::size_t>(modPerUser::ReadWholeNumber(*value));
      doc.Set("Settings", "AnchorMenu", "Worksheet Menu Bar," + frmPreferences::AnchorMenus()[i]);
    }
  });
  if (!saved) {
    std::cerr << "tallyframe prefs: " << PreferenceName(*key) << " not saved: " << modPerUser::UserStore().LastError()
              << '\n';
    return kExitFile;
  }
  return kExitOk;
}

int RunPrefs(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kPrefsSubcommand);
  const std::string action = args.empty() ? "list" : args[0];
  const std::size_t expected = action == "get" ? 2 : action == "set" ? 3 : 1;
  if (action != "list" && action != "get" && action != "set" && action != "path") {
    return UsageError(kPrefsSubcommand, "unknown action \"" + action + "\" (list, get, set or path)");
  }
  if (args.size() > expected || (!args.empty() && args.size() < expected)) {
    return UsageError(kPrefsSubcommand, action == "set"   ? "give the key and the value"
                                        : action == "get" ? "give one key"
                                                          : "\"" + action + "\" takes nothing more");
  }
  if (action == "path") {
    std::cout << modPerUser::UserStore().Path() << '\n';
    return kExitOk;
  }
  // The program starts as for a command: the settings file is checked, the languages known.
  AppSession session("prefs", {});
  if (!session.Started()) return kExitFile;
  if (action == "list") {
    for (const PreferenceKey& k : PreferenceKeys()) std::cout << PreferenceName(k) << '=' << PreferenceValue(k) << '\n';
    return kExitOk;
  }
  if (action == "get") {
    const PreferenceKey* key = KeyOrComplain(args[1]);
    if (!key) return kExitUsage;
    std::cout << PreferenceValue(*key) << '\n';
    return kExitOk;
  }
  return Set(args[1], args[2]);
}

}  // namespace

const Subcommand kPrefsSubcommand = {"prefs", "show or change the preferences, or where they are stored", kUsage,
                                     RunPrefs};

}  // namespace tf::app

#pragma once
// The preferences a user may set outside the program's dialogs (the command line's "prefs"):
// each key's section, type, default and meaning, and the check a new value must pass. The
// getters of modPerUser read the same keys with the same defaults.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct PreferenceKey {
  enum class Type { Flag, Number, Text, TrueFalse };
  const char* section;       // "Settings"
  const char* key;           // "Logging"
  Type type;
  const char* defaultValue;  // as stored; "" for none
  const char* meaning;
  double low = 0;            // numbers: the range a value must lie in
  double high = 0;           // (low == high: any number)
  bool machineDefault = false;  // a machine-wide value applies when the user has none
  bool mayBeEmpty = true;       // texts: false when an empty value breaks the program
};

// Every key, "Settings" first in the order of the preferences table.
const std::vector<PreferenceKey>& PreferenceKeys();

// The key named "Key" (section "Settings") or "Section.Key"; names compare without regard to
// case. nullptr when there is no such key.
const PreferenceKey* FindPreferenceKey(std::string_view name);
// "Logging", or "WorkbookHistory.max" for a key of another section.
std::string PreferenceName(const PreferenceKey& key);
// "flag", "number", "text", "True/False".
const char* PreferenceTypeName(PreferenceKey::Type type);

// The value to store for a text the user gave ("1", "True" and "on" for a flag...), or nothing
// with `problem` saying why the text is refused and what would be accepted.
std::optional<std::string> CheckPreferenceValue(const PreferenceKey& key, std::string_view text, std::string& problem);

// The value in force: the user's, else (where allowed) the machine-wide one, else the default.
std::string PreferenceValue(const PreferenceKey& key);

}  // namespace tf

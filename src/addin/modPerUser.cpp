/*
 * Reads and writes the add-in's preferences in two PreferencesStore files, one per user and one
 * machine-wide. Each store is created on first use under one mutex, and UseStoreFiles can replace
 * both. ReadNumber, ReadWholeNumber and ReadFlag turn stored text into numbers and flags, falling
 * back to zero rather than failing. Most named accessors read a key of the "Settings" section from
 * the user store with a default. Language, AlwaysOnTop, ScriptMemoryLimit, UpdateAddress and Affid
 * consult the machine store before that default. StatusFrequency caches the configured interval
 * until the stores are replaced.
 */
#include "addin/modPerUser.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>

#include "addin/PreferencesStore.h"
#include "addin/ProgramFolders.h"
#include "addin/TraceLog.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Path.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace tf::modPerUser {

namespace {

// Every named accessor below reads from this section, except WorkbookHistoryMax.
constexpr std::string_view kSettings = "Settings";
// This default applies both when the setting is absent and when the stored value is below 1.
constexpr int kDefaultStatusFrequency = 50;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Holds the module's shared state: both stores and the cached status interval, all guarded by
// mutex.
struct Stores {
  std::mutex mutex;
  std::unique_ptr<PreferencesStore> user;
  std::unique_ptr<PreferencesStore> machine;
  int statusFrequency = 0;  // 0: not read yet
};

// Never destroyed: objects that save their state when released may outlive any static.
Stores& TheStores() {
  static Stores* stores = new Stores;
  return *stores;
}

std::string Setting(std::string_view key, std::string_view def) { return GetUserSetting(kSettings, key, def); }
// The default is written as "1" or "0", and any stored non-zero number reads true, so "2" is true
// while a word reads false.
bool FlagSetting(std::string_view key, bool def) { return ReadFlag(Setting(key, FlagText(def))); }
// A stored value that is not a number reads as 0, not as the default; the default applies only
// when the key is absent.
int WholeSetting(std::string_view key, int def) { return ReadWholeNumber(Setting(key, std::to_string(def))); }
// Tool window states are stored as the words "True" and "False". Only the exact text "True" counts
// as open, and an absent key reads closed.
bool ToolWindowSetting(std::string_view key) { return Setting(key, "") == "True"; }

}  // namespace

// TALLYFRAME_CONFIG names the file outright. Otherwise the base is XDG_CONFIG_HOME if it is an
// absolute path, else home/.config, with tallyframe/preferences.ini under it.
std::string DefaultUserStoreFile() {
  std::string file = Env("TALLYFRAME_CONFIG");
  if (!file.empty()) return file;
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = PathJoin(HomeFolder(), ".config");
  return PathJoin(PathJoin(config, "tallyframe"), "preferences.ini");
}

// TALLYFRAME_MACHINE_CONFIG wins. Otherwise the colon-separated XDG_CONFIG_DIRS (default /etc/xdg)
// are tried in order, and the first absolute entry whose tallyframe/preferences.ini exists is
// used.
std::string DefaultMachineStoreFile() {
  std::string file = Env("TALLYFRAME_MACHINE_CONFIG");
  if (!file.empty()) return file;
  std::string dirs = Env("XDG_CONFIG_DIRS");
  if (dirs.empty()) dirs = "/etc/xdg";
  std::string first;
  for (const std::string& dir : Split(dirs, ":")) {
    if (dir.empty() || dir.front() != '/') continue;  // relative entries are not valid here
    const std::string candidate = PathJoin(PathJoin(dir, "tallyframe"), "preferences.ini");
    // The first absolute candidate is kept so that, when no file exists yet, the store still lives
    // in the first listed directory. With no absolute entry at all, the fixed /etc/xdg path is
    // used.
    if (first.empty()) first = candidate;
    std::error_code ec;
    // The error_code overload keeps an unreadable directory from throwing; such a path simply
    // counts as absent.
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return first.empty() ? "/etc/xdg/tallyframe/preferences.ini" : first;
}

PreferencesStore& UserStore() {
  Stores& s = TheStores();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The store is created under the lock on the first call, so concurrent first callers share one
  // store. The reference returned is valid only until UseStoreFiles replaces the store.
  if (!s.user) s.user = std::make_unique<PreferencesStore>(DefaultUserStoreFile());
  return *s.user;
}

PreferencesStore& MachineStore() {
  Stores& s = TheStores();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.machine) s.machine = std::make_unique<PreferencesStore>(DefaultMachineStoreFile());
  return *s.machine;
}

// Replaces both stores together and clears the cached status interval, so the next StatusFrequency
// call reads it from the new user file.
void UseStoreFiles(const std::string& userFile, const std::string& machineFile) {
  Stores& s = TheStores();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.user = std::make_unique<PreferencesStore>(userFile);
  s.machine = std::make_unique<PreferencesStore>(machineFile);
  s.statusFrequency = 0;
}

std::string GetUserSetting(std::string_view section, std::string_view key, std::string_view defaultValue) {
  std::optional<std::string> v = UserStore().Get(section, key);
  return v ? *v : std::string(defaultValue);
}

std::string GetSettingWithMachineDefault(std::string_view section, std::string_view key, std::string_view defaultValue) {
  // kMissing marks an absent user value, and only then is the machine store consulted.
  std::string v = GetUserSetting(section, key, kMissing);
  if (v != kMissing) return v;
  std::optional<std::string> m = MachineStore().Get(section, key);
  return m ? *m : std::string(defaultValue);
}

bool SaveUserSetting(std::string_view section, std::string_view key, std::string_view value) {
  return UserStore().Set(section, key, value);
}

bool SaveMachineSetting(std::string_view section, std::string_view key, std::string_view value) {
  return MachineStore().Set(section, key, value);
}

bool DeleteUserSetting(std::string_view section, std::string_view key) { return UserStore().RemoveKey(section, key); }

bool DeleteUserSection(std::string_view section) { return UserStore().RemoveSection(section); }

bool UpdateUserSettings(const std::function<void(PreferencesDocument&)>& change) { return UserStore().Update(change); }

double ReadNumber(std::string_view text) {
  const std::optional<double> v = ParseNumber(text);
  // Text that does not parse, or parses to an infinite or NaN value, reads as 0.0.
  return v && std::isfinite(*v) ? *v : 0.0;
}

int ReadWholeNumber(std::string_view text) {
  // Rounds half to even before clamping to the int range: "2.5" gives 2, "3.5" gives 4, and "1e12"
  // gives INT_MAX.
  const double v = RoundHalfEven(ReadNumber(text));
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Any number other than zero is true, including "-1" and "0.5"; "0" and text that does not parse
// are false.
bool ReadFlag(std::string_view text) { return ReadNumber(text) != 0.0; }

std::string FlagText(bool on) { return on ? "1" : "0"; }

// For a known positive row count, size bands fix the interval: 3000 rows give 100, 600 give 50, 51
// give 10, and 1 to 50 give 1. A count of zero or less uses the configured setting instead.
int StatusFrequency(long long rows) {
  if (rows > 2500) return 100;
  if (rows > 500) return 50;
  if (rows > 50) return 10;
  if (rows > 0) return 1;
  Stores& s = TheStores();
  {
    // The lock is released before the setting is read, because reading goes through UserStore,
    // which locks the same std::mutex; holding it would deadlock.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.statusFrequency > 0) return s.statusFrequency;
  }
  // Callers divide by the interval, so a stored 0 or a word must not get through.
  int v = StatusFrequencySetting();
  if (v < 1) v = kDefaultStatusFrequency;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.statusFrequency = v;
  return v;
}

bool Logging() { return FlagSetting("Logging", false); }
bool CommentLogging() { return FlagSetting("CommentLogging", false); }
bool TagEntireRow() { return FlagSetting("TagEntireRow", false); }
bool WarnOnRevert() { return FlagSetting("WarnOnRevert", true); }
bool DoubleClickSorts() { return FlagSetting("DoubleClickSorts", true); }
bool DoubleClickTags() { return FlagSetting("DoubleClickTags", false); }
bool DisableAccelerator() { return FlagSetting("DisableAccelerator", false); }
bool ExtendedMenus() { return FlagSetting("ExtendedMenus", true); }
bool Toolbar() { return FlagSetting("Toolbar", false); }
int ToolbarAlignment() { return WholeSetting("ToolbarAlignment", 0); }

// Any alignment outside 1..4, including 0 and text that does not parse, gives the top position 1.
int ToolbarPosition() {
  switch (ToolbarAlignment()) {
    case 1: return 3;  // bottom
    case 2: return 0;  // left
    case 3: return 2;  // right
    case 4: return 4;  // floating
    default: return 1; // top
  }
}

std::string AnchorMenu() { return Setting("AnchorMenu", "Worksheet Menu Bar,&Window"); }
int AnchorMenuIndex() { return WholeSetting("AnchorMenuIndex", 7); }
bool BindMenu() { return FlagSetting("BindMenu", false); }
// Unlike the flags, only a stored value equal to 1 is on, so "2" reads false here.
bool IndexExtra() { return ReadNumber(Setting("IndexExtra", "1")) == 1.0; }
std::string Language() { return GetSettingWithMachineDefault(kSettings, "Language", "EN"); }
bool AlwaysOnTop() { return ReadNumber(GetSettingWithMachineDefault(kSettings, "AlwaysOnTop", "0")) == 1.0; }
std::string DateFormat() { return Setting("DateFormat", ""); }
int TemplatesLoaded() { return WholeSetting("TemplatesLoaded", 0); }
int StatusFrequencySetting() { return WholeSetting("StatusFrequency", kDefaultStatusFrequency); }
int TaggedInteriorColorIndex() { return WholeSetting("TaggedInteriorColorIndex", 37); }
int UnTaggedInteriorColorIndex() { return WholeSetting("UnTaggedInteriorColorIndex", 2); }
int TaggedFontColorIndex() { return WholeSetting("TaggedFontColorIndex", 1); }
int UnTaggedFontColorIndex() { return WholeSetting("UnTaggedFontColorIndex", 1); }
int TaggedFontWeight() { return WholeSetting("TaggedFontWeight", 1); }
int UnTaggedFontWeight() { return WholeSetting("UnTaggedFontWeight", 0); }
std::string TagColumnName() { return Setting("TagColumnName", "Tags"); }
std::string ScriptMemoryLimit() { return GetSettingWithMachineDefault(kSettings, "ScriptMemoryLimit", "1024"); }
std::string TagColumnIndicator() { return Setting("TagColumnIndicator", "+"); }
std::string TagColumnFontFace() { return Setting("TagColumnFontFace", "Arial"); }
double TagColumnFontSize() { return ReadNumber(Setting("TagColumnFontSize", "10")); }
bool TagColumnFontBold() { return FlagSetting("TagColumnFontBold", true); }
bool TagColumnFontItalic() { return FlagSetting("TagColumnFontItalic", false); }
bool TagColumnFontUnderline() { return FlagSetting("TagColumnFontUnderline", false); }
bool AutoUpdate() { return FlagSetting("AutoUpdate", false); }
std::string UpdateAddress() { return GetSettingWithMachineDefault(kSettings, "UpdateAddress", ""); }

// An absent key gives "0", which parses, so the result is 0. Only stored text that fails to parse
// or is not finite falls back to today's serial.
double LastAutoUpdate() {
  const std::string v = Setting("LastAutoUpdate", "0");
  const std::optional<double> n = ParseNumber(v);
  return n && std::isfinite(*n) ? *n : TodaySerial();
}

std::string Installed() { return Setting("Installed", ""); }
bool SelectionNavigator() { return ToolWindowSetting("SelectionNavigator"); }
bool WorkbookNavigator() { return ToolWindowSetting("WorkbookNavigator"); }
bool Shortcuts() { return ToolWindowSetting("Shortcuts"); }
bool WorkbookHistory() { return ToolWindowSetting("WorkbookHistory"); }

// Writes the word form that ToolWindowSetting reads, not the "1" or "0" used by flags.
bool SaveToolWindowOpen(std::string_view key, bool open) {
  return SaveUserSetting(kSettings, key, open ? "True" : "False");
}

bool ShortcutsAlwaysOnTop() { return FlagSetting("ShortcutsAlwaysOnTop", true); }
bool ShortcutsAutoShrink() { return FlagSetting("ShortcutsAutoShrink", false); }
// The default is the home folder as found at the time of each call.
std::string LastFolderListPath() { return Setting("LastFolderListPath", HomeFolder()); }
std::string LastFolderListMask() { return Setting("LastFolderListMask", "*.*"); }
bool LastFolderListFoldersOnly() { return FlagSetting("LastFolderListFoldersOnly", false); }
bool LastFolderListIncludeSubFolders() { return FlagSetting("LastFolderListIncludeSubFolders", false); }
bool LastFolderListAppendOutputToSheet() { return FlagSetting("LastFolderListAppendOutputToSheet", false); }
bool LastFolderListTabular() { return FlagSetting("LastFolderListTabular", false); }
std::string Affid() { return GetSettingWithMachineDefault(kSettings, "affid", ""); }

// Read from its own "WorkbookHistory" section under key "max". A negative stored value is raised
// to 0, and text reads as 0.
int WorkbookHistoryMax() {
  const int v = ReadWholeNumber(GetUserSetting("WorkbookHistory", "max", "256"));
  return v < 0 ? 0 : v;
}

}  // namespace tf::modPerUser

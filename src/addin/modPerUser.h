#pragma once
// The preferences: per-user settings with a machine-wide fallback, and one getter per key of
// section "Settings" that converts the stored text to its type.
//
// Files (see ProgramFolders.h for the folders of the program itself):
//  per user       TALLYFRAME_CONFIG when set, else $XDG_CONFIG_HOME/tallyframe/preferences.ini
//                 (~/.config/tallyframe/preferences.ini when XDG_CONFIG_HOME is not set)
//  machine-wide   TALLYFRAME_MACHINE_CONFIG when set, else tallyframe/preferences.ini in the
//                 first folder of XDG_CONFIG_DIRS that holds one, else in the first folder of
//                 XDG_CONFIG_DIRS (default /etc/xdg). The machine-wide "registry key" of each
//                 section is the section of the same name in that file.
//
// Values are text. Numbers are read leniently (text that is not a number reads as 0); flags are
// numbers, on when not 0; the four tool-window keys hold the texts "True" and "False".

#include <functional>
#include <string>
#include <string_view>

#include "addin/PreferencesDocument.h"

namespace tf {
class PreferencesStore;
}

namespace tf::modPerUser {

// The default a store lookup is made with to tell a missing key from an empty one.
inline constexpr std::string_view kMissing = "***MISSING***";

std::string GetUserSetting(std::string_view section, std::string_view key, std::string_view defaultValue);
// The user's value; when the user has none, the machine-wide value; when that is missing too,
// the default.
std::string GetSettingWithMachineDefault(std::string_view section, std::string_view key, std::string_view defaultValue);
// False when the value could not be stored (the reason is in the trace log).
bool SaveUserSetting(std::string_view section, std::string_view key, std::string_view value);
// Failure (no rights to the machine-wide file) is reported by the result only.
bool SaveMachineSetting(std::string_view section, std::string_view key, std::string_view value);
bool DeleteUserSetting(std::string_view section, std::string_view key);
bool DeleteUserSection(std::string_view section);
// Rewrites the user's store in one atomic step (for example a whole section).
bool UpdateUserSettings(const std::function<void(PreferencesDocument&)>& change);

// The stores themselves, and a way to point them elsewhere (tests, a portable set-up). Pointing
// them elsewhere also forgets the remembered StatusFrequency.
PreferencesStore& UserStore();
PreferencesStore& MachineStore();
void UseStoreFiles(const std::string& userFile, const std::string& machineFile);
std::string DefaultUserStoreFile();
std::string DefaultMachineStoreFile();

// Lenient conversions used by the getters, for the sections other parts own.
double ReadNumber(std::string_view text);        // not a number -> 0
int ReadWholeNumber(std::string_view text);      // rounded half to even, clamped to int
bool ReadFlag(std::string_view text);            // a number that is not 0
std::string FlagText(bool on);                   // "1" / "0"

// Progress-update interval for a known number of rows: 1 up to 50 rows, 10 up to 500, 50 up to
// 2500, 100 above. With rows 0 (or less) the stored "StatusFrequency" (default 50), read once
// and kept for the rest of the run; a stored value below 1 gives the default.
int StatusFrequency(long long rows = 0);

// Section "Settings", one getter per key.
bool Logging();
bool CommentLogging();
bool TagEntireRow();
bool WarnOnRevert();
bool DoubleClickSorts();
bool DoubleClickTags();
bool DisableAccelerator();
bool ExtendedMenus();
bool Toolbar();
int ToolbarAlignment();  // as stored: 0 top, 1 bottom, 2 left, 3 right, 4 floating
int ToolbarPosition();   // the host bar position for it: 1, 3, 0, 2, 4
std::string AnchorMenu();
int AnchorMenuIndex();
bool BindMenu();
bool IndexExtra();  // on only when the stored value is 1
std::string Language();  // machine default allowed
bool AlwaysOnTop();      // on only when the value is 1; machine default allowed
std::string DateFormat();
int TemplatesLoaded();
int StatusFrequencySetting();
int TaggedInteriorColorIndex();
int UnTaggedInteriorColorIndex();
int TaggedFontColorIndex();
int UnTaggedFontColorIndex();
int TaggedFontWeight();
int UnTaggedFontWeight();
std::string TagColumnName();
std::string TagColumnIndicator();
std::string TagColumnFontFace();
double TagColumnFontSize();
bool TagColumnFontBold();
bool TagColumnFontItalic();
bool TagColumnFontUnderline();
bool AutoUpdate();
// Where the update check reads the latest version; empty when none is set.
std::string UpdateAddress();
// Megabytes the texts and arrays of one script may hold, as stored (default "1024"); machine
// default allowed.
std::string ScriptMemoryLimit();
double LastAutoUpdate();  // day number; text that is not a number counts as today
std::string Installed();
// Tool windows open at the last shutdown: the stored text is exactly "True".
bool SelectionNavigator();
bool WorkbookNavigator();
bool Shortcuts();
bool WorkbookHistory();
bool SaveToolWindowOpen(std::string_view key, bool open);  // stores "True" / "False"
bool ShortcutsAlwaysOnTop();
bool ShortcutsAutoShrink();
std::string LastFolderListPath();  // default: the user's home folder
std::string LastFolderListMask();
bool LastFolderListFoldersOnly();
bool LastFolderListIncludeSubFolders();
bool LastFolderListAppendOutputToSheet();
bool LastFolderListTabular();
std::string Affid();  // machine default allowed

// Section "WorkbookHistory": the number of entries kept (default 256, never below 0).
int WorkbookHistoryMax();

}  // namespace tf::modPerUser

#pragma once
// Where macros and saved settings live, and the file operations the macro and settings dialogs
// perform on them. A macro is the file "<name>.tallyframe": the user's in the data folder,
// built-in ones in the program folder (a user macro of the same name comes first). Saved
// settings are "<data folder>/Settings/<command key>/<description>.tallyframe".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

inline constexpr const char* kMacroExtension = ".tallyframe";

// The name rule of macro names and settings descriptions: letters A-Z and a-z, digits, blanks,
// "(", ")", "=", "+", "_" and the accented and other non-ASCII letters (code points from 160 on,
// except 255). Nothing that could make a name a path ("/", ".", "\") passes. Empty fails.
bool IsValidMacroName(std::string_view name);

// "<data folder>/<name>.tallyframe" when it exists, else "<program folder>/<name>.tallyframe"
// when that exists, else "". A name that fails the name rule has no file.
std::string MacroPath(std::string_view name);
// The macro's file is in the program folder and not in the data folder.
bool IsBuiltIn(std::string_view name);
// Where a user macro of that name is (or would be) kept.
std::string UserMacroPath(std::string_view name);

struct MacroEntry {
  std::string name;
  bool builtIn = false;
};
// The user's macros (the data folder's *.tallyframe files) in alphabetical order, then the
// built-in macros no user macro hides. Folders that cannot be read list nothing.
std::vector<MacroEntry> ListMacros();
// The names of the *.tallyframe files of a folder, in alphabetical order (no extension).
std::vector<std::string> ListScriptFiles(const std::string& folder);

// The script text of a file, each line ended by CR LF. With a section name, only the text from
// the line after the one holding "<section>" up to "</section>" (nothing without the opening
// tag). Files in UTF-8 (with or without a byte-order mark), UTF-16 with a mark and the
// Windows-1252 code page are read; an unreadable file gives "".
std::string ReadScriptFile(const std::string& path, std::string_view section);
// The same for text already read (the decoding and the section).
std::string ScriptFileText(const std::string& raw, std::string_view section);

// Why a name cannot become a new user macro: the name rule ("The name may not contain special
// characters like . / ? *") or an existing macro ("That macro already exists"); nothing when
// it can.
std::optional<std::string> NewMacroNameProblem(std::string_view name);
// Creates the empty file of a new user macro (the data folder too when missing). False with
// the message to show when it cannot.
bool CreateMacroFile(std::string_view name, std::string& message);

// Settings files of a command: "<data folder>/Settings/<command key>".
std::string SettingsFolder(std::string_view commandKey);
std::string SettingsPath(std::string_view commandKey, std::string_view description);

// Creates a folder and its parents; false when it does not exist afterwards.
bool MakeFolders(const std::string& folder);

}  // namespace tf

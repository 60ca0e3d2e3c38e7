#pragma once
// The process's one language object and the message lookup every part uses:
//   Msg(2565, "There are no worksheets open")
// gives the English default while the language is English (or before the language has been
// loaded), the translation otherwise, and the default again when there is no translation.

#include <string>
#include <string_view>

namespace tf {

class clsLanguage;

// Message numbers the program adds to those of its commands (below 1700).
inline constexpr int kMsgBoxTitleMessage = 1000;  // "Tallyframe For Excel"

clsLanguage& TheLanguage();
std::string Msg(int number, std::string_view defaultText);

// "tally-language.db" in the program folder.
std::string LanguageDatabasePath();

// Start-up: reads the preference "Language" (machine default allowed, default "EN"), opens the
// language database and records in the program-wide state the language, its suffix, the
// localised message-box title and the help file. False when the database could not be opened:
// the caller shows "Error loading language database" (TheLanguage().LastError()); the
// program then runs in English.
bool StartLanguage();

}  // namespace tf

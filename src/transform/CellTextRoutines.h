#pragma once
// The per-cell texts of the clean-up commands, each a routine with modes as the dispatcher
// numbers them:
//   blanks      0 "Ltrim" leading blanks off; 1 "Trim" and 2 "Alltrim" leading and trailing
//               blanks off; 3 "RemoveSpaces" every blank off; 4 "ReplaceMultipleSpaces" runs of
//               blanks down to one
//   case        0 "LowerCase", 1 "UpperCase", 2 "ProperCase" (each piece between single blanks
//               gets an upper-case first character and a lower-case rest; inner runs of blanks
//               stay, the ends are trimmed). Letters of every script, through the shared text core.
//   characters  1 "RemoveNonAlphabetic" keeps A-Z and a-z, 2 "RemoveNonNumeric" keeps 0-9,
//               3 "RemoveNonAlphaNumeric" keeps both: ASCII only, so accented letters go
//   printable   "RemoveNonPrintingChars" keeps the bytes 32 to 126: tabs, line breaks and every
//               character beyond ASCII go
// A blank is the space character.

#include <string>
#include <string_view>

namespace tf {

std::string BlanksRoutine(std::string_view text, int mode);
std::string CaseRoutine(std::string_view text, int mode);
std::string CharactersRoutine(std::string_view text, int mode);
std::string PrintableRoutine(std::string_view text);

// The routines done in the text's own buffer (a command over a million cells then allocates
// nothing per cell): true when the text changed.
bool BlanksInPlace(std::string& text, int mode);
bool CharactersInPlace(std::string& text, int mode);
// The case routines: an ASCII text in its own buffer, any other through CaseRoutine.
bool CaseInPlace(std::string& text, int mode);
bool PrintableInPlace(std::string& text);

// The case and characters routines from one text into another buffer (the caller's, which keeps
// its capacity), in one pass where the text is ASCII: true when `out` differs from `text`.
bool CaseInto(std::string_view text, std::string& out, int mode);
bool CharactersInto(std::string_view text, std::string& out, int mode);

}  // namespace tf

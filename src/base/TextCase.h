#pragma once
// Letter case, for cells, formulas, scripts and commands alike: ICU's case mappings of the
// whole of Unicode, applied one character to one character as the spreadsheet and the script
// language do, so a text keeps its length in characters ("ß" stays "ß" in upper case, "İ"
// lowers to "i"; Greek final sigma upper-cases to "Σ" and lowers back to "σ").
//
// Case-insensitive work uses one folding: a character's lower case of its upper case. It puts
// together the forms the host treats as one letter: "ς", "Σ" and "σ"; "ſ", "S" and "s"; "ı", "I"
// and "i"; the three forms of "ǆ"; "K" and the Kelvin sign. Texts are decoded by the rule in
// base/Utf8.h (an invalid byte reads as U+FFFD). Pure ASCII texts take a byte loop that gives
// the same answer as the full path.

#include <string>
#include <string_view>

namespace tf {

char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);
char32_t TitleChar(char32_t c);
char32_t FoldChar(char32_t c);

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
std::string FoldCase(std::string_view text);
// The spreadsheet's PROPER: a letter that follows anything but a letter takes its title case,
// every other letter its lower case ("o'neil-smith 2nd" gives "O'Neil-Smith 2Nd"). Combining
// marks belong to the letter before them.
std::string ToProper(std::string_view text);

// The same on the script engine's UTF-16. A character outside the Basic Multilingual Plane
// maps as one character; the length in code units never changes.
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);
std::u16string FoldCase(std::u16string_view text);

}  // namespace tf

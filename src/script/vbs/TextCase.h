#pragma once
// Character rules of the language's text functions: upper and lower case for the Latin, Greek and
// Cyrillic letters, case-insensitive comparison, and the Windows-1252 code page that Chr and Asc
// use for codes 128-255.

#include <string>
#include <string_view>

namespace tf::vbs {

char16_t LowerChar(char16_t c);
char16_t UpperChar(char16_t c);
std::u16string LowerText(std::u16string_view text);
std::u16string UpperText(std::u16string_view text);

// -1, 0 or 1: binary compares code units, text compare ignores case first.
int CompareText(std::u16string_view a, std::u16string_view b, bool ignoreCase);

// Chr: the character of a code 0-255 in Windows-1252. Asc: the code of a character, 63 ("?")
// when the code page has none.
char16_t CharFromAnsi(int code);
int AnsiFromChar(char16_t c);

}  // namespace tf::vbs

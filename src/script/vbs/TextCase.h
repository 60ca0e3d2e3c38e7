#pragma once
// The language's two compare modes and its code page, on the shared text core (base/TextCase.h,
// base/TextOrder.h, base/TextDecoding.h): binary compares code units; text compare is the
// case-insensitive, language-aware order that cells, formulas and sorts use. Chr and Asc use
// Windows-1252 for codes 128-255.

#include <string>
#include <string_view>

namespace tf::vbs {

// -1, 0 or 1.
int CompareText(std::u16string_view a, std::u16string_view b, bool ignoreCase);
// The index of the first (or, from the end, the last starting at or before lastStart)
// occurrence of a non-empty needle, or npos; text compare matches the folded texts, whose
// positions are the texts' own.
std::size_t FindText(std::u16string_view hay, std::u16string_view needle, std::size_t from, bool ignoreCase);
std::size_t FindTextRev(std::u16string_view hay, std::u16string_view needle, std::size_t lastStart, bool ignoreCase);

// Chr: the character of a code 0-255 in Windows-1252. Asc: the code of a character, 63 ("?")
// when the code page has none.
char16_t CharFromAnsi(int code);
int AnsiFromChar(char16_t c);

}  // namespace tf::vbs

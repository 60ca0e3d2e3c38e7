#pragma once
// The order of texts without regard to case: the one comparison behind the host's sort, the
// commands' value comparison, the formula operators, lookups and criteria, and the script
// language's text compare mode.
//
// Texts are case-folded (base/TextCase.h) and then ordered by ICU's collation of the CLDR root
// locale at secondary strength: letters order by their base letter first and their accents
// second ("é" < "f", "äpfel" < "apple" < "banana"), punctuation and blanks before digits,
// digits before letters, whatever the machine's locale. Texts the collation cannot tell apart
// (control characters it ignores, canonically equivalent spellings) are then ordered by the
// code points of their folded forms. So two texts compare equal exactly when their folded
// forms are the same: for ASCII that is "equal but for the case of A-Z", as before.

#include <string>
#include <string_view>

namespace tf {

// -1, 0, 1.
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
// CompareNoCase(a, b) == 0, without the collation.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// -1, 0, 1 comparing the upper-case forms code point by code point: the order of texts that
// were normalised with ToUpper, without building them.
int CompareUpperCase(std::string_view a, std::string_view b);

// Sort keys: byte strings whose order (as unsigned bytes, std::string's compare) is
// CompareNoCase's order, so a sort compares each text's key instead of collating the texts
// again and again. OrderKey works for every text. AsciiOrderKey is cheaper but only for pure
// ASCII texts, and its keys compare only with each other.
void AppendOrderKey(std::string& out, std::string_view text);
void AppendAsciiOrderKey(std::string& out, std::string_view asciiText);

}  // namespace tf

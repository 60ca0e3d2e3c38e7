#pragma once
// Pattern matching on texts of code points: the spreadsheet's wildcards (COUNTIF, MATCH,
// SEARCH) and VB's Like operator (the tfLike worksheet function), and the phonetic code of
// tfSoundEx. The formula engine and scripts share them. Letter case is the caller's business
// for the matching: fold both sides first for a match that ignores it.

#include <string>
#include <string_view>

namespace tf {

// "*" any run of characters, "?" one character, "~" before one of "*?~" takes it literally.
// The whole text must match the whole pattern.
bool WildcardMatch(std::u32string_view pattern, std::u32string_view text);
// True when a pattern holds "*", "?" or "~", so that a plain comparison would differ.
bool HasWildcards(std::u32string_view pattern);

enum class LikeResult { Match, NoMatch, BadPattern };

// VB's Like: "?" one character, "*" any run, "#" one digit 0-9, "[list]" one character of
// the list (with ranges "a-z"), "[!list]" one character not in it; "[*]" takes "*" literally.
// Characters compare by code. BadPattern for a "[" without "]" or a descending range.
LikeResult LikeMatch(std::u32string_view text, std::u32string_view pattern);

// The four-character phonetic code ("Robert" -> "R163"): letters are coded by sound, repeats
// and vowels dropped, the first letter kept. Empty when the text holds no letter A-Z.
std::string SoundEx(std::string_view text);

}  // namespace tf

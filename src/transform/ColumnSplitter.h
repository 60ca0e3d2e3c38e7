#pragma once
// The values Split Column derives from one cell: the leftmost, rightmost or middle characters
// of a text or number (characters, not bytes), the year, month, day or weekday (Sunday 1) of a
// date, or the words of a text. Words: occurrences of the alternate delimiter first become the
// delimiter; the text is then cut at the delimiter, found without regard to case, into at most
// the maximum number of words, the last keeping the rest of the text. With the blank as
// delimiter a run of blanks cuts once and blanks at the ends are dropped, so two words with two
// blanks between them are still two words.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Variant.h"

namespace tf {

enum class SplitPart { Left, Right, Middle, Year, Month, Day, DayOfWeek, Words };

struct SplitOption {
  SplitPart part = SplitPart::Left;
  std::string name;       // the new column's name (the prefix of the word columns)
  int count = 1;          // characters of Left, Right, Middle
  int start = 1;          // Middle's first character, 1 = leftmost
  int maxWords = 2;       // Words
  std::string delimiter = " ";
  std::string alternate;  // empty: none
};

// True when the option applies to a column of the type code (1 text, 2 number, 3 date).
bool SplitApplies(SplitPart part, int typeCode);

// Columns the option adds: the maximum number of words for Words, else 1.
int SplitWidth(const SplitOption& option);

// The option's values for one cell, SplitWidth of them (empty where there is nothing). Date
// parts read a date, its serial number or a text that reads as a date; other cells give nothing.
std::vector<Variant> SplitCell(const Variant& value, const SplitOption& option);

// The words of a text (see above).
std::vector<std::string> SplitWords(std::string_view text, std::string_view delimiter, std::string_view alternate,
                                    int maxWords);

// The new column's header: the name, and for word column i (1-based) the prefix and i.
std::string SplitColumnName(const SplitOption& option, int i);

}  // namespace tf

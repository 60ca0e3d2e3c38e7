/*
 * Derives the values Split Column takes from a cell. SplitCell sizes its result by SplitWidth and
 * then fills it in one of three ways: characters of the cell's display text, the words SplitWords
 * cuts out, or a date part of the serial DateOf reads. Word cutting relies on FindNoCase and
 * ReplaceNoCase, which compare ASCII letters without case and all other bytes exactly.
 */
#include "transform/ColumnSplitter.h"

#include <algorithm>
#include <optional>

#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Text.h"

namespace tf {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first occurrence of `what` at or after `from`, ASCII letters compared without regard to
// case (bytes of other characters exactly, so a match never splits a character).
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
  if (what.empty() || text.size() < what.size()) return std::string_view::npos;
  // A byte-by-byte scan; a match must lie wholly inside the text.
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < what.size() && AsciiLower(text[i + k]) == AsciiLower(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t hit = FindNoCase(text, what, at);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(at, hit - at));
    out.append(with);
    // Searching resumes after the replaced span, so replacements never overlap or rescan the
    // inserted text.
    at = hit + what.size();
  }
  out.append(text.substr(at));
  return out;
}

std::optional<double> DateOf(const Variant& v) {
  // Dates, doubles and currency already are serial numbers; a blank text gives nothing rather than
  // a failed parse.
  if (v.IsDate() || v.IsDouble() || v.IsCurrency()) return v.Number();
  if (v.IsString() && !Trim(v.Text()).empty()) return ToDateSerial(v);
  return std::nullopt;
}

}  // namespace

bool SplitApplies(SplitPart part, int typeCode) {
  switch (part) {
    case SplitPart::Left:
    case SplitPart::Right:
    // Character parts suit text and number columns, words only text, and every date part only date
    // columns.
    case SplitPart::Middle: return typeCode == 1 || typeCode == 2;
    case SplitPart::Words: return typeCode == 1;
    default: return typeCode == 3;
  }
}

int SplitWidth(const SplitOption& option) { return option.part == SplitPart::Words ? option.maxWords : 1; }

std::vector<std::string> SplitWords(std::string_view text, std::string_view delimiter, std::string_view alternate,
                                    int maxWords) {
  std::string t = alternate.empty() ? std::string(text) : ReplaceNoCase(text, alternate, delimiter);
  std::vector<std::string> words;
  // A maximum below 1 gives no words at all, not even the whole text.
  if (maxWords < 1) return words;
  const bool blank = delimiter == " ";
  std::string_view rest = t;
  if (blank) rest = TrimView(rest);
  if (rest.empty()) return words;
  // At most maxWords - 1 cuts: with "a b c" and a maximum of 2 the words are "a" and "b c".
  while (static_cast<int>(words.size()) < maxWords - 1) {
    const std::size_t hit = FindNoCase(rest, delimiter, 0);
    if (hit == std::string_view::npos) break;
    words.emplace_back(rest.substr(0, hit));
    rest = rest.substr(hit + delimiter.size());
    // Blanks after each cut are dropped, so "a  b" still gives "a" and "b".
    if (blank) rest = TrimView(rest);
  }
  words.emplace_back(rest);
  return words;
}

std::vector<Variant> SplitCell(const Variant& value, const SplitOption& option) {
  std::vector<Variant> out(static_cast<std::size_t>(SplitWidth(option)));
  switch (option.part) {
    case SplitPart::Left:
    case SplitPart::Right:
    case SplitPart::Middle:
    case SplitPart::Words: {
      if (value.IsEmpty() || value.IsError()) return out;
      const std::string text = DisplayText(value);
      if (option.part == SplitPart::Words) {
        const std::vector<std::string> words = SplitWords(text, option.delimiter, option.alternate, option.maxWords);
        for (std::size_t i = 0; i < words.size() && i < out.size(); ++i) {
          // An empty word stays an empty cell: "a,,b" cut at "," leaves the middle value empty.
          if (!words[i].empty()) out[i] = Variant(words[i]);
        }
        return out;
      }
      // A negative count takes no characters, and a start below 1 counts from the first character.
      const std::size_t n = static_cast<std::size_t>(std::max(option.count, 0));
      std::string part = option.part == SplitPart::Left    ? LeftChars(text, n)
                         : option.part == SplitPart::Right ? RightChars(text, n)
                                                           : MidChars(text, static_cast<std::size_t>(std::max(option.start, 1)), n);
      if (!part.empty()) out[0] = Variant(std::move(part));
      return out;
    }
    default: {
      const std::optional<double> serial = DateOf(value);
      // A negative serial, like a cell that reads as no date, gives an empty value.
      if (!serial || *serial < 0) return out;
      const int n = option.part == SplitPart::Year    ? Year(*serial)
                    : option.part == SplitPart::Month ? Month(*serial)
                    : option.part == SplitPart::Day   ? Day(*serial)
                                                      : Weekday(*serial);
      out[0] = Variant(n);
      return out;
    }
  }
}

std::string SplitColumnName(const SplitOption& option, int i) {
  return option.part == SplitPart::Words ? option.name + std::to_string(i) : option.name;
}

}  // namespace tf

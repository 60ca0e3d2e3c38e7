/*
 * Turns a header text into an identifier-like name. Comparison signs and "%" are first replaced
 * with words; the UTF-8 text is then decoded character by character, keeping only ASCII letters,
 * digits, "_" and characters beyond ASCII that are not spaces.
 */
#include "table/ColumnNames.h"

#include "base/Address.h"
#include "base/Text.h"
#include "base/Utf8.h"

namespace tf {

namespace {

bool IsAsciiNameChar(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Spaces outside ASCII that would make a name unreadable where it is used as an identifier.
bool IsWideSpace(char32_t c) {
  return c == 0x00A0 || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

}  // namespace

std::string CleanColumnName(std::string_view header) {
  // The order matters: ">=" and "<=" before "=", "<" and ">".
  std::string text = ReplaceAll(header, "%", "Pct");
  // Had "=" gone first, "Qty>=10" would become "Qty>Eq10" and then "QtyGreaterEq10" instead of
  // "QtyGEq10".
  text = ReplaceAll(text, ">=", "GEq");
  text = ReplaceAll(text, "<=", "LEq");
  text = ReplaceAll(text, "=", "Eq");
  text = ReplaceAll(text, "<", "Less");
  text = ReplaceAll(text, ">", "Greater");

  std::string name;
  // One extra byte for a possible leading "_".
  name.reserve(text.size() + 1);
  std::size_t offset = 0;
  bool first = true;
  while (offset < text.size()) {
    const char32_t c = DecodeChar(text, offset);
    if (first) {
      first = false;
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      // The prefix depends on the first character alone, before anything is dropped: " Amount"
      // gets "_" even though its space is then removed.
      if (!letter && c != '_' && c < 128) name += '_';
    }
    if (c < 128) {
      if (IsAsciiNameChar(c)) name += static_cast<char>(c);
    } else if (!IsWideSpace(c)) {
      AppendChar(name, c);
    }
  }
  return name;
}

std::string DefaultColumnName(std::int32_t column) { return "Column" + ColumnLetters(column); }

}  // namespace tf

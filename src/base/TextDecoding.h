#pragma once
// Texts that arrive in other encodings: text files (data files, scripts) and the Windows-1252
// code page that spreadsheet programs write for "CSV" on Western systems and that the script
// language's Chr and Asc use for codes 128-255.

#include <string>
#include <string_view>

namespace tf {

// Windows-1252 byte to character; the five bytes the code page leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) keep their Latin-1 code points, so every byte has a character.
char32_t Windows1252ToChar(unsigned char byte);
// Character to Windows-1252 byte, or -1 when the code page has none.
int CharToWindows1252(char32_t c);

// The text of a file as UTF-8: UTF-8 with or without a byte-order mark (after a mark, invalid
// bytes are read by the rule of base/Utf8.h), UTF-16 with a mark or recognised by its zero
// bytes (an unpaired surrogate reads as U+FFFD), and otherwise Windows-1252. `encoding`
// receives what was found: "UTF-8", "UTF-16LE", "UTF-16BE" or "Windows-1252".
std::string DecodeTextFile(std::string_view bytes, std::string& encoding);

}  // namespace tf

#pragma once
// The encodings text files come in: UTF-8 with or without a byte-order mark, UTF-16 (with a
// mark, or recognised by its zero bytes), and otherwise the single-byte Windows-1252 (a
// superset of ISO-8859-1 in its printable range), which is what spreadsheet programs write
// for "CSV" on Western systems.

#include <string>
#include <string_view>

namespace tf::embedded::io {

bool IsValidUtf8(std::string_view bytes);
// The text as UTF-8; `encoding` receives the name of what was found ("UTF-8", "UTF-16LE",
// "UTF-16BE", "Windows-1252").
std::string DecodeText(std::string_view bytes, std::string& encoding);

}  // namespace tf::embedded::io

#pragma once
// Texts to and from the driver manager's wide characters. unixODBC's SQLWCHAR is two bytes, so
// the wide calls take UTF-16; the program keeps UTF-8. Invalid input becomes U+FFFD rather than
// being dropped, so a name never silently loses characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace tf::odbc {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(const char16_t* text, std::size_t length);
inline std::string ToUtf8(const std::u16string& text) { return ToUtf8(text.data(), text.size()); }

}  // namespace tf::odbc

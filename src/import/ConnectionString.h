#pragma once
// ODBC connection strings ("DSN=sales;UID=ann;PWD={se;cret}"): masking their secrets before
// they reach the log or a message, and adding values so that a value can never add keys of its
// own (a file path or a password holding ";" or "}" is put between braces, "}" doubled).

#include <string>
#include <string_view>
#include <vector>

namespace tf::odbc {

struct ConnectionAttribute {
  std::string key;    // as written
  std::string value;  // braces removed, "}}" read as "}"
};

// The key=value pairs in order; a part without "=" is kept as a key with an empty value.
std::vector<ConnectionAttribute> ParseConnectionString(std::string_view text);

// True for the keys that carry a secret: PWD, PASSWORD and any key containing either.
bool IsSecretKey(std::string_view key);

// The text with the value of every secret key replaced by "********".
std::string MaskSecrets(std::string_view text);

// True when the string sets a secret key to something.
bool HasPassword(std::string_view text);

// One "KEY=value;" part: the value between braces when it holds ; { } = or starts or ends with
// a blank, with every "}" doubled.
std::string ConnectionPart(std::string_view key, std::string_view value);

// The string without its secret keys (what may be remembered in the preferences).
std::string WithoutSecrets(std::string_view text);

// The string with PWD set (any earlier secret key removed).
std::string WithPassword(std::string_view text, std::string_view password);

}  // namespace tf::odbc

/*
 * Splits ODBC connection strings into key/value pairs and rebuilds them part by part. Masking,
 * removing and adding a password all parse with ParseConnectionString and then write each pair
 * back through ConnectionPart. The rebuilt string is normalised: values are trimmed and braced
 * only where needed. Secret keys are found by a case-insensitive substring test on the key.
 */
#include "import/ConnectionString.h"

namespace tf::odbc {

namespace {
// ASCII-only uppercasing; other bytes pass through unchanged.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Trims only spaces and tabs, not other whitespace.
std::string TrimBlanks(std::string_view s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}
}  // namespace

std::vector<ConnectionAttribute> ParseConnectionString(std::string_view text) {
  std::vector<ConnectionAttribute> out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Whichever of "=" or ";" comes first decides the part: a ";" first, or neither, means a key
    // with no value. An empty part such as the gap in ";;" adds nothing.
    const std::size_t eq = text.find_first_of("=;", i);
    if (eq == std::string_view::npos || text[eq] == ';') {
      const std::size_t end = eq == std::string_view::npos ? text.size() : eq;
      std::string key = TrimBlanks(text.substr(i, end - i));
      if (!key.empty()) out.push_back({std::move(key), std::string()});
      i = end + 1;
      continue;
    }
    ConnectionAttribute a;
    a.key = TrimBlanks(text.substr(i, eq - i));
    std::size_t j = eq + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    // Blanks before "{" are skipped. Inside braces "}}" reads as "}", so "PWD={a}}b}" gives the
    // value "a}b".
    if (j < text.size() && text[j] == '{') {
      // A braced value runs to the first "}" not doubled.
      ++j;
      while (j < text.size()) {
        if (text[j] == '}') {
          if (j + 1 < text.size() && text[j + 1] == '}') {
            a.value += '}';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        a.value += text[j++];
      }
      // Whatever follows the closing brace up to the next ";" is dropped.
      const std::size_t semi = text.find(';', j);
      i = semi == std::string_view::npos ? text.size() : semi + 1;
    } else {
      const std::size_t semi = text.find(';', j);
      const std::size_t end = semi == std::string_view::npos ? text.size() : semi;
      a.value = TrimBlanks(text.substr(j, end - j));
      i = end + 1;
    }
    out.push_back(std::move(a));
  }
  return out;
}

bool IsSecretKey(std::string_view key) {
  const std::string k = Upper(key);
  // Any key containing PWD or PASSWORD in any case counts, so "MyPwd" and "Password2" are secret
  // too.
  return k.find("PWD") != std::string::npos || k.find("PASSWORD") != std::string::npos;
}

std::string MaskSecrets(std::string_view text) {
  std::string out;
  for (const ConnectionAttribute& a : ParseConnectionString(text)) {
    // A secret keeps its key as written but gets eight asterisks. Every other pair is rewritten
    // through ConnectionPart.
    out += IsSecretKey(a.key) ? a.key + "=********;" : ConnectionPart(a.key, a.value);
  }
  // Keep the caller's form: no trailing ";" unless the original had one.
  if (!out.empty() && !text.empty() && text.back() != ';') out.pop_back();
  return out;
}

bool HasPassword(std::string_view text) {
  for (const ConnectionAttribute& a : ParseConnectionString(text)) {
    if (IsSecretKey(a.key) && !a.value.empty()) return true;
  }
  return false;
}

std::string ConnectionPart(std::string_view key, std::string_view value) {
  // "a;b}" becomes "{a;b}}}", so reading it back gives "a;b}" and adds no key.
  const bool brace = value.find_first_of(";{}=") != std::string_view::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  std::string out(key);
  out += '=';
  if (!brace) {
    out += value;
  } else {
    out += '{';
    for (char c : value) {
      out += c;
      if (c == '}') out += '}';
    }
    out += '}';
  }
  out += ';';
  return out;
}

std::string WithoutSecrets(std::string_view text) {
  std::string out;
  for (const ConnectionAttribute& a : ParseConnectionString(text)) {
    if (!IsSecretKey(a.key)) out += ConnectionPart(a.key, a.value);
  }
  return out;
}

std::string WithPassword(std::string_view text, std::string_view password) {
  // PWD is always appended last, after every secret key is removed.
  return WithoutSecrets(text) + ConnectionPart("PWD", password);
}

}  // namespace tf::odbc

#include "script/MacroStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "addin/ProgramState.h"
#include "addin/TextFile.h"
#include "base/Path.h"
#include "base/Text.h"
#include "resources/modLanguage.h"

namespace tf {

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

// The code page older editors wrote macros in: bytes 128-159 are these characters.
constexpr char32_t kWindows1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                           0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

std::string DecodeText(const std::string& raw) {
  if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) return raw.substr(3);
  if (raw.size() >= 2 && (raw.compare(0, 2, "\xFF\xFE") == 0 || raw.compare(0, 2, "\xFE\xFF") == 0)) {
    const bool little = raw[0] == '\xFF';
    std::string out;
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
      const auto a = static_cast<unsigned char>(raw[i]);
      const auto b = static_cast<unsigned char>(raw[i + 1]);
      char32_t unit = little ? (a | (b << 8)) : ((a << 8) | b);
      if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < raw.size()) {
        const auto c = static_cast<unsigned char>(raw[i + 2]);
        const auto d = static_cast<unsigned char>(raw[i + 3]);
        const char32_t low = little ? (c | (d << 8)) : ((c << 8) | d);
        if (low >= 0xDC00 && low < 0xE000) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;  // a lone surrogate
      AppendChar(out, unit);
    }
    return out;
  }
  if (ValidUtf8(raw)) return raw;
  std::string out;
  for (char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    AppendChar(out, c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : static_cast<char32_t>(c));
  }
  return out;
}

}  // namespace

bool IsValidMacroName(std::string_view name) {
  if (name.empty() || !ValidUtf8(name)) return false;
  std::size_t i = 0;
  while (i < name.size()) {
    const char32_t c = DecodeChar(name, i);
    if (c < 0x80) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '(' || c == ')' || c == '=' || c == '+' || c == '_';
      if (!ok) return false;
    } else if (c < 0xA0 || c == 0xFF) {
      return false;  // control characters of the Latin-1 range, and the one code the rule leaves out
    }
  }
  return true;
}

std::string UserMacroPath(std::string_view name) {
  return PathJoin(gState().sDataFolder, std::string(name) + kMacroExtension);
}

std::string MacroPath(std::string_view name) {
  if (!IsValidMacroName(name)) return std::string();
  const std::string user = UserMacroPath(name);
  if (Exists(user)) return user;
  const std::string builtIn = PathJoin(gState().sProgramFolder, std::string(name) + kMacroExtension);
  if (Exists(builtIn)) return builtIn;
  return std::string();
}

bool IsBuiltIn(std::string_view name) {
  if (!IsValidMacroName(name)) return false;
  return !Exists(UserMacroPath(name)) &&
         Exists(PathJoin(gState().sProgramFolder, std::string(name) + kMacroExtension));
}

std::vector<std::string> ListScriptFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.extension() != kMacroExtension) continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const std::string stem = p.stem().string();
    if (IsValidMacroName(stem)) names.push_back(stem);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

std::vector<MacroEntry> ListMacros() {
  std::vector<MacroEntry> out;
  for (std::string& n : ListScriptFiles(gState().sDataFolder)) out.push_back({std::move(n), false});
  const std::size_t users = out.size();
  for (std::string& n : ListScriptFiles(gState().sProgramFolder)) {
    const bool hidden = std::any_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(users),
                                    [&](const MacroEntry& e) { return e.name == n; });
    if (!hidden) out.push_back({std::move(n), true});
  }
  return out;
}

std::string ScriptFileText(const std::string& raw, std::string_view section) {
  const std::string text = DecodeText(raw);
  std::string out;
  bool inside = section.empty();
  const std::string open = "<" + std::string(section) + ">";
  const std::string close = "</" + std::string(section) + ">";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (!inside) {
      inside = line.find(open) != std::string::npos;
      continue;
    }
    if (!section.empty()) {
      const std::size_t at = line.find(close);
      if (at != std::string::npos) {
        out += line.substr(0, at);
        break;
      }
    }
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string ReadScriptFile(const std::string& path, std::string_view section) {
  if (!Exists(path)) return std::string();
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::string();
  return ScriptFileText(raw, section);
}

std::optional<std::string> NewMacroNameProblem(std::string_view name) {
  if (!IsValidMacroName(name)) return Msg(-1, "The name may not contain special characters like . / ? *");
  if (!MacroPath(name).empty()) return Msg(-1, "That macro already exists");
  return std::nullopt;
}

bool CreateMacroFile(std::string_view name, std::string& message) {
  const std::string path = UserMacroPath(name);
  std::string error;
  if (!MakeFolders(gState().sDataFolder) || !ReplaceFileText(path, std::string(), error)) {
    message = Msg(-1, "Unable to create ") + path +
              Msg(-1, ". Please make sure the name specified is correct and you have the appropriate security permissions");
    return false;
  }
  return true;
}

std::string SettingsFolder(std::string_view commandKey) {
  return PathJoin(PathJoin(gState().sDataFolder, "Settings"), commandKey);
}

std::string SettingsPath(std::string_view commandKey, std::string_view description) {
  return PathJoin(SettingsFolder(commandKey), std::string(description) + kMacroExtension);
}

bool MakeFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace tf

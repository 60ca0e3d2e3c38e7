/*
 * Resolves macro names to files, looking in the user's data folder first and then the program
 * folder, both taken from gState(), so a user macro hides a built-in one of the same name. Every
 * name-based lookup first applies the name rule, so a name that fails it never reaches the
 * filesystem. It also lists macros, extracts a script's text (optionally one tagged section),
 * creates empty user macro files and builds the paths of saved settings.
 */
#include "script/MacroStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "addin/ProgramState.h"
#include "addin/TextFile.h"
#include "base/Path.h"
#include "base/Text.h"
#include "base/TextDecoding.h"
#include "base/Utf8.h"
#include "resources/modLanguage.h"

namespace tf {

namespace {

// An empty path is false before the filesystem is asked, and the error_code overload makes a
// filesystem error count as a missing file instead of throwing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Invalid UTF-8 fails before decoding, and then each code point is checked. For example, "Sum (2)"
// passes, "a.b" fails at '.', and "é" (U+00E9, at least 0xA0) passes.
bool IsValidMacroName(std::string_view name) {
  if (name.empty() || !IsValidUtf8(name)) return false;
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

// This does not apply the name rule itself; MacroPath and IsBuiltIn check the name before calling
// it.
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

// A built-in macro that a user file of the same name shadows counts as not built in.
bool IsBuiltIn(std::string_view name) {
  if (!IsValidMacroName(name)) return false;
  return !Exists(UserMacroPath(name)) &&
         Exists(PathJoin(gState().sProgramFolder, std::string(name) + kMacroExtension));
}

// A folder that cannot be opened gives an empty list, and a read error ends the loop with what was
// collected so far. Stems that fail the name rule are skipped, so the list never offers a name
// that MacroPath would refuse.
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
  // Names sort case-insensitively, and ties fall back to byte order so the result is fixed: "ABC"
  // comes before "abc" because 'A' < 'a'.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

// Only the first `users` entries, the user macros, are searched for a clash, so each built-in name
// is compared against user names only, with an exact match.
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

// Without a section, `inside` starts true and every line is copied. With section "s", the lines
// "x<s>y", "a" and "b</s>c" give "a\r\nb": the opening line itself is dropped, and the text before
// the closing tag is kept with no line ending. If there is no closing tag, the text runs to the
// end.
std::string ScriptFileText(const std::string& raw, std::string_view section) {
  std::string encoding;
  const std::string text = DecodeTextFile(raw, encoding);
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
    // Line endings are normalised, so LF and CR LF files both come out with "\r\n" after each
    // copied line.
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
  // The file is read in binary mode so the decoder sees the raw bytes, including any byte-order
  // mark.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::string();
  return ScriptFileText(raw, section);
}

std::optional<std::string> NewMacroNameProblem(std::string_view name) {
  if (!IsValidMacroName(name)) return Msg(-1, "The name may not contain special characters like . / ? *");
  // MacroPath finds built-in macros too, so a built-in macro's name is also refused.
  if (!MacroPath(name).empty()) return Msg(-1, "That macro already exists");
  return std::nullopt;
}

bool CreateMacroFile(std::string_view name, std::string& message) {
  const std::string path = UserMacroPath(name);
  std::string error;
  // Short-circuiting means no write is attempted when the folder cannot be made. Writing empty
  // text produces the empty macro file. The text of `error` is not included in the message.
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

// No name rule is applied here. For example, key "Sort" and description "Mine" give "<data
// folder>/Settings/Sort/Mine.tallyframe".
std::string SettingsPath(std::string_view commandKey, std::string_view description) {
  return PathJoin(SettingsFolder(commandKey), std::string(description) + kMacroExtension);
}

bool MakeFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Success is judged by the folder existing afterwards, so a folder that already existed counts
  // as success.
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace tf

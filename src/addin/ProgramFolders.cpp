/*
 * Works out the program folder, the user's data folder and the temporary folder from the
 * environment, the password database, the user's folder settings file and the paths recorded by
 * the build. ChooseProgramFolder holds the ordering rule and takes all its inputs through
 * ProgramFolderSources, so it can be called with any sources; ResolveProgramFolder fills them from
 * the environment, the running executable and the build. None of these functions fails: each ends
 * in a fixed fallback.
 */
#include "addin/ProgramFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "addin/BuildInfo.h"
#include "base/Path.h"

namespace tf {

namespace {

// An unset variable and an empty one both give an empty string.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  // An empty path or any error counts as not a folder.
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Whether a file lies inside a folder, both taken with their links resolved.
bool IsInside(const std::string& file, const std::string& folder) {
  if (file.empty() || folder.empty()) return false;
  std::error_code ec;
  // weakly_canonical resolves links along the part of the path that exists.
  const std::filesystem::path f = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  const std::filesystem::path d = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  const std::filesystem::path rel = f.lexically_relative(d);
  // For the file /b/t/bin/x and the folder /b/t, rel is bin/x, so true; the folder itself gives
  // "." and a file outside gives a path starting with "..", both false.
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

// XDG_DOCUMENTS_DIR as ~/.config/user-dirs.dirs writes it: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string DocumentsFromUserDirs(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = PathJoin(home, ".config");
  std::ifstream in(PathJoin(config, "user-dirs.dirs"));
  std::string line;
  while (std::getline(in, line)) {
    const std::string prefix = "XDG_DOCUMENTS_DIR=";
    // The first XDG_DOCUMENTS_DIR line decides; later ones are never read.
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With home /h, "$HOME/Docs" gives /h/Docs; a value that is still relative gives an empty
    // result.
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    // The file's own rule: only an absolute path or one under $HOME is valid.
    if (!value.empty() && value.front() == '/') return value;
    return {};
  }
  return {};
}

}  // namespace

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // Looks up the effective user with a 16384-byte buffer; any failure falls through to "/".
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return "/";
}

std::string ChooseProgramFolder(const ProgramFolderSources& sources) {
  if (!sources.home.empty()) return sources.home;
  if (!sources.executable.empty()) {
    const std::filesystem::path installed =
        std::filesystem::path(sources.executable).parent_path().parent_path() / "share" / "tallyframe";
    if (IsFolder(installed.string())) return installed.string();
  }
  // The build tree's data folder only for a program run from that tree: an installed copy
  // would otherwise take its files from wherever its sources were once built.
  if (IsInside(sources.executable, sources.buildTree) && IsFolder(sources.buildProgramFolder)) {
    return sources.buildProgramFolder;
  }
  return sources.installProgramFolder;
}

std::string ResolveProgramFolder() {
  ProgramFolderSources sources;
  sources.home = Env("TALLYFRAME_HOME");
  std::error_code ec;
  // /proc/self/exe links to the running program; when it cannot be read, executable stays empty.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) sources.executable = exe.string();
  sources.buildTree = build::kBuildTree;
  sources.buildProgramFolder = build::kBuildProgramFolder;
  sources.installProgramFolder = build::kInstallProgramFolder;
  return ChooseProgramFolder(sources);
}

std::string ResolveDataFolder() {
  std::string data = Env("TALLYFRAME_DATA");
  if (!data.empty()) return data;
  const std::string home = HomeFolder();
  std::string documents = Env("XDG_DOCUMENTS_DIR");
  if (documents.empty()) documents = DocumentsFromUserDirs(home);
  if (documents.empty()) documents = PathJoin(home, "Documents");
  return PathJoin(documents, "Tallyframe");
}

std::string ResolveTempFolder() {
  // The first variable that is set and not empty wins.
  for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
    std::string v = Env(name);
    if (!v.empty()) return v;
  }
  return "/tmp";
}

}  // namespace tf

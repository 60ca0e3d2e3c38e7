#pragma once
// Small helpers for the tests of the preferences, state and log, shared by the resources and
// workbooks tests: a scratch folder, stores pointed into it, and a log switched on into it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/modPerUser.h"

namespace tf::test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tf-prefs-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    path_ = made ? made : pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable for the life of the object, then puts back what was there.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      saved_ = old;
      had_ = true;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_) {
      ::setenv(name_, saved_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Points the user and machine stores into a scratch folder for the life of the object.
class ScratchPreferences {
 public:
  ScratchPreferences() { modPerUser::UseStoreFiles(UserFile(), MachineFile()); }
  std::string UserFile() const { return folder_ / "user/preferences.ini"; }
  std::string MachineFile() const { return folder_ / "machine/preferences.ini"; }
  const TempFolder& Folder() const { return folder_; }

 private:
  TempFolder folder_;
};

// Logging on into a scratch file, with a fresh depth; restored at the end.
class ScratchLog {
 public:
  ScratchLog() {
    ProgramState& s = gState();
    savedOn_ = s.bLogging;
    savedFile_ = s.sLogFile;
    s.bLogging = true;
    s.sLogFile = folder_ / "TallyframeLog.txt";
    TraceLog::Instance().Reset();
  }
  ~ScratchLog() {
    gState().bLogging = savedOn_;
    gState().sLogFile = savedFile_;
    TraceLog::Instance().Reset();
  }
  std::string Text() const { return ReadFile(gState().sLogFile); }
  // Number of log lines that end with message.
  int Count(const std::string& message) const {
    std::istringstream in(Text());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      if (line.size() >= message.size() && line.compare(line.size() - message.size(), message.size(), message) == 0) ++n;
    }
    return n;
  }

 private:
  TempFolder folder_;
  bool savedOn_ = false;
  std::string savedFile_;
};

}  // namespace tf::test

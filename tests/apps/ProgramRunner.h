#pragma once
// Runs the tallyframe program as a user runs it, as a separate process: standard input from
// a given text (never a terminal), standard output and standard error kept apart, and the
// preferences, the machine-wide defaults and the data folder in a scratch folder of its own, so
// no test reads or writes the user's files. Runs may overlap (Start, then Wait), as two users'
// commands do.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"

extern char** environ;

namespace tf::test {

struct ProgramResult {
  int status = -1;  // the exit status; 128 + n when signal n ended the process
  std::string out;
  std::string err;
  std::string All() const { return out + err; }
};

class ProgramRunner {
 public:
  ProgramRunner() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tf-run-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    env_["TALLYFRAME_CONFIG"] = Path("preferences.ini");
    env_["TALLYFRAME_MACHINE_CONFIG"] = Path("machine.ini");
    env_["TALLYFRAME_DATA"] = Path("data");
  }
  ~ProgramRunner() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  ProgramRunner(const ProgramRunner&) = delete;
  ProgramRunner& operator=(const ProgramRunner&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Preferences() const { return env_.at("TALLYFRAME_CONFIG"); }
  // Runs another program of the build tree (tallyframe-calc) in place of tallyframe.
  void SetProgram(const std::string& path) { program_ = path; }
  // Sets (or, with an empty value, removes) a variable of the program's environment.
  void SetEnv(const std::string& name, const std::string& value) { env_[name] = value; }

  // A run in progress.
  struct Process {
    pid_t pid = -1;
    std::string outFile;
    std::string errFile;
  };

  Process Start(const std::vector<std::string>& args, const std::string& input = std::string()) {
    const std::string tag = std::to_string(next_++);
    Process p{-1, Path("out" + tag + ".txt"), Path("err" + tag + ".txt")};
    const std::string inFile = Path("in" + tag + ".txt");
    std::ofstream(inFile, std::ios::binary) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, p.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, p.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{program_.empty() ? std::string(tf::test::ProgramPath()) : program_};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = Environment();
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return p;
  }

  ProgramResult Wait(const Process& p) const {
    ProgramResult r;
    if (p.pid > 0) {
      int status = 0;
      ::waitpid(p.pid, &status, 0);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    r.out = Read(p.outFile);
    r.err = Read(p.errFile);
    return r;
  }

  ProgramResult Run(const std::vector<std::string>& args, const std::string& input = std::string()) {
    return Wait(Start(args, input));
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  // The test's own environment with the scratch variables in place of the user's.
  std::vector<std::string> Environment() const {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (!env_.count(name)) out.push_back(entry);
    }
    for (const auto& [name, value] : env_) {
      if (!value.empty()) out.push_back(name + "=" + value);
    }
    return out;
  }

  std::string folder_;
  std::string program_;
  std::map<std::string, std::string> env_;
  int next_ = 0;
};

}  // namespace tf::test

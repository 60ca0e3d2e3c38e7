/*
 * Runs the editor named by VISUAL, or by EDITOR when VISUAL is unset or empty, on one file and
 * waits for it. The command is split at blanks, the path is appended as the last argument, and the
 * program is started through posix_spawnp, which looks the first word up in PATH.
 */
#include "addin/EditorLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace tf {

namespace {

// Quotes and backslashes are ordinary characters here, and runs of blanks produce no empty words.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

bool LaunchEditor(const std::string& path, std::string& error) {
  const char* variable = "VISUAL";
  const char* command = std::getenv(variable);
  if (!command || !*command) {
    variable = "EDITOR";
    command = std::getenv(variable);
  }
  std::vector<std::string> words = Words(command ? command : "");
  if (words.empty()) {
    error = "No editor is set: set VISUAL or EDITOR to the editor to use.";
    return false;
  }
  // A path that starts with "-" would read as an option.
  words.push_back(!path.empty() && path[0] == '-' ? "./" + path : path);
  std::vector<char*> argv;
  // These pointers stay valid because words is not changed again before the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    error = std::string("Cannot start the editor \"") + argv[0] + "\" (from " + variable + "): " + std::strerror(spawned);
    return false;
  }
  int status = 0;
  // A wait cut short by a signal (EINTR) is retried until the child's status is read.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("Lost track of the editor \"") + argv[0] + "\": " + std::strerror(errno);
      return false;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = std::string("The editor \"") + argv[0] + "\" ended with a failure.";
    return false;
  }
  return true;
}

}  // namespace tf

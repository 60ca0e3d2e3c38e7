/*
 * Forks Xvfb, hands it the write end of a pipe through -displayfd, and reads back the display
 * number it picks. That number becomes the ":N" name that Run puts in DISPLAY for each tool it
 * forks and waits for. Start must succeed before Run has a name to use. Stop, also called by the
 * destructor, terminates and reaps the server.
 */
#include "VirtualDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace tf::calc {

bool VirtualDisplay::Start() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent drops its write end so the read sees end of file if Xvfb exits or fails to exec
  // without writing. The number is then empty and Start returns false.
  close(fds[1]);
  std::string number;
  char ch;
  while (read(fds[0], &ch, 1) == 1 && ch != '\n') number.push_back(ch);
  close(fds[0]);
  if (number.empty()) return false;
  name_ = ":" + number;
  return true;
}

void VirtualDisplay::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
}

int VirtualDisplay::Run(const std::vector<std::string>& args) const {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", name_.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A tool killed by a signal reports -1. An exec failure reports 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tf::calc

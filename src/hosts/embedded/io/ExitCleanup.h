#pragma once
// Files that must not outlive this process when a signal ends it: the temporary file of a save
// in progress and the lock file of a workbook being changed. Killed in the middle of a save
// (SIGTERM from a job scheduler, SIGHUP from a closed terminal, SIGQUIT, or Ctrl-C when nothing
// else handles it), the process removes them and then ends by the same signal, as it would
// have. The table and the handler touch only fixed-size, lock-free data, so the handler is
// async-signal-safe.

#include <string>

namespace tf::embedded::io {

class ExitCleanup {
 public:
  // Installs the handlers once; signals that already have a handler of their own (Ctrl-C while
  // a command-line Ui asks for a cancel) are left to it, and ignored ones stay ignored.
  static void Install();
  // Registers a file to remove; returns its slot, or -1 when the path is too long or the table
  // is full (the file is then removed only the ordinary way).
  static int Add(const std::string& path);
  // Forgets a slot (-1 is ignored); call it once the file is gone or has been kept.
  static void Remove(int slot);

  // Blocks the signals above while a file is created and registered, so that a signal cannot
  // fall between the two; they are delivered when the object goes.
  class SignalsBlocked {
   public:
    SignalsBlocked();
    ~SignalsBlocked();
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

   private:
    unsigned char saved_[128];  // the previous signal mask (a sigset_t)
  };
};

}  // namespace tf::embedded::io

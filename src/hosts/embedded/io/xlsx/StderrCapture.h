#pragma once
// Keeps a library's own messages off standard error: while the object lives, what is written
// to standard error goes to an anonymous temporary file (libxlsxwriter prints its warnings and
// errors there, which the caller turns into warnings and messages of its own). Paused around
// the caller's progress callbacks, which draw on standard error.

#include <cstdio>
#include <string>
#include <vector>

namespace tf::embedded::io {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Standard error as it was, until Resume.
  void Pause();
  void Resume();
  // Ends the capture and gives the lines written meanwhile.
  std::vector<std::string> Finish();

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
  bool redirected_ = false;
};

}  // namespace tf::embedded::io

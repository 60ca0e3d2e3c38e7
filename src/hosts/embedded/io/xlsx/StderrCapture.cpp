/*
 * Sends file descriptor 2 into an anonymous temporary file from construction until Pause, Finish
 * or destruction, then reads the captured text back as lines; if any setup step fails, standard
 * error is left as it was.
 */
#include "hosts/embedded/io/xlsx/StderrCapture.h"

#include <fcntl.h>
#include <unistd.h>

namespace tf::embedded::io {

StderrCapture::StderrCapture() {
  file_ = std::tmpfile();
  if (file_ == nullptr) return;
  std::fflush(stderr);
  // Keeps a duplicate of the real standard error so Pause can put it back; the duplicate is closed
  // on exec.
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ < 0) return;
  Resume();
}

StderrCapture::~StderrCapture() {
  Pause();
  if (saved_ >= 0) ::close(saved_);
  if (file_ != nullptr) std::fclose(file_);
}

void StderrCapture::Pause() {
  if (!redirected_) return;
  std::fflush(stderr);
  // If restoring fails, redirected_ stays true, so a later Pause or the destructor tries again.
  redirected_ = ::dup2(saved_, STDERR_FILENO) < 0;
}

void StderrCapture::Resume() {
  if (redirected_ || saved_ < 0 || file_ == nullptr) return;
  std::fflush(stderr);
  redirected_ = ::dup2(::fileno(file_), STDERR_FILENO) >= 0;
}

std::vector<std::string> StderrCapture::Finish() {
  Pause();
  std::vector<std::string> lines;
  if (file_ == nullptr) return lines;
  std::fflush(file_);
  std::rewind(file_);
  std::string line;
  // Blank lines are dropped: "a\n\nb" gives two lines, not three.
  for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
    } else if (!line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  std::fclose(file_);
  file_ = nullptr;
  return lines;
}

}  // namespace tf::embedded::io

/*
 * Holds an exclusive flock on a lock file from construction to destruction. The constructor opens
 * or creates the file and blocks until the lock is granted.
 */
#include "addin/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tf {

namespace {

std::string ErrnoText(int err) { return std::system_category().message(err); }

}  // namespace

FileLock::FileLock(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = "cannot open the lock file " + path + ": " + ErrnoText(errno);
    return;
  }
  // A signal that interrupts the wait retries the lock; any other failure closes the file and
  // leaves fd_ at -1.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = "cannot lock " + path + ": " + ErrnoText(errno);
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace tf

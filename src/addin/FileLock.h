#pragma once
// An exclusive advisory lock (flock) on a lock file, held for as long as the object lives: how
// separate runs of the program take turns over a file they all read, change and write back.
// The lock file is created when missing and left in place (removing it would let two runs lock
// two different files of the same name).

#include <string>

namespace tf {

class FileLock {
 public:
  // Waits until the lock is free; Held() is false with Error() saying why when the lock file
  // cannot be opened or locked.
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace tf

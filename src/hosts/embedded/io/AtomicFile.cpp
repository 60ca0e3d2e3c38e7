#include "hosts/embedded/io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "hosts/embedded/io/ExitCleanup.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/ProcessInfo.h"

namespace tf::embedded::io {

namespace {
std::string SystemError() { return std::strerror(errno); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ".NAME.tf-XXXXXX": a dot, a name, ".tf-" and the six letters or digits mkstemp puts there.
bool IsTemporaryName(std::string_view name) {
  constexpr std::string_view kMark = ".tf-";
  if (name.size() < 1 + 1 + kMark.size() + 6 || name.front() != '.') return false;
  const std::string_view tail = name.substr(name.size() - 6);
  for (char c : tail) {
    if (!IsAlnum(c)) return false;
  }
  return name.substr(name.size() - 6 - kMark.size(), kMark.size()) == kMark;
}

double Seconds(const struct timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9; }

}  // namespace

int AtomicFile::RemoveStaleTemporaries(const std::string& folder) {
  static const std::optional<double> started = ProcessStartTime(::getpid());
  if (!started) return 0;  // without knowing when this process began, nothing is provably stale
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (Seconds(st.st_mtim) >= *started) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A save in progress holds the flock; the file is removed only while we hold it and the
    // name still leads to the file we locked.
    struct stat locked {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && ::lstat(path.c_str(), &st) == 0 &&
        locked.st_dev == st.st_dev && locked.st_ino == st.st_ino && ::unlink(path.c_str()) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  if (target_.empty() || target_.back() == '/') throw IoError("no file name was given");
  const std::string folder = FolderOf(target_);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw IoError("the folder " + folder + " does not exist");
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw IoError("it is a folder");
    if (::access(target_.c_str(), W_OK) != 0) throw IoError("the file is read-only");
  }
  removedStale_ = RemoveStaleTemporaries(folder);
  ExitCleanup::Install();
  std::string pattern = folder + "/." + NameOf(target_) + ".tf-XXXXXX";
  {
    const ExitCleanup::SignalsBlocked blocked;
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) throw IoError("no file can be written in the folder " + folder + " (" + SystemError() + ")");
    ::flock(fd_, LOCK_EX | LOCK_NB);  // a new file: nobody else can hold it yet
    temp_ = pattern;
    cleanupSlot_ = ExitCleanup::Add(temp_);
  }
}

AtomicFile::~AtomicFile() {
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
  ExitCleanup::Remove(cleanupSlot_);
  if (fd_ >= 0) ::close(fd_);
}

void AtomicFile::WriteAll(const std::string& bytes) {
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw IoError("the file could not be written (" + SystemError() + ")");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string reason = SystemError();
      ::close(fd);
      throw IoError("the file could not be written (" + reason + ")");
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw IoError("the file could not be written (" + SystemError() + ")");
}

void AtomicFile::Commit() {
  const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError("the written file could not be reopened (" + SystemError() + ")");
  if (::fsync(fd) != 0) {
    const std::string reason = SystemError();
    ::close(fd);
    throw IoError("the file could not be flushed to disk (" + reason + ")");
  }
  // The new file gets the permissions of the one it replaces, or the usual ones for a new file.
  struct stat st {};
  mode_t mode = 0;
  if (::stat(target_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) throw IoError("the file could not be replaced (" + SystemError() + ")");
  committed_ = true;
  ExitCleanup::Remove(cleanupSlot_);
  cleanupSlot_ = -1;
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace tf::embedded::io

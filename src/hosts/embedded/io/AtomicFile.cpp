#include "hosts/embedded/io/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/embedded/io/IoError.h"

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
}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  if (target_.empty() || target_.back() == '/') throw IoError("no file name was given");
  const std::string folder = FolderOf(target_);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw IoError("the folder " + folder + " does not exist");
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw IoError("it is a folder");
    if (::access(target_.c_str(), W_OK) != 0) throw IoError("the file is read-only");
  }
  std::string pattern = folder + "/." + NameOf(target_) + ".tf-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw IoError("no file can be written in the folder " + folder + " (" + SystemError() + ")");
  ::close(fd);
  temp_ = pattern;
}

AtomicFile::~AtomicFile() {
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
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
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace tf::embedded::io

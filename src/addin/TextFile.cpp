/*
 * Writes a whole file by writing a temporary file in the same folder, flushing it, and renaming it
 * over the target, then flushing the folder. Reads a whole file as raw bytes after refusing
 * folders. Both report failures as text in error built from errno.
 */
#include "addin/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tf {

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

// For example, "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// write may take fewer bytes than asked, so it loops on the rest. It retries on EINTR and fails on
// any other error.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool ReplaceFileText(const std::string& path, std::string_view text, std::string& error) {
  struct stat old {};
  // stat is used both to refuse a folder and to keep an existing file's permission bits.
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    error = path + " is a folder";
    return false;
  }
  // mkstemp replaces the X's and creates the file next to the target, so the rename stays on one
  // file system.
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    error = "cannot create a temporary file beside " + path + ": " + ErrnoText(errno);
    return false;
  }
  (void)::fchmod(fd, exists ? (old.st_mode & 07777) : 0644);  // a mode we cannot set is no reason to fail
  bool ok = WriteAll(fd, text);
  if (!ok) error = "cannot write " + tmp + ": " + ErrnoText(errno);
  // The data reaches the disk before the name points at it, so a crash leaves either the old file
  // or the whole new one.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = "cannot flush " + tmp + ": " + ErrnoText(errno);
  }
  // The close is always done, but its error is reported only when nothing failed before, so the
  // first reason is kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = "cannot close " + tmp + ": " + ErrnoText(errno);
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = "cannot replace " + path + ": " + ErrnoText(errno);
  }
  // Every failure removes the temporary file, and the target is never touched.
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // makes the rename durable; failing here loses nothing already written
    ::close(dir);
  }
  return true;
}

std::optional<std::string> ReadFileText(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = "cannot read " + path + ": " + ErrnoText(errno);
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    error = path + " is a folder";
    return std::nullopt;
  }
  // Binary mode hands back the bytes unchanged, with no line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + ErrnoText(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return text.str();
}

}  // namespace tf

#include "hosts/embedded/io/WorkbookLock.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "hosts/embedded/io/ExitCleanup.h"
#include "hosts/embedded/io/LockFileEntry.h"
#include "hosts/embedded/io/ProcessInfo.h"

namespace tf::embedded::io {

namespace {

// LibreOffice reads at most this much of a lock file.
constexpr std::size_t kMaxLockBytes = 32000;

// What a lock file found in place means.
struct Inspection {
  enum class Kind {
    Gone,        // no lock file (any more)
    Stale,       // its holder is gone from this host
    Own,         // this process holds it
    Tallyframe,  // another live Tallyframe run holds it: worth waiting for
    Busy,        // another program's lock that another run is inspecting this moment
    Other,       // another program holds it (or we cannot tell that it does not)
  };
  Kind kind = Kind::Gone;
  std::string holder;  // the reason to give, naming the holder
};

std::string SystemError(int error) { return std::strerror(error); }

double Seconds(const struct timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9; }

std::string ReadAll(int fd) {
  std::string text(kMaxLockBytes, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  text.resize(filled);
  return text;
}

std::string UnreadableHolder(const std::string& lockPath) {
  return "it is locked by another program (its lock file " + lockPath +
         " cannot be read); if no program has the workbook open, delete that lock file";
}

std::string HolderText(const LockFileEntry& e, pid_t pid, const std::string& lockPath) {
  if (pid > 0) {
    return "another Tallyframe run (process " + std::to_string(pid) + " of " + e.user + " on " + e.host +
           ") has been changing it since " + e.time;
  }
  std::string who = e.name.find_first_not_of(' ') == std::string::npos ? e.user : e.name;
  if (who != e.user && !e.user.empty()) who += " (" + e.user + ")";
  return "it is open for editing in another program, locked by " + who + " on " + e.host + " since " + e.time +
         "; close it there first, or, if no program has it open, delete the lock file " + lockPath;
}

// Removes a stale lock file while we hold its flock and its name still leads to it, so that
// a lock another run has just put in its place is never the one removed.
void RemoveIfStillThere(int fd, const std::string& lockPath) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    ::unlink(lockPath.c_str());
  }
}

Inspection Inspect(const std::string& lockPath, bool removeStale) {
  Inspection r;
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return r;
    r.kind = Inspection::Kind::Other;
    r.holder = UnreadableHolder(lockPath);
    return r;
  }
  struct stat st {};
  const std::string text = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ReadAll(fd) : std::string();
  const std::optional<LockFileEntry> entry = ParseLockFileEntry(text);
  // A live run holds an flock on its lock file; nobody holds one on a stale file.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  const pid_t pid = entry ? TallyframePidOf(*entry) : 0;
  const bool here = entry && SameHost(entry->host, HostName());
  if (!entry) {
    r.kind = Inspection::Kind::Other;
    r.holder = UnreadableHolder(lockPath);
  } else if (pid > 0) {
    r.holder = HolderText(*entry, pid, lockPath);
    if (here && pid == ::getpid()) {
      r.kind = Inspection::Kind::Own;
    } else if (held || !here) {
      r.kind = Inspection::Kind::Tallyframe;
    } else if (!ProcessExists(pid)) {
      r.kind = Inspection::Kind::Stale;
    } else {
      // The process lives but does not hold the lock: it is stale only when that number now
      // belongs to a process that began after the lock was written.
      const std::optional<double> started = ProcessStartTime(pid);
      r.kind = started && *started > Seconds(st.st_mtim) + 1.0 ? Inspection::Kind::Stale : Inspection::Kind::Tallyframe;
    }
  } else {
    r.holder = HolderText(*entry, 0, lockPath);
    if (held) {
      r.kind = Inspection::Kind::Busy;  // LibreOffice takes no flock: another run is looking at it
    } else if (here && !OfficeProcessRunning()) {
      r.kind = Inspection::Kind::Stale;
    } else {
      r.kind = Inspection::Kind::Other;
    }
  }
  if (r.kind == Inspection::Kind::Stale && removeStale) RemoveIfStillThere(fd, lockPath);
  ::close(fd);
  return r;
}

// Creates the lock file with our entry and its flock held, all at once: the entry is written to
// a temporary file that is then linked under the lock's name, which fails when a lock is there.
// Returns 0 or the error number (EEXIST: locked).
int CreateLock(const std::string& lockPath, int& fd, int& cleanupSlot) {
  const std::string entry = FormatLockFileEntry(OwnLockFileEntry());
  ExitCleanup::Install();
  const ExitCleanup::SignalsBlocked blocked;
  std::string temp = lockPath + ".tf-XXXXXX";
  fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::flock(fd, LOCK_EX | LOCK_NB);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);  // others who share the folder may read who holds it
  const bool written = ::write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
  int error = written ? 0 : (errno != 0 ? errno : EIO);
  if (written && ::link(temp.c_str(), lockPath.c_str()) != 0) {
    error = errno;
    if (error != EEXIST) {
      // A file system without hard links: create the name exclusively and write it there.
      const int direct = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (direct >= 0) {
        ::flock(direct, LOCK_EX | LOCK_NB);
        error = ::write(direct, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size()) ? 0 : EIO;
        if (error == 0) {
          ::close(fd);
          fd = direct;
        } else {
          ::unlink(lockPath.c_str());
          ::close(direct);
        }
      } else {
        error = errno;
      }
    }
  }
  ::unlink(temp.c_str());
  if (error != 0) {
    ::close(fd);
    fd = -1;
    return error;
  }
  cleanupSlot = ExitCleanup::Add(lockPath);
  return 0;
}

}  // namespace

WorkbookLock::~WorkbookLock() { Release(); }

std::string WorkbookLock::LockPathFor(const std::string& workbookPath) {
  std::string resolved = workbookPath;
  if (char* real = ::realpath(workbookPath.c_str(), nullptr)) {
    resolved = real;
    ::free(real);
  } else {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(workbookPath, ec);
    if (!ec) resolved = full.lexically_normal().string();
  }
  const std::filesystem::path p(resolved);
  return (p.parent_path() / (".~lock." + p.filename().string() + "#")).string();
}

std::string WorkbookLock::Acquire(const std::string& path, std::chrono::milliseconds wait,
                                  const std::function<bool(const std::string& holder)>& waiting) {
  Release();
  lockPath_ = LockPathFor(path);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  int vanished = 0, busy = 0;
  for (;;) {
    const int error = CreateLock(lockPath_, fd_, cleanupSlot_);
    if (error == 0) return std::string();
    if (error != EEXIST) {
      return "its lock file " + lockPath_ + " cannot be created (" + SystemError(error) + ")";
    }
    const Inspection found = Inspect(lockPath_, true);
    switch (found.kind) {
      case Inspection::Kind::Gone:
      case Inspection::Kind::Stale:
        // Removed (by us or its holder) in the meantime: try again, but not for ever.
        if (++vanished < 100) continue;
        return "its lock file " + lockPath_ + " keeps changing";
      case Inspection::Kind::Own:
        return "this run has locked it already";
      case Inspection::Kind::Other:
        return found.holder;
      case Inspection::Kind::Busy:
        // Another run is looking at a lock of LibreOffice's this moment (and may find it stale).
        if (++busy < 20) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          continue;
        }
        return found.holder;
      case Inspection::Kind::Tallyframe: {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || (waiting && !waiting(found.holder))) return found.holder;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(200), deadline - now));
        continue;
      }
    }
  }
}

void WorkbookLock::Release() {
  if (fd_ < 0) return;
  RemoveIfStillThere(fd_, lockPath_);
  ExitCleanup::Remove(cleanupSlot_);
  cleanupSlot_ = -1;
  ::close(fd_);
  fd_ = -1;
}

std::string WorkbookLock::ForeignHolder(const std::string& path) {
  const Inspection found = Inspect(LockPathFor(path), false);
  switch (found.kind) {
    case Inspection::Kind::Gone:
    case Inspection::Kind::Stale:
    case Inspection::Kind::Own:
      return std::string();
    default:
      return found.holder;
  }
}

}  // namespace tf::embedded::io

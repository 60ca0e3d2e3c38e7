/*
 * Keeps one preferences file parsed in memory and writes changes to it under a lock shared across
 * processes. Readers (Get, GetSection) take the object's mutex, call RefreshLocked, which
 * re-parses only when the file's identity or times change, then ReportProblemLocked, which logs
 * the latest reading problem once the log is on. Writers go through Update, which takes a lock
 * file, re-reads the file with ReadFile, applies the change, writes only when the serialized text
 * differs, then forces a refresh. Problems go to one process-wide listener kept by TheListener,
 * which hears each distinct message once.
 */
#include "addin/PreferencesStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "addin/FileLock.h"
#include "addin/TextFile.h"
#include "addin/TraceLog.h"

namespace tf {

namespace {

// Larger than any preferences file the program writes by orders of magnitude: a file this big
// is not ours, and reading it whole would only cost memory.
constexpr std::size_t kMaxFileSize = 64u << 20;

// Turns an errno value into the system's message text.
std::string ErrnoText(int err) { return std::system_category().message(err); }

// The folder part of a path: prefs.ini gives ".", /prefs.ini gives "/" and /a/b/prefs.ini gives
// /a/b.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Shared by every store; told holds each message already passed on, so a repeat from any store is
// dropped.
struct Listener {
  std::mutex mutex;
  PreferencesStore::ProblemListener listener;
  std::set<std::string> told;
};

Listener& TheListener() {
  static Listener* listener = new Listener;  // stores may report while the process exits
  return *listener;
}

}  // namespace

PreferencesStore::PreferencesStore(std::string path) : path_(std::move(path)) {}

void PreferencesStore::SetProblemListener(ProblemListener listener) {
  Listener& l = TheListener();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.listener = std::move(listener);
}

void PreferencesStore::Tell(const std::string& problem) {
  Listener& l = TheListener();
  std::lock_guard<std::mutex> lock(l.mutex);
  // A message is recorded in told only when a listener exists, so one raised before
  // SetProblemListener can still be told later.
  if (l.listener && l.told.insert(problem).second) l.listener(problem);
}

// Reads the whole file into text and records its identity in id; Missing when the file or a folder
// on its path does not exist, otherwise Unreadable with error filled on failure.
PreferencesStore::ReadResult PreferencesStore::ReadFile(std::string& text, FileId& id, std::string& error) const {
  text.clear();
  id = FileId{};
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return ReadResult::Missing;
    error = ErrnoText(err);
    return ReadResult::Unreadable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = ErrnoText(errno);
    ::close(fd);
    return ReadResult::Unreadable;
  }
  // The identity is recorded before the checks below, so a rejected file is not read again until
  // it changes.
  id.exists = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = static_cast<unsigned long long>(st.st_size);
  id.mtimeSec = st.st_mtim.tv_sec;
  id.mtimeNsec = st.st_mtim.tv_nsec;
  id.ctimeSec = st.st_ctim.tv_sec;
  id.ctimeNsec = st.st_ctim.tv_nsec;
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return ReadResult::Unreadable;
  }
  // kMaxFileSize is 64 << 20, that is 67,108,864 bytes; the size is checked before any memory is
  // taken for it.
  if (static_cast<std::size_t>(st.st_size) > kMaxFileSize) {
    ::close(fd);
    error = "the file is too large to be a preferences file";
    return ReadResult::Unreadable;
  }
  text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (true) {
    // A full buffer gets 4096 more bytes so growth since fstat is read as well; the resize after
    // the loop trims the unused tail.
    if (got == text.size()) text.resize(text.size() + 4096);  // the file may have grown
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0) {
      // An interrupted read is simply retried.
      if (errno == EINTR) continue;
      error = ErrnoText(errno);
      ::close(fd);
      text.clear();
      return ReadResult::Unreadable;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (got > kMaxFileSize) {
      ::close(fd);
      text.clear();
      error = "the file is too large to be a preferences file";
      return ReadResult::Unreadable;
    }
  }
  text.resize(got);
  ::close(fd);
  return ReadResult::Ok;
}

void PreferencesStore::RefreshLocked() {
  if (cached_) {
    // A cheap look at the file: re-parse only when it has been replaced or changed.
    struct stat st {};
    FileId now;
    // stat follows the path, so a file replaced by rename shows a new inode even when its size and
    // times match.
    if (::stat(path_.c_str(), &st) == 0) {
      now.exists = true;
      now.dev = st.st_dev;
      now.ino = st.st_ino;
      now.size = static_cast<unsigned long long>(st.st_size);
      now.mtimeSec = st.st_mtim.tv_sec;
      now.mtimeNsec = st.st_mtim.tv_nsec;
      now.ctimeSec = st.st_ctim.tv_sec;
      now.ctimeNsec = st.st_ctim.tv_nsec;
    } else if (errno != ENOENT && errno != ENOTDIR) {
      // Differs from what a failed ReadFile records (exists false), so the comparison below fails
      // and ReadFile reports the error.
      now.exists = true;  // cannot even look at it: let ReadFile describe the problem
      now.ino = ~0ull;
    }
    // A file that is still missing compares equal to the identity a Missing read left, so it is
    // not read again.
    if (now == cachedId_) return;
  }
  std::string text, error;
  FileId id;
  const ReadResult r = ReadFile(text, id, error);
  // Set even after a failure, so an unreadable file is tried again only once its identity changes.
  cached_ = true;
  cachedId_ = id;
  std::vector<std::string> problems;
  // A missing or unreadable file gives an empty document, so every key takes its default.
  doc_ = r == ReadResult::Ok ? PreferencesDocument::Parse(text, &problems) : PreferencesDocument{};
  pendingProblem_.clear();
  if (r == ReadResult::Unreadable) {
    pendingProblem_ = "Preferences file " + path_ + " cannot be read (" + error + "); defaults are used";
  } else if (!problems.empty()) {
    pendingProblem_ = "Preferences file " + path_ + " is damaged (" + problems.front() +
                      (problems.size() > 1 ? " and " + std::to_string(problems.size() - 1) + " more" : std::string()) +
                      "); entries that cannot be read take their defaults";
  }
  if (!pendingProblem_.empty()) Tell(pendingProblem_);
}

void PreferencesStore::ReportProblemLocked() {
  // Logged once per version of the file, and only once the log is on: the first keys are
  // read at start-up before the log file is known.
  if (!pendingProblem_.empty() && LogActive()) {
    Log(pendingProblem_);
    pendingProblem_.clear();
  }
}

std::optional<std::string> PreferencesStore::Get(std::string_view section, std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  RefreshLocked();
  ReportProblemLocked();
  const std::string* v = doc_.Find(section, key);
  if (!v) return std::nullopt;
  // A copy is returned, so it stays valid once the lock is released.
  return *v;
}

std::vector<PreferencesDocument::Entry> PreferencesStore::GetSection(std::string_view section) {
  std::lock_guard<std::mutex> lock(mutex_);
  RefreshLocked();
  ReportProblemLocked();
  const PreferencesDocument::Section* s = doc_.FindSection(section);
  if (!s) return {};
  return s->entries;
}

bool PreferencesStore::Set(std::string_view section, std::string_view key, std::string_view value) {
  return Update([&](PreferencesDocument& doc) { doc.Set(section, key, value); });
}

bool PreferencesStore::RemoveKey(std::string_view section, std::string_view key) {
  // True whenever the file could be handled, also when the key was not there to remove.
  return Update([&](PreferencesDocument& doc) { doc.RemoveKey(section, key); });
}

bool PreferencesStore::RemoveSection(std::string_view section) {
  return Update([&](PreferencesDocument& doc) { doc.RemoveSection(section); });
}

bool PreferencesStore::Update(const std::function<void(PreferencesDocument&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::error_code ec;
  // A failure here is not reported by itself; the lock or the write that follows then fails and
  // says why.
  std::filesystem::create_directories(FolderOf(path_), ec);
  FileLock fileLock(path_ + ".lock");
  if (!fileLock.Held()) {
    lastError_ = fileLock.Error();
    Log("Preferences not saved: " + lastError_);
    Tell("Preferences not saved: " + lastError_);
    return false;
  }
  // Re-read under the lock: another process may have saved since our last look.
  std::string text, error;
  FileId id;
  const ReadResult r = ReadFile(text, id, error);
  // A missing file starts from an empty document, but one that exists and cannot be read is left
  // untouched.
  if (r == ReadResult::Unreadable) {
    lastError_ = "cannot read " + path_ + " (" + error + "); it is left as it is";
    Log("Preferences not saved: " + lastError_);
    Tell("Preferences not saved: " + lastError_);
    return false;
  }
  std::vector<std::string> problems;
  PreferencesDocument doc = r == ReadResult::Ok ? PreferencesDocument::Parse(text, &problems) : PreferencesDocument{};
  // Comparing the serialized text tells whether the change did anything; when it did not, nothing
  // is written and a damaged file is not copied either.
  const std::string before = doc.Serialize();
  change(doc);
  const std::string after = doc.Serialize();
  if (after != before) {
    if (!problems.empty()) {
      std::string copyError;
      // The damaged text as read is copied first because the rewrite drops every line Parse could
      // not use; without the copy nothing is written.
      if (!ReplaceFileText(path_ + ".damaged", text, copyError)) {
        lastError_ = "cannot keep a copy of the damaged file: " + copyError;
        Log("Preferences not saved: " + lastError_);
        Tell("Preferences not saved: " + lastError_);
        return false;
      }
      Log("Damaged preferences file " + path_ + " copied to " + path_ + ".damaged before rewriting it");
      Tell("Damaged preferences file " + path_ + " copied to " + path_ + ".damaged before rewriting it");
    }
    if (!ReplaceFileText(path_, after, error)) {
      lastError_ = error;
      Log("Preferences not saved: " + lastError_);
      Tell("Preferences not saved: " + lastError_);
      return false;
    }
  }
  // Forces RefreshLocked to read the file as written, so doc_ and cachedId_ match it.
  cached_ = false;  // the next read picks up the file as it now is
  RefreshLocked();
  lastError_.clear();
  return true;
}

std::string PreferencesStore::LastError() const {
  // mutex_ is mutable so this const method can lock it.
  std::lock_guard<std::mutex> lock(mutex_);
  return lastError_;
}

}  // namespace tf

#pragma once
// One preferences file on disk (the per-user store, or the machine-wide defaults).
//
// Reading never fails: a missing file is an empty store; an unreadable or damaged one reads as
// far as it can be understood (at worst as empty, so every key takes its default) and the
// problem is written to the trace log once and told once to the problem listener (the command
// line prints it on standard error), as is a change that could not be saved. Reads are served from a parsed copy that is
// refreshed whenever the file on disk changes.
//
// Every change runs under an exclusive lock on "<file>.lock", re-reads the file, applies the
// change and replaces the file atomically (temporary file in the same folder, then rename), so
// two processes that save different keys at the same time both keep their key. A file that
// exists but cannot be read is never overwritten; a damaged file is copied to
// "<file>.damaged" before the first rewrite, so nothing the user had is lost unseen.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/PreferencesDocument.h"

namespace tf {

class PreferencesStore {
 public:
  explicit PreferencesStore(std::string path);
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  const std::string& Path() const { return path_; }

  // The stored value, or nothing when the key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key);
  // The keys and values of one section in file order (empty when it does not exist).
  std::vector<PreferencesDocument::Entry> GetSection(std::string_view section);

  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool RemoveKey(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);
  // Runs change on the freshest contents under the lock and writes the result once; the way
  // to rewrite many keys (a whole section) as one atomic step. False when it could not be
  // saved; LastError() then says why.
  bool Update(const std::function<void(PreferencesDocument&)>& change);

  // Why the last failed Update failed.
  std::string LastError() const;

  // Who hears of the problems of every store: each distinct problem once per process.
  using ProblemListener = std::function<void(const std::string& problem)>;
  static void SetProblemListener(ProblemListener listener);

 private:
  struct FileId {
    bool exists = false;
    unsigned long long dev = 0, ino = 0, size = 0;
    long long mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const FileId&) const = default;
  };
  enum class ReadResult { Ok, Missing, Unreadable };

  ReadResult ReadFile(std::string& text, FileId& id, std::string& error) const;
  void RefreshLocked();
  void ReportProblemLocked();
  static void Tell(const std::string& problem);
  bool WriteLocked(const std::string& text, std::string& error);

  std::string path_;
  mutable std::mutex mutex_;
  bool cached_ = false;
  FileId cachedId_;
  PreferencesDocument doc_;
  // A problem found while reading this version of the file, waiting to be logged (the log may
  // not be on yet when the first keys are read at start-up).
  std::string pendingProblem_;
  std::string lastError_;
};

}  // namespace tf

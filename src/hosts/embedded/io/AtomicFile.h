#pragma once
// Replacing a file so that a failure never damages the one the user had: the new content is
// written to a temporary file ".NAME.tf-XXXXXX" in the target's folder, flushed to disk, and
// renamed over the target only when complete. Until Commit the target is untouched; a
// temporary file that was not committed is removed, also when a signal ends the process
// (ExitCleanup). A crash can still leave one behind, so each new save first removes the
// temporaries of earlier saves in its folder that are provably stale: named by our pattern,
// owned by this user, older than this process, and not held by a save in progress (a save
// holds an flock on its temporary from creation to rename).

#include <string>

namespace tf::embedded::io {

class AtomicFile {
 public:
  // Creates the temporary file beside `target`. Throws IoError when the folder is missing or
  // not writable, the target is a folder, or the target is read-only.
  explicit AtomicFile(std::string target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::string& TempPath() const { return temp_; }
  // The stale temporaries of earlier saves that were removed before this one began.
  int RemovedStale() const { return removedStale_; }
  // Writes bytes to the temporary file (for text formats). Throws IoError.
  void WriteAll(const std::string& bytes);
  // Flushes the temporary file, gives it the target's permissions, renames it over the target
  // and flushes the folder. Throws IoError; the target is then as it was.
  void Commit();

  // Removes the stale temporaries in `folder` (see above); returns how many.
  static int RemoveStaleTemporaries(const std::string& folder);

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;         // open on the temporary, holding its flock
  int cleanupSlot_ = -1;
  int removedStale_ = 0;
  bool committed_ = false;
};

}  // namespace tf::embedded::io

#pragma once
// Replacing a file so that a failure never damages the one the user had: the new content is
// written to a temporary file in the target's folder, flushed to disk, and renamed over the
// target only when complete. Until Commit the target is untouched; a temporary file that was
// not committed is removed.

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
  // Writes bytes to the temporary file (for text formats). Throws IoError.
  void WriteAll(const std::string& bytes);
  // Flushes the temporary file, gives it the target's permissions, renames it over the target
  // and flushes the folder. Throws IoError; the target is then as it was.
  void Commit();

 private:
  std::string target_;
  std::string temp_;
  bool committed_ = false;
};

}  // namespace tf::embedded::io

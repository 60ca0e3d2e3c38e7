#pragma once
// The lock of a workbook that a run changes in place, so that two runs (or a run and a person
// editing the book in LibreOffice) cannot save over each other's changes. It follows the
// convention LibreOffice uses: a file ".~lock.NAME#" beside the workbook holding one entry
// (LockFileEntry). LibreOffice therefore shows our lock ("locked for editing by Tallyframe")
// and we honour its locks.
//
// A lock whose holder is gone from this host is stale and is removed: ours when the process
// that wrote it no longer holds it (a run holds an flock on its lock file for as long as it
// lives), LibreOffice's when no LibreOffice process runs here. A lock from another host is
// always honoured, since nothing here can tell whether its holder lives.
//
//   WorkbookLock lock;
//   if (std::string why = lock.Acquire(path, std::chrono::seconds(30)); !why.empty()) refuse(why);
//   ... open, change and save the workbook ...   // the lock goes with the object

#include <chrono>
#include <functional>
#include <string>

namespace tf::embedded::io {

class WorkbookLock {
 public:
  WorkbookLock() = default;
  ~WorkbookLock();
  WorkbookLock(const WorkbookLock&) = delete;
  WorkbookLock& operator=(const WorkbookLock&) = delete;

  // Takes the lock of the workbook file at `path` (beside the file a symbolic link leads to,
  // as LibreOffice puts it). While another Tallyframe run holds it, waits up to `wait`,
  // calling `waiting` with a description of the holder about every 200 ms; the wait ends early
  // when that returns false. Another program's lock is refused at once. Returns an empty text
  // when the lock is taken, else why not, naming the holder.
  std::string Acquire(const std::string& path, std::chrono::milliseconds wait = {},
                      const std::function<bool(const std::string& holder)>& waiting = {});
  // Removes the lock file if it is still ours; also done when the object goes.
  void Release();
  bool Held() const { return fd_ >= 0; }
  const std::string& LockPath() const { return lockPath_; }

  // Where the lock file of the workbook at `workbookPath` lives.
  static std::string LockPathFor(const std::string& workbookPath);
  // Why a save must not replace the file at `path`: another run or program holds a live lock
  // on it. Empty when there is no lock, it is stale, or it is this process's own.
  static std::string ForeignHolder(const std::string& path);

 private:
  std::string lockPath_;
  int fd_ = -1;  // open on our lock file, holding its flock
  int cleanupSlot_ = -1;
};

}  // namespace tf::embedded::io

#pragma once
// One entry of a ".~lock.NAME#" file, the lock-file convention of LibreOffice (and OpenOffice
// before it) for a document open for editing, which we write and honour too: five fields in
// UTF-8, separated by commas and ended by a semicolon, each with a backslash before any comma,
// semicolon or backslash it holds:
//
//   ,jsmith,vm,13.02.2024 10:15,file:///home/jsmith/.config/libreoffice/4;
//   Tallyframe,jsmith,vm,13.02.2024 10:16,tallyframe:pid=4711;

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace tf::embedded::io {

struct LockFileEntry {
  std::string name;  // the user's name as the office program knows it (may be empty)
  std::string user;  // the system user
  std::string host;  // the host the program runs on
  std::string time;  // when the lock was taken, local time "dd.mm.yyyy hh:mm"
  std::string url;   // the program's profile folder as a URL; ours "tallyframe:pid=N"
};

// The first entry of a lock file's text; nullopt when the text is not one.
std::optional<LockFileEntry> ParseLockFileEntry(std::string_view text);
std::string FormatLockFileEntry(const LockFileEntry& entry);
// The entry of this process, now.
LockFileEntry OwnLockFileEntry();
// The process that wrote one of our entries; 0 for another program's entry.
pid_t TallyframePidOf(const LockFileEntry& entry);

}  // namespace tf::embedded::io

/*
 * Lists the regular files in Folder, optionally through its subfolders, whose names match Pattern.
 * Run resets all results, walks the folder with a directory iterator, and passes each item through
 * one visit step. That step filters, records path, name, extension, size and local modification
 * serial, and enforces the entry cap. Every 500 entries it checks the status bar for a cancel and
 * shows the count. The listing ends sorted by path.
 */
#include "import/FolderLister.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "base/DateSerial.h"
#include "resources/Messages.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

// Converts the file time to the system clock and breaks it down in local time, to whole seconds,
// before building a date serial plus a time serial.
double LocalSerial(fs::file_time_type when) {
  const auto sys = std::chrono::file_clock::to_sys(when);
  const std::time_t t = std::chrono::system_clock::to_time_t(sys);
  std::tm local{};
  localtime_r(&t, &local);
  return DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         TimeSerial(local.tm_hour, local.tm_min, local.tm_sec);
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// Matching ignores ASCII case. "?" stands for any one character and "*" for any run of them, so
// "rep*.csv" matches "Report_1.CSV". An empty pattern matches every name.
bool FolderLister::Matches(const std::string& name, const std::string& pattern) {
  if (pattern.empty()) return true;
  // Iterative wildcard match with one backtrack point for the last "*".
  std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool FolderLister::Run() {
  entries_.clear();
  // Every result field is reset, so a failed or cancelled Run never shows an earlier listing.
  cancelled_ = truncated_ = false;
  unreadable_ = 0;
  error_.clear();
  std::error_code ec;
  if (Folder.empty() || !fs::is_directory(Folder, ec)) {
    error_ = Msg(7500, "The folder does not exist: ") + Folder;
    return false;
  }
  Log({"Begin: FolderLister.Run ", Folder});
  Ui& ui = CurrentUi();
  const std::string status = Msg(7501, "Listing files");
  auto visit = [&](const fs::directory_entry& item) -> bool {
    std::error_code e;
    // An item whose type cannot be read counts as not a regular file and is skipped.
    if (!item.is_regular_file(e)) return true;
    const fs::path& p = item.path();
    const std::string name = p.filename().string();
    if (!Matches(name, Pattern)) return true;
    // Stops at kMaxEntries matches and sets truncated_. The match that would exceed the cap is not
    // kept.
    if (entries_.size() >= kMaxEntries) {
      truncated_ = true;
      return false;
    }
    Entry entry;
    entry.path = p.string();
    entry.name = name;
    const std::string ext = p.extension().string();
    entry.extension = ext.empty() ? std::string() : ext.substr(1);
    const auto size = item.file_size(e);
    // A size or time that cannot be read is stored as 0 rather than failing the listing.
    entry.size = e ? 0 : static_cast<double>(size);
    const auto when = item.last_write_time(e);
    entry.modified = e ? 0 : LocalSerial(when);
    entries_.push_back(std::move(entry));
    // Cancel is checked and the status updated only every 500 kept entries. A cancelled run still
    // returns true, with what was listed so far.
    if (entries_.size() % 500 == 0) {
      if (ui.StatusCancelRequested()) {
        cancelled_ = true;
        return false;
      }
      ui.StatusShow(status, std::to_string(entries_.size()));
    }
    return true;
  };
  const auto options = fs::directory_options::skip_permission_denied;
  if (Subfolders) {
    fs::recursive_directory_iterator it(Folder, options, ec);
    if (ec) {
      error_ = Msg(7502, "The folder could not be read: ") + Folder + " (" + ec.message() + ")";
      return false;
    }
    // An error while advancing stops the walk and counts one unreadable folder. Folders refused by
    // permissions are skipped silently by skip_permission_denied.
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) {
        // A folder that vanished while it was read: what was listed stays, the rest is not read.
        ++unreadable_;
        break;
      }
      if (!visit(*it)) break;
    }
  } else {
    fs::directory_iterator it(Folder, options, ec);
    if (ec) {
      error_ = Msg(7502, "The folder could not be read: ") + Folder + " (" + ec.message() + ")";
      return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) {
        ++unreadable_;
        break;
      }
      if (!visit(*it)) break;
    }
  }
  ui.StatusClose();
  // The file system's order is arbitrary: a listing read twice should read the same.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
  Log({"End: FolderLister.Run ", std::to_string(entries_.size()), " files"});
  return true;
}

}  // namespace tf

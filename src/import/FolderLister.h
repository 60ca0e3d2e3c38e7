#pragma once
// The engine of File Folder Listings: the files under a folder with their path, name,
// extension, size and last-modified time, optionally through its subfolders. A folder name is
// used as a path only (never handed to a shell); symbolic links to folders are not followed,
// so a link loop cannot make the listing endless; folders that cannot be read are counted and
// skipped. A name pattern ("*.xlsx", "report?.csv"; empty for every file) keeps the files
// whose names match it, without regard to case.

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class FolderLister {
 public:
  struct Entry {
    std::string path;
    std::string name;
    std::string extension;  // without the dot
    double size = 0;        // bytes
    double modified = 0;    // a date serial in local time
  };
  static constexpr std::size_t kMaxEntries = 1048575;  // the rows a sheet holds below a header

  std::string Folder;
  bool Subfolders = false;
  std::string Pattern;

  // False with why in Error() when the folder cannot be listed at all. A cancel request keeps
  // what was listed (Cancelled() tells); so does reaching kMaxEntries (Truncated()).
  bool Run();
  const std::vector<Entry>& Entries() const { return entries_; }
  bool Cancelled() const { return cancelled_; }
  bool Truncated() const { return truncated_; }
  std::int32_t Unreadable() const { return unreadable_; }
  const std::string& Error() const { return error_; }

  // "*" any run of characters, "?" one character; case-insensitive for ASCII letters.
  static bool Matches(const std::string& name, const std::string& pattern);

 private:
  std::vector<Entry> entries_;
  bool cancelled_ = false;
  bool truncated_ = false;
  std::int32_t unreadable_ = 0;
  std::string error_;
};

}  // namespace tf

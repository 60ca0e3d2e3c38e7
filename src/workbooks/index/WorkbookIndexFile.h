#pragma once
// The workbook index "tallyIndex.xlsx" in the data folder, as Index Workbooks writes it: a
// row per sheet of each indexed file with, by column, 1 the file's path, 7 its size in bytes
// and 8 its modification time (a local date serial, to the second). Read gives the distinct
// files in index order, opened through the host (an index open in the session is read as it
// is open, and stays open). Restamp records the size and time a file has now, after a save
// changed it, so the index does not call it changed since it was indexed.

#include <string>
#include <vector>

#include "addin/host/Application.h"

namespace tf {

class WorkbookIndexFile {
 public:
  struct Entry {
    std::string path;
    double size = 0;
    double modified = 0;
  };
  static constexpr int kPathColumn = 1;
  static constexpr int kSizeColumn = 7;
  static constexpr int kModifiedColumn = 8;

  // The index's path in a data folder.
  static std::string PathIn(const std::string& dataFolder);
  // False with why in Error() when the index is missing or cannot be read.
  bool Read(host::Application& app, const std::string& indexPath);
  const std::vector<Entry>& Entries() const { return entries_; }
  const std::string& Error() const { return error_; }

  // The size and modification time of a file as the index records them; false when the file
  // cannot be seen.
  static bool Stamp(const std::string& path, double& size, double& modified);
  // Whether the file is the size and age the index recorded.
  static bool Unchanged(const Entry& entry);

  // Records the files' present size and time in the index's rows for them and saves the index
  // (in memory only when it is open in the session). False with why in Error().
  bool Restamp(host::Application& app, const std::string& indexPath, const std::vector<std::string>& paths);

 private:
  std::vector<Entry> entries_;
  std::string error_;
};

}  // namespace tf

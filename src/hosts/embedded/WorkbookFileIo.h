#pragma once
// The seam between the embedded engine and workbook files. The file layer (the .xlsx/.csv
// reader and writer) implements it and installs it in EngineServices; the engine calls it
// when a workbook is opened by path or saved. Without a file layer, opening or saving a path
// raises a clear host error.

#include <functional>
#include <string>
#include <vector>

#include "hosts/embedded/FileStamp.h"

namespace tf::embedded {

class Book;

// Progress of a long load or save: called with the fraction done (0..1); returning false asks
// to stop (the operation then fails with cancelled set and leaves no partial file).
using FileProgress = std::function<bool(double fraction)>;

struct FileResult {
  bool ok = true;
  bool cancelled = false;
  std::string message;                // why it failed, naming the file and the reason
  std::vector<std::string> warnings;  // what the file held that was not kept
  FileStamp stamp;                    // Save: the file as written
};

class WorkbookFileIo {
 public:
  virtual ~WorkbookFileIo() = default;

  // Fills an empty Book from the file at `path` (the format from the file's content and
  // extension). Sets the book's name, path and source stamp. On failure the book's content is unspecified
  // and the engine discards it.
  virtual FileResult Load(const std::string& path, Book& book, const FileProgress& progress) = 0;

  // Writes the book to `path` in the format of its extension (.xlsx, .xlsm, .csv: the active
  // sheet), atomically: a temporary file beside the target is renamed over it only when
  // complete. Saving over the file the book was read from (its source stamp) is refused when
  // another program has changed that file since. The engine sets the book's name, path, saved
  // state and source stamp (the result's) after success.
  virtual FileResult Save(const Book& book, const std::string& path, const FileProgress& progress) = 0;
};

}  // namespace tf::embedded

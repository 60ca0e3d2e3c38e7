#pragma once
// Reads a whole .xlsx/.xlsm package into a Book: workbook part, styles (the Normal style's font
// as the default), the theme, shared texts, every worksheet with its comments and tables,
// defined names, links to other workbooks, document properties and the VBA project. The
// package comes through the Package interface (a zip file, or parts in memory).

#include <string>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/WorkbookFileIo.h"
#include "hosts/embedded/io/package/Package.h"
#include "hosts/embedded/io/ReadLimits.h"

namespace tf::embedded::io {

class XlsxReader {
 public:
  XlsxReader(Package& package, const ReadLimits& limits) : package_(package), limits_(limits) {}

  // Fills an empty book. Throws IoError with the reason (not naming the file) or IoCancelled.
  // `warnings` receives what the file held that was not kept.
  void Read(Book& book, const FileProgress& progress, std::vector<std::string>& warnings);

 private:
  Package& package_;
  ReadLimits limits_;
};

}  // namespace tf::embedded::io

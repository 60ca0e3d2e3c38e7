#pragma once
// Reads delimited text (.csv, .tsv, .txt) into one sheet, the way a spreadsheet program opens
// such a file: the encoding and the separator (comma, semicolon, tab or bar) are detected,
// quoted fields may hold separators, doubled quotes and line breaks, and each field is typed
// as if it had been typed into a cell (numbers, dates, booleans, error values, text), with
// two exceptions that keep data intact: digits with leading zeros ("00123") and whole numbers
// of more than 15 digits stay text, since a number would lose them; and a field beginning
// with "=" stays text, so that a file cannot plant formulas. In a file separated by semicolons,
// numbers with a decimal comma ("1.234,56") are read as such, as the systems that write those
// files mean them.

#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/WorkbookFileIo.h"
#include "hosts/embedded/io/ReadLimits.h"

namespace tf::embedded::io {

struct CsvReport {
  char separator = ',';
  std::string encoding;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
};

class CsvReader {
 public:
  explicit CsvReader(const ReadLimits& limits) : limits_(limits) {}

  // Adds one sheet named `sheetName` to the book and fills it from the bytes. Throws IoError
  // (the reason only) or IoCancelled; `warnings` receives what was repaired.
  CsvReport Read(std::string_view bytes, Book& book, const std::string& sheetName, const FileProgress& progress,
                 std::vector<std::string>& warnings);

  // The separator the text most likely uses (',' when it shows none).
  static char DetectSeparator(std::string_view text);
  // A sheet name made from a file name: the name without its folder and extension, with the
  // characters a sheet name cannot hold replaced by "_", at most 31 characters.
  static std::string SheetNameFor(const std::string& path);

 private:
  ReadLimits limits_;
};

}  // namespace tf::embedded::io

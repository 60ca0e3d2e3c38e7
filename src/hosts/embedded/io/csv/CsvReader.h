#pragma once
// Reads delimited text (.csv, .tsv, .txt) into one sheet, the way a spreadsheet program opens
// such a file: the encoding and the separator (comma, semicolon, tab or bar) are detected,
// quoted fields may hold separators, doubled quotes and line breaks, and each field is typed
// as if it had been typed into a cell (numbers, dates, booleans, error values, text), with
// two exceptions that keep data intact: digits with leading zeros ("00123") and whole numbers
// of more than 15 digits stay text, since a number would lose them; and a field beginning
// with "=" stays text, so that a file cannot plant formulas. Whether "." or "," is a number's
// decimal separator, and whether dates are day-first, is decided per column from the file's
// values, or fixed by the options (CsvTyping).

#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/WorkbookFileIo.h"
#include "hosts/embedded/io/CsvOptions.h"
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
  explicit CsvReader(const ReadLimits& limits, const CsvOptions& options = {}) : limits_(limits), options_(options) {}

  // Adds one sheet named `sheetName` to the book and fills it from the bytes. Throws IoError
  // (the reason only) or IoCancelled; `warnings` receives what was repaired and what the
  // file's values left in doubt.
  CsvReport Read(std::string_view bytes, Book& book, const std::string& sheetName, const FileProgress& progress,
                 std::vector<std::string>& warnings);

  // The separator the text most likely uses (',' when it shows none).
  static char DetectSeparator(std::string_view text);
  // A sheet name made from a file name: the name without its folder and extension, with the
  // characters a sheet name cannot hold replaced by "_", at most 31 characters.
  static std::string SheetNameFor(const std::string& path);

 private:
  ReadLimits limits_;
  CsvOptions options_;
};

}  // namespace tf::embedded::io

#pragma once
// Opening and saving a workbook file for the file subcommands (info, convert), straight
// through the file layer: a progress bar on standard error while it takes long and standard
// error is a terminal, Ctrl-C to cancel, warnings and failures printed as one line each.

#include <string>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/CsvOptions.h"

namespace tf::app {

// Fills the book from the file; false after printing why. `exitStatus` then holds the status
// the subcommand should end with (3 for a file error, 1 when cancelled). `csv` says how a
// delimited text file is read.
bool OpenBook(const char* command, const std::string& path, embedded::Book& book, int& exitStatus,
              const embedded::io::CsvOptions& csv = {});
// Writes the book to the file (atomically); false after printing why, with `exitStatus` set.
bool SaveBook(const char* command, const embedded::Book& book, const std::string& path, int& exitStatus);

}  // namespace tf::app

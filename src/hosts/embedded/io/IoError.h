#pragma once
// Why reading or writing a workbook file failed, thrown inside the file layer and turned into
// a FileResult at its public entry points (nothing here escapes them). The text is the reason
// alone ("the zip directory is damaged"); the entry point adds the file's name.

#include <stdexcept>
#include <string>

namespace tf::embedded::io {

class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace tf::embedded::io

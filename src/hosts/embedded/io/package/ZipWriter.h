#pragma once
// Writes a zip package from parts already compressed (or stored): the local headers and data
// in the order given, then the central directory. Zip64 records are written only where an
// entry or the directory needs them (parts over 4 GiB, offsets past 4 GiB, over 65,535 parts).
// Every entry has the same fixed time, so equal books give equal files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf::embedded::io {

class ZipWriter {
 public:
  // Creates (or empties) the file. Throws IoError with the system's reason.
  explicit ZipWriter(const std::string& path);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // `method` 8 (deflated: `data` is the raw deflate stream) or 0 (stored); `crc` and `size`
  // are those of the part's text. Throws IoError.
  void Add(std::string_view name, std::string_view data, std::uint16_t method, std::uint32_t crc, std::uint64_t size);
  // Writes the central directory and closes the file. Throws IoError.
  void Finish();

 private:
  struct Entry {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0, size = 0, offset = 0;
  };
  void Write(std::string_view bytes);
  void WriteAll(std::string_view bytes);
  void Flush();

  std::string path_;
  int fd_ = -1;
  std::string buffer_;
  std::uint64_t offset_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace tf::embedded::io

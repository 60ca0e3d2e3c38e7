// The delimited-text reader: any bytes give a sheet or a clear refusal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/csv/CsvReader.h"
#include "hosts/embedded/io/IoError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tf::embedded;
  io::ReadLimits limits;
  limits.maxCellSlots = 1 << 20;
  try {
    Book book;
    std::vector<std::string> warnings;
    io::CsvReader(limits).Read(std::string_view(reinterpret_cast<const char*>(data), size), book, "Data", {}, warnings);
  } catch (const io::IoError&) {
  }
  return 0;
}

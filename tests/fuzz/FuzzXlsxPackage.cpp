// The .xlsx reader on whole files: the bytes as a zip package, read into a workbook. Any input
// must end in a workbook or a clear refusal, never a crash, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/xlsx/XlsxReader.h"
#include "hosts/embedded/io/package/ZipPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tf::embedded;
  io::ReadLimits limits;
  limits.maxCellSlots = 1 << 20;  // keeps each run small; the limits themselves are what is tested
  limits.maxPartBytes = 16u << 20;
  limits.maxTotalBytes = 64u << 20;
  try {
    auto package = io::ZipPackage::OpenMemory(std::string(reinterpret_cast<const char*>(data), size), limits);
    Book book;
    std::vector<std::string> warnings;
    io::XlsxReader(*package, limits).Read(book, {}, warnings);
  } catch (const io::IoError&) {
  }
  return 0;
}

// Peak memory of reading a workbook, against the memory its values take once read.
//   io_read_memory make FILE   writes the 65,536 x 20 benchmark workbook to FILE (with a
//                              shared-text table, as spreadsheet programs write)
//   io_read_memory make-tall FILE  writes a sheet at the row limit, 1,048,576 x 5, through our
//                              own writer (as a conversion from .csv writes it)
//   io_read_memory read FILE   reads FILE and prints the figures and the time (one process per
//                              read, so the peak is this read's)
// The peak is the process's peak resident size less what it held before reading.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "BenchBook.h"
#include "base/Address.h"
#include "base/AllocatorSettings.h"
#include "hosts/embedded/io/FileLayer.h"

namespace {

long CurrentRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

long PeakRssKb() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "make") != 0 && std::strcmp(argv[1], "make-tall") != 0 &&
                    std::strcmp(argv[1], "read") != 0)) {
    std::fprintf(stderr, "usage: io_read_memory make|make-tall|read FILE\n");
    return 2;
  }
  tf::KeepFreedMemoryForReuse();  // as the program does
  tf::embedded::io::FileLayer files;
  if (std::strcmp(argv[1], "make") == 0) {
    const bool ok = tf::bench::WriteSharedTextWorkbook(argv[2]);
    if (!ok) std::fprintf(stderr, "%s could not be written\n", argv[2]);
    return ok ? 0 : 1;
  }
  if (std::strcmp(argv[1], "make-tall") == 0) {
    // The benchmark columns, five of them, down to the last row.
    auto book = tf::bench::MakeBenchBook(tf::kMaxRows - 1);
    auto& columns = book->SheetAt(0).Columns();
    for (std::size_t c = 5; c < columns.size(); ++c) std::vector<tf::embedded::Cell>().swap(columns[c]);
    const auto r = files.Save(*book, argv[2], {});
    if (!r.ok) std::fprintf(stderr, "%s: %s\n", argv[2], r.message.c_str());
    return r.ok ? 0 : 1;
  }
  const long before = CurrentRssKb();
  const auto start = std::chrono::steady_clock::now();
  tf::embedded::Book book;
  const auto r = files.Load(argv[2], book, {});
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", r.message.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = PeakRssKb();
  const double values = static_cast<double>(tf::bench::ValueBytes(book)) / 1024.0;
  std::printf("values in memory: %.1f MB\npeak of the read:  %.1f MB (resident before: %.1f MB)\nratio: %.2f\nread time: %.3f s\n",
              values / 1024.0, static_cast<double>(peak - before) / 1024.0, before / 1024.0,
              static_cast<double>(peak - before) / values, seconds);
  return 0;
}

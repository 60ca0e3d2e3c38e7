#pragma once
// The parts of an Open Packaging container (a .xlsx file) by name. The reader sees a package
// only through this interface, so tests and the fuzz targets can hand it parts held in memory
// (MemoryPackage) as well as real zip files (ZipPackage).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf::embedded::io {

using ChunkSink = std::function<void(const char* data, std::size_t size)>;
// A sink that may change the bytes it is handed (the XML scanner ends names in place).
using MutableChunkSink = std::function<void(char* data, std::size_t size)>;

class Package {
 public:
  virtual ~Package() = default;
  // The names of every part as stored ("xl/workbook.xml"), without a leading "/".
  virtual std::vector<std::string> PartNames() const = 0;
  // The stored name of a part, found without regard to case as the packaging rules ask; empty
  // when there is none.
  virtual std::string Find(std::string_view name) const = 0;
  // The uncompressed size the package declares for a part (0 when unknown).
  virtual std::uint64_t DeclaredSize(std::string_view name) const = 0;
  // Hands a part's bytes to `sink` in chunks. Throws IoError when the part is missing, damaged
  // or larger than the limits allow.
  virtual void Read(std::string_view name, const ChunkSink& sink) = 0;
  // The same, in chunks the sink may change. By default each chunk of Read is copied first; a
  // package that inflates into buffers of its own hands those over instead.
  virtual void ReadInPlace(std::string_view name, const MutableChunkSink& sink);
  // Whether Read may be called from several threads at once (the sheets of a workbook are
  // then read side by side).
  virtual bool ParallelReads() const { return false; }

  // The whole part as one text (for small parts), within `maxBytes`.
  std::string ReadAll(std::string_view name, std::uint64_t maxBytes);
};

}  // namespace tf::embedded::io

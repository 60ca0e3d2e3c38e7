#pragma once
// A package read from a zip file (or zip bytes in memory) through libzip. Opening checks the
// whole directory against the limits before any part is read: entry count, encryption,
// compression method, each part's declared size and compression ratio. Reading a part checks
// its actual size as it inflates, so a part that lies about its size is stopped too.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "hosts/embedded/io/package/Package.h"
#include "hosts/embedded/io/ReadLimits.h"

typedef struct zip zip_t;

namespace tf::embedded::io {

class ZipPackage : public Package {
 public:
  // Throw IoError with the reason when the bytes are not a usable zip package.
  static std::unique_ptr<ZipPackage> OpenFile(const std::string& path, const ReadLimits& limits);
  static std::unique_ptr<ZipPackage> OpenMemory(std::string bytes, const ReadLimits& limits);
  ~ZipPackage() override;
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  std::vector<std::string> PartNames() const override;
  std::string Find(std::string_view name) const override;
  std::uint64_t DeclaredSize(std::string_view name) const override;
  void Read(std::string_view name, const ChunkSink& sink) override;

  // Uncompressed bytes handed out so far by Read, over all parts.
  std::uint64_t BytesRead() const { return totalRead_; }

 private:
  struct Entry {
    std::string name;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
  };
  explicit ZipPackage(const ReadLimits& limits) : limits_(limits) {}
  void Index();
  const Entry* Lookup(std::string_view name) const;

  ReadLimits limits_;
  std::string memory_;  // the bytes of an in-memory package; libzip reads them in place
  zip_t* zip_ = nullptr;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> byLowerName_;
  std::uint64_t totalRead_ = 0;
};

}  // namespace tf::embedded::io

#pragma once
// A package read from a zip file (or zip bytes in memory) through libzip. Opening checks the
// whole directory against the limits before any part is read: entry count, encryption,
// compression method, each part's declared size and compression ratio. Reading a part checks
// its actual size as it inflates, so a part that lies about its size is stopped too. Parts may
// be read from several threads at once: each read takes a libzip handle of its own (libzip's
// handles are not shared between threads), opened on the same file or bytes when needed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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
  void ReadInPlace(std::string_view name, const MutableChunkSink& sink) override;
  bool ParallelReads() const override { return true; }

  // Uncompressed bytes handed out so far by Read, over all parts.
  std::uint64_t BytesRead() const { return totalRead_.load(); }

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
  // A handle for one read: the first one when it is free, else a spare (opened when none is).
  zip_t* TakeHandle();
  void GiveBack(zip_t* handle);
  zip_t* OpenAnother() const;

  ReadLimits limits_;
  std::string path_;    // the file of a package opened from one
  std::string memory_;  // the bytes of an in-memory package; libzip reads them in place
  zip_t* zip_ = nullptr;
  std::mutex handlesLock_;
  bool zipBusy_ = false;
  std::vector<zip_t*> spare_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> byLowerName_;
  std::atomic<std::uint64_t> totalRead_{0};
};

}  // namespace tf::embedded::io

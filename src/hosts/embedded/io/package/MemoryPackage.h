#pragma once
// A package whose parts are held in memory by name: what tests and fuzz targets hand the
// reader when the zip layer is not what they exercise.

#include <map>
#include <string>

#include "hosts/embedded/io/package/Package.h"

namespace tf::embedded::io {

class MemoryPackage : public Package {
 public:
  void Add(std::string name, std::string content) { parts_[std::move(name)] = std::move(content); }
  const std::map<std::string, std::string>& Parts() const { return parts_; }

  std::vector<std::string> PartNames() const override;
  std::string Find(std::string_view name) const override;
  std::uint64_t DeclaredSize(std::string_view name) const override;
  void Read(std::string_view name, const ChunkSink& sink) override;
  bool ParallelReads() const override { return true; }

 private:
  std::map<std::string, std::string>::const_iterator Lookup(std::string_view name) const;
  std::map<std::string, std::string> parts_;
};

}  // namespace tf::embedded::io

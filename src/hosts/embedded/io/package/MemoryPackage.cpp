#include "hosts/embedded/io/package/MemoryPackage.h"

#include <strings.h>

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

std::map<std::string, std::string>::const_iterator MemoryPackage::Lookup(std::string_view name) const {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  for (auto it = parts_.begin(); it != parts_.end(); ++it) {
    if (it->first.size() == name.size() && ::strncasecmp(it->first.data(), name.data(), name.size()) == 0) return it;
  }
  return parts_.end();
}

std::vector<std::string> MemoryPackage::PartNames() const {
  std::vector<std::string> names;
  for (const auto& p : parts_) names.push_back(p.first);
  return names;
}

std::string MemoryPackage::Find(std::string_view name) const {
  auto it = Lookup(name);
  return it == parts_.end() ? std::string() : it->first;
}

std::uint64_t MemoryPackage::DeclaredSize(std::string_view name) const {
  auto it = Lookup(name);
  return it == parts_.end() ? 0 : it->second.size();
}

void MemoryPackage::Read(std::string_view name, const ChunkSink& sink) {
  auto it = Lookup(name);
  if (it == parts_.end()) throw IoError("the part " + std::string(name) + " is missing");
  // Small chunks, so that parsers meet chunk boundaries in tests as they do with real files.
  const std::string& data = it->second;
  constexpr std::size_t kChunk = 4096;
  for (std::size_t at = 0; at < data.size(); at += kChunk) sink(data.data() + at, std::min(kChunk, data.size() - at));
}

}  // namespace tf::embedded::io

#include "hosts/embedded/io/package/Package.h"

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

std::string Package::ReadAll(std::string_view name, std::uint64_t maxBytes) {
  std::string out;
  Read(name, [&](const char* data, std::size_t size) {
    if (out.size() + size > maxBytes) {
      throw IoError("the part " + std::string(name) + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    out.append(data, size);
  });
  return out;
}

void Package::ReadInPlace(std::string_view name, const MutableChunkSink& sink) {
  std::vector<char> copy;
  Read(name, [&](const char* data, std::size_t size) {
    copy.assign(data, data + size);
    sink(copy.data(), size);
  });
}

}  // namespace tf::embedded::io

#include "hosts/embedded/io/package/FastDeflate.h"

#include <libdeflate.h>

#include <memory>

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

DeflatedPart FastDeflate::Compress(std::string_view text, int level) {
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(level),
                                                                             libdeflate_free_compressor);
  if (!c) throw IoError("there is not enough memory to compress the workbook");
  DeflatedPart out;
  out.size = text.size();
  out.crc = Crc32(text);
  out.bytes.resize(libdeflate_deflate_compress_bound(c.get(), text.size()));
  const std::size_t n = libdeflate_deflate_compress(c.get(), text.data(), text.size(), out.bytes.data(), out.bytes.size());
  if (n == 0) throw IoError("a part of the workbook could not be compressed");
  out.bytes.resize(n);
  out.bytes.shrink_to_fit();
  return out;
}

std::uint32_t FastDeflate::Crc32(std::string_view text) { return libdeflate_crc32(0, text.data(), text.size()); }

}  // namespace tf::embedded::io

#include "hosts/embedded/io/package/FastDeflate.h"

#include <libdeflate.h>

#include <memory>
#include <new>

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

DeflatedPart FastDeflate::Compress(std::string_view text, int level) {
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(level),
                                                                             libdeflate_free_compressor);
  if (!c) throw IoError("there is not enough memory to compress the workbook");
  DeflatedPart out;
  out.size = text.size();
  out.crc = Crc32(text);
  // An output buffer left uninitialised (a string would be filled with zeros first), the
  // stream then copied at its size.
  const std::size_t bound = libdeflate_deflate_compress_bound(c.get(), text.size());
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bound]);
  if (!buffer) throw IoError("there is not enough memory to compress the workbook");
  const std::size_t n = libdeflate_deflate_compress(c.get(), text.data(), text.size(), buffer.get(), bound);
  if (n == 0) throw IoError("a part of the workbook could not be compressed");
  out.bytes.assign(buffer.get(), n);
  return out;
}

std::uint32_t FastDeflate::Crc32(std::string_view text) { return libdeflate_crc32(0, text.data(), text.size()); }

}  // namespace tf::embedded::io

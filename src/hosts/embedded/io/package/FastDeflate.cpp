#include "hosts/embedded/io/package/FastDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <exception>
#include <future>
#include <memory>
#include <new>

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

namespace {

// From this size on, a part is compressed on two cores: zlib takes the first part of the text
// (it is about half as fast, so it gets less) and ends it with a sync flush, which leaves the
// stream open at a byte boundary; libdeflate's stream of the rest follows it there. A
// decoder reads the two as one stream (no back-reference crosses the seam).
constexpr std::size_t kSplitFrom = 8u << 20;
constexpr double kZlibShare = 0.3;

std::string DeflateWhole(std::string_view text, int level) {
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(level),
                                                                             libdeflate_free_compressor);
  if (!c) throw IoError("there is not enough memory to compress the workbook");
  // An output buffer left uninitialised (a string would be filled with zeros first), the
  // stream then copied at its size.
  const std::size_t bound = libdeflate_deflate_compress_bound(c.get(), text.size());
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bound]);
  if (!buffer) throw IoError("there is not enough memory to compress the workbook");
  const std::size_t n = libdeflate_deflate_compress(c.get(), text.data(), text.size(), buffer.get(), bound);
  if (n == 0) throw IoError("a part of the workbook could not be compressed");
  return std::string(buffer.get(), n);
}

// A raw deflate stream of `text` left open (no final block), ending at a byte boundary.
std::string DeflateOpen(std::string_view text, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw IoError("there is not enough memory to compress the workbook");
  }
  // Left uninitialised, as in DeflateWhole.
  const std::size_t bound = deflateBound(&z, static_cast<uLong>(text.size())) + 16;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bound]);
  if (!buffer) {
    deflateEnd(&z);
    throw IoError("there is not enough memory to compress the workbook");
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(buffer.get());
  z.avail_out = static_cast<uInt>(bound);
  const int rc = deflate(&z, Z_SYNC_FLUSH);
  const std::size_t n = bound - z.avail_out;
  const bool whole = rc == Z_OK && z.avail_in == 0;
  deflateEnd(&z);
  if (!whole) throw IoError("a part of the workbook could not be compressed");
  return std::string(buffer.get(), n);
}

}  // namespace

DeflatedPart FastDeflate::Compress(std::string_view text, int level) {
  DeflatedPart out;
  out.size = text.size();
  // zlib takes at most 4 GiB at a time: larger parts are left to libdeflate whole.
  if (text.size() < kSplitFrom || text.size() >= (std::size_t{1} << 32)) {
    out.crc = Crc32(text);
    out.bytes = DeflateWhole(text, level);
    return out;
  }
  const auto seam = static_cast<std::size_t>(static_cast<double>(text.size()) * kZlibShare);
  auto head = std::async(std::launch::async, [text, seam, level] { return DeflateOpen(text.substr(0, seam), level); });
  std::string tail;
  try {
    tail = DeflateWhole(text.substr(seam), level);
    out.crc = Crc32(text);
  } catch (...) {
    head.wait();
    throw;
  }
  out.bytes = head.get();
  out.bytes += tail;
  return out;
}

std::uint32_t FastDeflate::Crc32(std::string_view text) { return libdeflate_crc32(0, text.data(), text.size()); }

DeflatedPart FastDeflate::CompressPiece(std::string_view text, int level) {
  DeflatedPart out;
  out.size = text.size();
  out.crc = Crc32(text);
  // zlib takes at most 4 GiB at a time; the pieces of a part are far smaller.
  if (text.size() >= (std::size_t{1} << 32)) throw IoError("a part of the workbook could not be compressed");
  out.bytes = DeflateOpen(text, level);
  return out;
}

void FastDeflate::Append(DeflatedPart& whole, const DeflatedPart& piece) {
  whole.crc = static_cast<std::uint32_t>(crc32_combine(whole.crc, piece.crc, static_cast<z_off_t>(piece.size)));
  whole.size += piece.size;
  whole.bytes += piece.bytes;
}

void FastDeflate::Close(DeflatedPart& whole) {
  // A last block of fixed codes holding only its end: the bits 1 (last), 01 (fixed codes) and
  // the seven zero bits of the end-of-block code.
  whole.bytes += std::string_view("\x03\x00", 2);
}

}  // namespace tf::embedded::io

#pragma once
// Deflates a part of a package with libdeflate, which on sheet XML is about twice as fast as
// zlib at its fastest level and compresses as well; it takes the whole text at once. A large
// part is compressed on two cores, zlib taking its first share. A part too large to hold
// whole is compressed piece by piece with zlib.

#include <cstdint>
#include <string>
#include <string_view>

namespace tf::embedded::io {

// A part as a zip entry holds it: the raw deflate stream, the CRC-32 and the size of the text.
struct DeflatedPart {
  std::string bytes;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};

class FastDeflate {
 public:
  // Level 1 for the large parts (sheets, shared texts), 6 for the small ones. Throws IoError
  // when memory runs out.
  static DeflatedPart Compress(std::string_view text, int level);
  static std::uint32_t Crc32(std::string_view text);

  // A part compressed a piece at a time, so that its whole text is never held: each piece
  // becomes a stream left open at a byte boundary (zlib's sync flush), the pieces are joined
  // in order and the last one closes the stream.
  static DeflatedPart CompressPiece(std::string_view text, int level);
  static void Append(DeflatedPart& whole, const DeflatedPart& piece);
  static void Close(DeflatedPart& whole);
};

}  // namespace tf::embedded::io

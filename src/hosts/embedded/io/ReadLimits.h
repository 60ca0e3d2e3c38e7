#pragma once
// The bounds a workbook file must stay within to be read. Files come from anywhere, so every
// size the reader trusts is capped: the file itself, the zip directory, each part's declared
// and actual size, how far a part may have been compressed (a zip bomb inflates a thousand
// times), XML nesting, and the cells a workbook may hold. A file past any bound is refused with
// a message that names the bound.

#include <cstdint>

namespace tf::embedded::io {

struct ReadLimits {
  std::uint64_t maxFileBytes = 4ull << 30;   // the file on disk (package or text)
  std::uint32_t maxEntries = 20000;          // entries in the zip directory
  std::uint64_t maxPartBytes = 2ull << 30;   // one part, uncompressed
  std::uint64_t maxTotalBytes = 6ull << 30;  // all parts read, uncompressed
  // A part larger than ratioFloorBytes may not have been compressed more than maxRatio times.
  // Real sheet XML compresses 5 to 50 times; deflate can reach about 1000.
  double maxRatio = 250.0;
  std::uint64_t ratioFloorBytes = 8ull << 20;
  int maxDepth = 200;                         // XML element nesting
  // Cell records a workbook may allocate (columns are dense: a cell at row R of a column
  // costs R records), 16 bytes each.
  std::int64_t maxCellSlots = 128ll << 20;
  std::uint32_t maxSheets = 4096;
  // Formula texts: each at most this long (the host allows 8,192 characters), and all of them
  // together (shared formulas are expanded to every cell that shares them).
  std::size_t maxFormulaBytes = 32u << 10;
  std::uint64_t maxAllFormulaBytes = 1ull << 30;
};

}  // namespace tf::embedded::io

#pragma once
// Makes the large parts of a package (sheets, shared texts) on all cores: each part's text is
// formatted in blocks by several threads at once, then compressed in a thread of its own while
// the next part is formatted; a very large part is compressed block by block instead, as its
// blocks are formatted. The progress is reported (and may cancel) from the calling thread
// only, between blocks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/embedded/WorkbookFileIo.h"

namespace tf::embedded::io {

class PackageEditor;

// One part: its text is head + the blocks in order + tail.
struct PipelinePart {
  std::string part;
  std::string head, tail;
  std::int64_t blocks = 0;
  std::function<void(std::int64_t block, std::string& out)> format;  // appends one block; called from any thread
  std::int64_t weight = 1;  // its share of the work, for the progress
  // Compressed block by block as the blocks are formatted (zlib, somewhat slower than the
  // whole text at once), so that the text of a very large part is never held whole.
  bool inPieces = false;
};

class PartPipeline {
 public:
  // The progress goes from `from` to `to` over the parts.
  PartPipeline(const FileProgress& progress, double from, double to) : progress_(progress), from_(from), to_(to) {}

  // Gives each part to the editor, compressed. Throws IoCancelled or IoError; parts made before
  // a cancel are dropped with the save.
  void Run(std::vector<PipelinePart>& parts, PackageEditor& editor) const;

  // The threads to use: the machine's cores, at least one.
  static unsigned Threads();

 private:
  const FileProgress& progress_;
  double from_, to_;
};

}  // namespace tf::embedded::io

#pragma once
// What a workbook file was when this process read it or last wrote it: enough to tell, before
// a save replaces it, whether another program has written it since.

#include <cstdint>

namespace tf::embedded {

struct FileStamp {
  bool known = false;             // false: no file was read or written, or it could not be read
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;    // last modification, nanoseconds since the epoch
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t contentHash = 0;  // of the whole content
};

}  // namespace tf::embedded

/*
 * Stamps a file by reading it whole through one descriptor: fstat gives its time, device and
 * inode, and a block-by-block hash of the bytes read gives its size and content hash. SameContent
 * compares only size and hash, so a file whose time changed but whose bytes did not still matches.
 * ModifiedText formats the stamp's time for display.
 */
#include "hosts/embedded/io/FileStamping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

namespace tf::embedded::io {

FileStamp StampFile(const std::string& path) {
  FileStamp stamp;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened, or that is not a regular file (a directory or a device), gives a
  // stamp with `known` false.
  if (fd < 0) return stamp;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return stamp;
  }
  // Whole blocks are hashed, so that short reads cannot change the result.
  constexpr std::size_t kBlock = 1u << 20;
  std::vector<char> block(kBlock);
  std::uint64_t hash = 0x6a09e667f3bcc909ull;
  std::uint64_t total = 0;
  for (;;) {
    std::size_t filled = 0;
    while (filled < kBlock) {
      const ssize_t n = ::read(fd, block.data() + filled, kBlock - filled);
      // An interrupted read is retried. Any other error gives up on the stamp rather than hash
      // part of the file.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        return stamp;
      }
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
    }
    if (filled == 0) break;
    // std::hash only has to give the same result within one run of the program, so only compare
    // hashes between stamps taken by the same process.
    hash = (hash ^ std::hash<std::string_view>{}(std::string_view(block.data(), filled))) * 0x100000001b3ull;
    total += filled;
    // A partial block means the end of the file. A 2.5 MiB file hashes blocks of 1 MiB, 1 MiB and
    // 0.5 MiB, then stops without another read.
    if (filled < kBlock) break;
  }
  ::close(fd);
  stamp.known = true;
  stamp.size = total;
  // `st` was taken before the read, so the time and identity describe the file as it was opened.
  stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000ll + st.st_mtim.tv_nsec;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.contentHash = hash;
  return stamp;
}

bool SameContent(const FileStamp& before, const FileStamp& now) {
  return before.known && now.known && before.size == now.size && before.contentHash == now.contentHash;
}

std::string ModifiedText(const FileStamp& stamp) {
  // Only whole seconds are shown; the nanoseconds are dropped.
  const std::time_t when = static_cast<std::time_t>(stamp.modifiedNs / 1000000000ll);
  const std::time_t today = std::time(nullptr);
  std::tm a {}, b {};
  ::localtime_r(&when, &a);
  ::localtime_r(&today, &b);
  char text[32];
  // Same day means the same local year and day of the year.
  const bool sameDay = a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
  std::strftime(text, sizeof text, sameDay ? "%H:%M:%S" : "%Y-%m-%d %H:%M:%S", &a);
  return text;
}

}  // namespace tf::embedded::io

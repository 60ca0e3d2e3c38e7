#include "hosts/embedded/io/package/ZipWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

namespace {

constexpr std::uint32_t k32 = 0xFFFFFFFFu;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1 January 1980, as libxlsxwriter dates its parts
constexpr std::size_t kBufferSize = 1 << 16;

void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t Clip(std::uint64_t v) { return v >= k32 ? k32 : static_cast<std::uint32_t>(v); }

IoError SystemError() { return IoError("the file could not be written (" + std::string(std::strerror(errno)) + ")"); }

}  // namespace

ZipWriter::ZipWriter(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw IoError("the file could not be created (" + std::string(std::strerror(errno)) + ")");
  buffer_.reserve(kBufferSize);
}

ZipWriter::~ZipWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void ZipWriter::WriteAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw SystemError();
    done += static_cast<std::size_t>(n);
  }
}

void ZipWriter::Flush() {
  WriteAll(buffer_);
  buffer_.clear();
}

void ZipWriter::Write(std::string_view bytes) {
  offset_ += bytes.size();
  if (buffer_.size() + bytes.size() <= kBufferSize) {
    buffer_.append(bytes);
    return;
  }
  Flush();
  // Large data goes to the file as it is, without a copy.
  if (bytes.size() < kBufferSize) buffer_.append(bytes);
  else WriteAll(bytes);
}

void ZipWriter::Add(std::string_view name, std::string_view data, std::uint16_t method, std::uint32_t crc, std::uint64_t size) {
  if (fd_ < 0) throw IoError("the file could not be written (it is already closed)");
  if (name.empty() || name.size() > 0xFFFF) throw IoError("a part name of the package cannot be written");
  Entry e{std::string(name), method, crc, data.size(), size, offset_};
  const bool big = e.size >= k32 || e.compressed >= k32;
  std::string header;
  Put32(header, 0x04034b50);
  Put16(header, big ? 45 : 20);
  Put16(header, 0);  // flags: sizes are in the header, names are plain ASCII part names
  Put16(header, method);
  Put16(header, 0);
  Put16(header, kDosDate);
  Put32(header, crc);
  Put32(header, big ? k32 : static_cast<std::uint32_t>(e.compressed));
  Put32(header, big ? k32 : static_cast<std::uint32_t>(e.size));
  Put16(header, static_cast<std::uint16_t>(name.size()));
  Put16(header, big ? 20 : 0);
  header.append(name);
  if (big) {
    Put16(header, 0x0001);
    Put16(header, 16);
    Put64(header, e.size);
    Put64(header, e.compressed);
  }
  Write(header);
  Write(data);
  entries_.push_back(std::move(e));
}

void ZipWriter::Finish() {
  const std::uint64_t directoryStart = offset_;
  std::string dir;
  for (const Entry& e : entries_) {
    std::string extra;
    if (e.size >= k32) Put64(extra, e.size);
    if (e.compressed >= k32) Put64(extra, e.compressed);
    if (e.offset >= k32) Put64(extra, e.offset);
    std::string x;
    if (!extra.empty()) {
      Put16(x, 0x0001);
      Put16(x, static_cast<std::uint16_t>(extra.size()));
      x += extra;
    }
    Put32(dir, 0x02014b50);
    Put16(dir, extra.empty() ? 20 : 45);  // made by: MS-DOS attributes
    Put16(dir, extra.empty() ? 20 : 45);
    Put16(dir, 0);
    Put16(dir, e.method);
    Put16(dir, 0);
    Put16(dir, kDosDate);
    Put32(dir, e.crc);
    Put32(dir, Clip(e.compressed));
    Put32(dir, Clip(e.size));
    Put16(dir, static_cast<std::uint16_t>(e.name.size()));
    Put16(dir, static_cast<std::uint16_t>(x.size()));
    Put16(dir, 0);  // comment
    Put16(dir, 0);  // disk
    Put16(dir, 0);  // internal attributes
    Put32(dir, 0);  // external attributes
    Put32(dir, Clip(e.offset));
    dir += e.name;
    dir += x;
    if (dir.size() >= kBufferSize) {
      Write(dir);
      dir.clear();
    }
  }
  Write(dir);
  const std::uint64_t directorySize = offset_ - directoryStart;
  const std::uint64_t count = entries_.size();
  const bool zip64 = count >= 0xFFFF || directoryStart >= k32 || directorySize >= k32;
  std::string end;
  if (zip64) {
    const std::uint64_t record = offset_;
    Put32(end, 0x06064b50);
    Put64(end, 44);
    Put16(end, 45);
    Put16(end, 45);
    Put32(end, 0);
    Put32(end, 0);
    Put64(end, count);
    Put64(end, count);
    Put64(end, directorySize);
    Put64(end, directoryStart);
    Put32(end, 0x07064b50);
    Put32(end, 0);
    Put64(end, record);
    Put32(end, 1);
  }
  Put32(end, 0x06054b50);
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, zip64 ? 0xFFFF : static_cast<std::uint16_t>(count));
  Put16(end, zip64 ? 0xFFFF : static_cast<std::uint16_t>(count));
  Put32(end, Clip(directorySize));
  Put32(end, Clip(directoryStart));
  Put16(end, 0);
  Write(end);
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw SystemError();
}

}  // namespace tf::embedded::io

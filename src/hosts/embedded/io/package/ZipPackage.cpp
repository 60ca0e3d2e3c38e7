#include "hosts/embedded/io/package/ZipPackage.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <sys/stat.h>

#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/package/ChunkQueue.h"

namespace tf::embedded::io {

namespace {

// Parts from this size on are inflated on a thread of their own.
constexpr std::uint64_t kPipelinedPart = 4 * 1024 * 1024;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string OpenErrorText(int code) {
  switch (code) {
    case ZIP_ER_NOZIP:
      return "it is not a zip package (an .xlsx workbook is one), or it is truncated";
    case ZIP_ER_INCONS:
      return "its zip structure is damaged or truncated";
    case ZIP_ER_MEMORY:
      return "there is not enough memory to read its zip directory";
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
      return "it could not be read (" + std::string(std::strerror(errno)) + ")";
    case ZIP_ER_NOENT:
      return "the file does not exist";
    case ZIP_ER_OPEN:
      return "it could not be opened (" + std::string(std::strerror(errno)) + ")";
    default: {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      std::string text = "its zip structure could not be read (" + std::string(zip_error_strerror(&error)) + ")";
      zip_error_fini(&error);
      return text;
    }
  }
}

std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

std::unique_ptr<ZipPackage> ZipPackage::OpenFile(const std::string& path, const ReadLimits& limits) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    throw IoError(errno == ENOENT ? "the file does not exist" : "it could not be read (" + std::string(std::strerror(errno)) + ")");
  }
  if (!S_ISREG(st.st_mode)) throw IoError("it is not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > limits.maxFileBytes) {
    throw IoError("the file is larger than the limit of " + Megabytes(limits.maxFileBytes));
  }
  std::unique_ptr<ZipPackage> package(new ZipPackage(limits));
  int code = 0;
  package->zip_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  // Local headers that disagree with the directory in details (times, versions) are common
  // and harmless, as unzip and other spreadsheet programs find: the directory is read then.
  // Sizes are still checked against the limits when parts are read.
  if (package->zip_ == nullptr && code == ZIP_ER_INCONS) package->zip_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (package->zip_ == nullptr) throw IoError(OpenErrorText(code));
  package->path_ = path;
  package->Index();
  return package;
}

std::unique_ptr<ZipPackage> ZipPackage::OpenMemory(std::string bytes, const ReadLimits& limits) {
  if (bytes.size() > limits.maxFileBytes) throw IoError("the file is larger than the limit of " + Megabytes(limits.maxFileBytes));
  std::unique_ptr<ZipPackage> package(new ZipPackage(limits));
  package->memory_ = std::move(bytes);
  // As for a file: with the consistency checks, and without them when only those fail.
  for (const int flags : {ZIP_RDONLY | ZIP_CHECKCONS, ZIP_RDONLY}) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(package->memory_.data(), package->memory_.size(), 0, &error);
    if (source == nullptr) {
      zip_error_fini(&error);
      throw IoError("there is not enough memory to read it");
    }
    package->zip_ = zip_open_from_source(source, flags, &error);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (package->zip_ != nullptr) break;
    zip_source_free(source);
    if (code != ZIP_ER_INCONS || (flags & ZIP_CHECKCONS) == 0) throw IoError(OpenErrorText(code));
  }
  package->Index();
  return package;
}

ZipPackage::~ZipPackage() {
  if (zip_ != nullptr) zip_discard(zip_);
  for (zip_t* z : spare_) zip_discard(z);
}

zip_t* ZipPackage::OpenAnother() const {
  // The directory was checked when the package was opened; the checks of each read stay.
  int code = 0;
  zip_t* z = nullptr;
  if (!path_.empty()) {
    z = zip_open(path_.c_str(), ZIP_RDONLY, &code);
  } else {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(memory_.data(), memory_.size(), 0, &error);
    if (source != nullptr) {
      z = zip_open_from_source(source, ZIP_RDONLY, &error);
      if (z == nullptr) zip_source_free(source);
    }
    code = zip_error_code_zip(&error);
    zip_error_fini(&error);
  }
  if (z == nullptr) throw IoError(OpenErrorText(code));
  if (zip_get_num_entries(z, 0) != zip_get_num_entries(zip_, 0)) {
    zip_discard(z);
    throw IoError("the file changed while it was read");
  }
  return z;
}

zip_t* ZipPackage::TakeHandle() {
  {
    std::lock_guard<std::mutex> guard(handlesLock_);
    if (!zipBusy_) {
      zipBusy_ = true;
      return zip_;
    }
    if (!spare_.empty()) {
      zip_t* z = spare_.back();
      spare_.pop_back();
      return z;
    }
  }
  return OpenAnother();
}

void ZipPackage::GiveBack(zip_t* handle) {
  std::lock_guard<std::mutex> guard(handlesLock_);
  if (handle == zip_) zipBusy_ = false;
  else spare_.push_back(handle);
}

void ZipPackage::Index() {
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  if (count < 0) throw IoError("its zip directory could not be read");
  if (static_cast<std::uint64_t>(count) > limits_.maxEntries) {
    throw IoError("its zip directory lists " + std::to_string(count) + " entries, more than the limit of " +
                  std::to_string(limits_.maxEntries));
  }
  entries_.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) {
      throw IoError("its zip directory is damaged (entry " + std::to_string(i + 1) + " cannot be read)");
    }
    Entry e;
    e.name = st.name;
    e.index = static_cast<std::uint64_t>(i);
    e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    if (e.name.empty() || e.name.back() == '/') continue;  // folders carry no part
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      throw IoError("its zip entries are encrypted (" + e.name + ")");
    }
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
      throw IoError("the part " + e.name + " uses a compression method other than deflate");
    }
    if (e.size > limits_.maxPartBytes) {
      throw IoError("the part " + e.name + " declares " + Megabytes(e.size) + " uncompressed, more than the limit of " +
                    Megabytes(limits_.maxPartBytes));
    }
    if (e.size > limits_.ratioFloorBytes &&
        (e.compressedSize == 0 || static_cast<double>(e.size) / static_cast<double>(e.compressedSize) > limits_.maxRatio)) {
      throw IoError("the part " + e.name + " would inflate " + std::to_string(e.compressedSize == 0 ? 0 : e.size / e.compressedSize) +
                    " times its compressed size (" + Megabytes(e.size) + "), which only a zip bomb does");
    }
    const std::string key = Lower(e.name);
    if (byLowerName_.count(key) != 0) throw IoError("its zip directory lists the part " + e.name + " twice");
    byLowerName_.emplace(key, entries_.size());
    entries_.push_back(std::move(e));
  }
}

const ZipPackage::Entry* ZipPackage::Lookup(std::string_view name) const {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  auto it = byLowerName_.find(Lower(name));
  return it == byLowerName_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> ZipPackage::PartNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

std::string ZipPackage::Find(std::string_view name) const {
  const Entry* e = Lookup(name);
  return e ? e->name : std::string();
}

std::uint64_t ZipPackage::DeclaredSize(std::string_view name) const {
  const Entry* e = Lookup(name);
  return e ? e->size : 0;
}

void ZipPackage::Read(std::string_view name, const ChunkSink& sink) {
  ReadInPlace(name, [&](char* data, std::size_t size) { sink(data, size); });
}

// The chunks are inflated into buffers of this read, so the sink may change them.
void ZipPackage::ReadInPlace(std::string_view name, const MutableChunkSink& sink) {
  const Entry* e = Lookup(name);
  if (e == nullptr) throw IoError("the part " + std::string(name) + " is missing");
  zip_t* const zip = TakeHandle();
  struct Handle {
    ZipPackage& package;
    zip_t* zip;
    ~Handle() { package.GiveBack(zip); }
  } handle{*this, zip};
  zip_file_t* file = zip_fopen_index(zip, e->index, 0);
  if (file == nullptr) {
    throw IoError("the part " + e->name + " cannot be read (" + std::string(zip_strerror(zip)) + ")");
  }
  struct Closer {
    zip_file_t* f;
    ~Closer() { zip_fclose(f); }
  } closer{file};
  std::uint64_t got = 0;
  auto take = [&](char* data, std::size_t n) {
    got += n;
    const std::uint64_t total = totalRead_.fetch_add(n) + n;
    // Declared sizes were checked when the package was opened; the data must keep to them.
    if (got > e->size || got > limits_.maxPartBytes) {
      throw IoError("the part " + e->name + " inflates to more than its declared " + std::to_string(e->size) + " bytes");
    }
    if (total > limits_.maxTotalBytes) {
      throw IoError("its parts inflate to more than the limit of " + Megabytes(limits_.maxTotalBytes));
    }
    sink(data, n);
  };
  constexpr std::size_t kChunk = 256 * 1024;
  auto inflate = [&](std::vector<char>& buffer) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) throw IoError("the part " + e->name + " is damaged (" + std::string(zip_file_strerror(file)) + ")");
    return static_cast<std::size_t>(n);
  };
  if (e->size < kPipelinedPart) {
    std::vector<char> buffer(kChunk);
    for (std::size_t n = inflate(buffer); n > 0; n = inflate(buffer)) take(buffer.data(), n);
    return;
  }
  // A large part (a big sheet): inflated on another core while this one scans what came before.
  ChunkQueue queue(8);
  std::thread inflater([&] {
    try {
      for (;;) {
        std::vector<char> buffer(kChunk);
        const std::size_t n = inflate(buffer);
        if (n == 0) break;
        buffer.resize(n);
        if (!queue.Push(std::move(buffer))) return;
      }
      queue.Close();
    } catch (...) {
      queue.Close(std::current_exception());
    }
  });
  struct Joiner {
    ChunkQueue& queue;
    std::thread& thread;
    ~Joiner() {
      queue.Stop();
      thread.join();
    }
  } joiner{queue, inflater};
  std::vector<char> chunk;
  while (queue.Pop(chunk)) take(chunk.data(), chunk.size());
}

}  // namespace tf::embedded::io

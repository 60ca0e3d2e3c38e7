#include "hosts/embedded/io/package/PackageEditor.h"

#include <zip.h>

#include <cstring>

#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

PackageEditor::PackageEditor(const std::string& path) : path_(path) {
  int code = 0;
  zip_ = zip_open(path.c_str(), 0, &code);
  if (zip_ == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw IoError("the written package could not be reopened to finish it (" + text + ")");
  }
}

PackageEditor::~PackageEditor() {
  if (zip_ != nullptr) zip_discard(zip_);
}

bool PackageEditor::Has(std::string_view part) const {
  return changed_.count(part) != 0 || zip_name_locate(zip_, std::string(part).c_str(), 0) >= 0;
}

std::string PackageEditor::Read(std::string_view part) const {
  if (auto it = changed_.find(part); it != changed_.end()) return texts_[it->second];
  const std::string name(part);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip_, name.c_str(), 0, &st) != 0) throw IoError("the written package lacks its part " + name);
  zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
  if (f == nullptr) throw IoError("the written part " + name + " cannot be read back");
  std::string text;
  text.resize(static_cast<std::size_t>(st.size));
  const zip_int64_t n = text.empty() ? 0 : zip_fread(f, text.data(), text.size());
  zip_fclose(f);
  if (n != static_cast<zip_int64_t>(text.size())) throw IoError("the written part " + name + " cannot be read back");
  return text;
}

void PackageEditor::Put(std::string_view part, std::string text, bool fast) {
  texts_.push_back(std::move(text));
  const std::string& data = texts_.back();
  changed_[std::string(part)] = texts_.size() - 1;
  zip_source_t* source = zip_source_buffer(zip_, data.data(), data.size(), 0);
  if (source == nullptr) throw IoError("there is not enough memory to finish the package");
  const std::string name(part);
  zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
  if (index >= 0) {
    if (zip_file_replace(zip_, static_cast<zip_uint64_t>(index), source, ZIP_FL_ENC_UTF_8) != 0) {
      zip_source_free(source);
      throw IoError("the part " + name + " could not be replaced (" + std::string(zip_strerror(zip_)) + ")");
    }
  } else {
    index = zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      throw IoError("the part " + name + " could not be added (" + std::string(zip_strerror(zip_)) + ")");
    }
  }
  zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, fast ? 1 : 6);
  // A fixed time, as libxlsxwriter writes its parts, so equal books give equal files.
  zip_file_set_mtime(zip_, static_cast<zip_uint64_t>(index), 315532800, 0);
}

void PackageEditor::Commit() {
  if (zip_close(zip_) != 0) {
    // The system's reason ("No space left on device") when there is one, as for other files.
    zip_error_t* error = zip_get_error(zip_);
    const int system = zip_error_code_system(error);
    const std::string text = zip_error_system_type(error) == ZIP_ET_SYS && system != 0 ? std::strerror(system) : zip_strerror(zip_);
    throw IoError("the file could not be written (" + text + ")");
  }
  zip_ = nullptr;
}

}  // namespace tf::embedded::io

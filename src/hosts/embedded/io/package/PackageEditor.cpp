#include "hosts/embedded/io/package/PackageEditor.h"

#include <zip.h>

#include <cstring>

#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/package/ZipWriter.h"

namespace tf::embedded::io {

PackageEditor::PackageEditor(const std::string& path) : path_(path) {
  int code = 0;
  zip_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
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
  if (auto it = changed_.find(part); it != changed_.end()) {
    if (it->second.deflated) throw IoError("the part " + std::string(part) + " cannot be read back");
    return it->second.text;
  }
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

PackageEditor::Change& PackageEditor::ChangeOf(std::string_view part) {
  auto it = changed_.find(part);
  if (it != changed_.end()) return it->second;
  if (zip_name_locate(zip_, std::string(part).c_str(), 0) < 0) added_.emplace_back(part);
  return changed_.emplace(std::string(part), Change{}).first->second;
}

void PackageEditor::Put(std::string_view part, std::string text, bool fast) {
  Change& c = ChangeOf(part);
  c = Change{std::move(text), fast, false, {}};
}

void PackageEditor::PutDeflated(std::string_view part, DeflatedPart data) {
  Change& c = ChangeOf(part);
  c = Change{{}, false, true, std::move(data)};
}

void PackageEditor::Commit() {
  // Everything is read before the file is written again over itself.
  struct Out {
    std::string name;
    std::string bytes;
    std::uint16_t method = 8;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
  };
  std::vector<Out> parts;
  auto changedPart = [&](const std::string& name, Change& c) {
    if (!c.deflated) c.data = FastDeflate::Compress(c.text, c.fast ? 1 : 6);
    parts.push_back({name, std::move(c.data.bytes), 8, c.data.crc, c.data.size});
  };
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
    if (raw == nullptr) throw IoError("the written package cannot be read back");
    const std::string name = raw;
    if (auto it = changed_.find(name); it != changed_.end()) {
      changedPart(name, it->second);
      continue;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) != 0) throw IoError("the written part " + name + " cannot be read back");
    if (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE) throw IoError("the written part " + name + " has an unknown compression");
    zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED);
    if (f == nullptr) throw IoError("the written part " + name + " cannot be read back");
    Out o{name, std::string(static_cast<std::size_t>(st.comp_size), '\0'), static_cast<std::uint16_t>(st.comp_method), st.crc, st.size};
    const zip_int64_t n = o.bytes.empty() ? 0 : zip_fread(f, o.bytes.data(), o.bytes.size());
    zip_fclose(f);
    if (n != static_cast<zip_int64_t>(o.bytes.size())) throw IoError("the written part " + name + " cannot be read back");
    parts.push_back(std::move(o));
  }
  for (const std::string& name : added_) changedPart(name, changed_.find(name)->second);
  changed_.clear();
  zip_discard(zip_);
  zip_ = nullptr;
  ZipWriter out(path_);
  for (const Out& p : parts) out.Add(p.name, p.bytes, p.method, p.crc, p.size);
  out.Finish();
}

}  // namespace tf::embedded::io

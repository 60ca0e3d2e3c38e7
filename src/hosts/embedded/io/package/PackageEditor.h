#pragma once
// Replaces parts of a zip package written on disk (libzip): reads a part, and writes the
// package again with the new texts of the changed parts, copying the others as they are.

#include <string>
#include <string_view>
#include <deque>
#include <map>

typedef struct zip zip_t;

namespace tf::embedded::io {

class PackageEditor {
 public:
  // Throws IoError when the package cannot be opened.
  explicit PackageEditor(const std::string& path);
  ~PackageEditor();
  PackageEditor(const PackageEditor&) = delete;
  PackageEditor& operator=(const PackageEditor&) = delete;

  bool Has(std::string_view part) const;
  // A part's text: as last Put, else as the package holds it.
  std::string Read(std::string_view part) const;
  // Sets a part's text (adding the part when new). `fast` compresses it quickly (large parts).
  void Put(std::string_view part, std::string text, bool fast = false);
  // Writes the package with its changes. Throws IoError on failure.
  void Commit();

 private:
  std::string path_;
  zip_t* zip_ = nullptr;
  std::deque<std::string> texts_;  // kept in place until Commit: libzip reads them then
  std::map<std::string, std::size_t, std::less<>> changed_;  // part -> its text in texts_
};

}  // namespace tf::embedded::io

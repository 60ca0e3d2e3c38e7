#pragma once
// Finishes a zip package written on disk: reads its parts (libzip), takes new texts for the
// changed ones and parts compressed elsewhere, and writes the package again (ZipWriter),
// copying the unchanged parts' compressed bytes as they are.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/io/package/FastDeflate.h"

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
  // A part's text: as last Put, else as the package holds it. Throws IoError for a part
  // given already compressed.
  std::string Read(std::string_view part) const;
  // Sets a part's text (adding the part when new). `fast` compresses it quickly (large parts).
  void Put(std::string_view part, std::string text, bool fast = false);
  // Sets a part from its compressed form (adding the part when new).
  void PutDeflated(std::string_view part, DeflatedPart data);
  // Writes the package with its changes over the file it was read from. Throws IoError.
  void Commit();

 private:
  struct Change {
    std::string text;
    bool fast = false;
    bool deflated = false;
    DeflatedPart data;
  };
  Change& ChangeOf(std::string_view part);

  std::string path_;
  zip_t* zip_ = nullptr;
  std::map<std::string, Change, std::less<>> changed_;
  std::vector<std::string> added_;  // parts the package did not hold, in the order they came
};

}  // namespace tf::embedded::io

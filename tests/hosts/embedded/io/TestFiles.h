#pragma once
// Helpers of the file-layer tests: a scratch folder per test, zip packages built from parts
// (with libzip, as real files), and a minimal workbook whose parts a test can replace.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tf::embedded {
class Book;
}

namespace tf::embedded::io::test {

// A fresh empty folder under the build tree, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

using Parts = std::map<std::string, std::string>;

// The parts of a valid workbook with one sheet "Sheet1" whose sheetData is `sheetData`;
// further parts may be added or replaced by the caller.
Parts MinimalWorkbook(const std::string& sheetData = "", const std::string& sheetExtra = "");
// A workbook with one of everything the reader keeps: three worksheets (one hidden, one very
// hidden) and a chart sheet, styles, shared texts, formulas, comments, properties.
Parts RichWorkbook();
// A workbook made through the engine's model with one of everything the writer carries:
// sheets "Data", "Hidden" (hidden) and "Secret sheet" (very hidden).
std::unique_ptr<Book> MakeBook();
// Adds a part and a relationship to it (type: the last word of the relationship type, such as
// "styles"; target relative to the owner) to the owner's relationships part, made when missing.
void AddPart(Parts& parts, const std::string& owner, const std::string& id, const std::string& type, const std::string& target,
             const std::string& part, const std::string& content);
// A worksheet part around sheetData (and elements after it).
std::string SheetXml(const std::string& sheetData, const std::string& after = "", const std::string& before = "");
// Writes a zip package of the parts (deflated).
void WriteZip(const std::string& path, const Parts& parts);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// The text of one part of a zip package ("" when it is missing).
std::string ReadPart(const std::string& path, const std::string& part);
// The first part of a package (.xml or .rels) that a strict XML parser refuses, as
// "part: reason", or "" when every part is well-formed.
std::string MalformedPart(const std::string& path);
// True when the program exists and runs (for the outside-client tests).
bool HaveProgram(const std::string& command);

}  // namespace tf::embedded::io::test

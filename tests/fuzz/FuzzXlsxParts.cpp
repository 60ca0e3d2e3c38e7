// The .xlsx reader's XML layer without the zip around it: the input is split at each "\0\0"
// into the parts of a one-sheet workbook (sheet, shared texts, styles, comments, workbook
// part), so the fuzzer spends its time on the readers of those parts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/package/MemoryPackage.h"
#include "hosts/embedded/io/xlsx/XlsxReader.h"

namespace {
const char* kRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
std::string Rel(const char* id, const char* type, const char* target) {
  return std::string("<Relationship Id=\"") + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
         type + "\" Target=\"" + target + "\"/>";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tf::embedded;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (pieces.size() < 5) {
    const std::size_t next = input.find(std::string_view("\0\0", 2), at);
    pieces.emplace_back(input.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) break;
    at = next + 2;
  }
  pieces.resize(5);
  io::MemoryPackage package;
  package.Add("_rels/.rels", std::string(kRels) + Rel("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>");
  package.Add("xl/_rels/workbook.xml.rels", std::string(kRels) + Rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                                                Rel("rId2", "sharedStrings", "sharedStrings.xml") + Rel("rId3", "styles", "styles.xml") +
                                                "</Relationships>");
  package.Add("xl/worksheets/_rels/sheet1.xml.rels", std::string(kRels) + Rel("rId1", "comments", "../comments1.xml") +
                                                         Rel("rId2", "hyperlink", "http://example.com/") + "</Relationships>");
  package.Add("xl/worksheets/sheet1.xml", pieces[0]);
  package.Add("xl/sharedStrings.xml", pieces[1].empty() ? "<sst/>" : pieces[1]);
  package.Add("xl/styles.xml", pieces[2].empty() ? "<styleSheet/>" : pieces[2]);
  package.Add("xl/comments1.xml", pieces[3].empty() ? "<comments/>" : pieces[3]);
  package.Add("xl/workbook.xml", pieces[4].empty() ? "<workbook><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\" "
                                                     "xmlns:r=\"x\"/></sheets></workbook>"
                                                   : pieces[4]);
  io::ReadLimits limits;
  limits.maxCellSlots = 1 << 20;
  try {
    Book book;
    std::vector<std::string> warnings;
    io::XlsxReader(package, limits).Read(book, {}, warnings);
  } catch (const io::IoError&) {
  }
  return 0;
}

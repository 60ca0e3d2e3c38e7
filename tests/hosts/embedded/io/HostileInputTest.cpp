// Malformed and hostile files: each is refused with a message that names the file and the
// reason, and the reader stays within its bounds of time and memory while finding out.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "TestFiles.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/package/MemoryPackage.h"
#include "hosts/embedded/io/xlsx/XlsxReader.h"

namespace tf::embedded::io {
namespace {

using test::MinimalWorkbook;
using test::Parts;
using test::ScratchDir;
using test::SheetXml;

// Reserving the full size up front means the string never regrows inside the loop; n of 0 gives an
// empty string.
std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// WriteZip writes only to a file, so the package goes through a scratch file that is read back
// whole; dir lives only for this call.
std::string ZipBytes(const Parts& parts) {
  ScratchDir dir;
  test::WriteZip(dir.File("z.zip"), parts);
  return test::ReadFile(dir.File("z.zip"));
}

// Sets the uncompressed size of every entry named `name` in a zip, in the local headers and
// the central directory, to `size`: a package that lies about how large a part is.
std::string WithDeclaredSize(std::string zip, const std::string& name, std::uint32_t size) {
  // Writes v as four little-endian bytes, so 1000 becomes E8 03 00 00.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) zip[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  // Reads a little-endian 16-bit field, which is how the zip headers store a name's length.
  auto get16 = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(zip[at]) | (static_cast<unsigned char>(zip[at + 1]) << 8)); };
  // Scans every byte offset for both header signatures. A local header has its name length at +26,
  // its uncompressed size at +22 and its name at +30; a central directory entry has them at +28,
  // +24 and +46. The compressed size and CRC stay as they are, so only the declared size lies.
  for (std::size_t i = 0; i + 46 < zip.size(); ++i) {
    // The name-length check keeps a longer entry name that merely starts with `name` (for example
    // "a.xml.rels" when looking for "a.xml") from being rewritten.
    if (zip.compare(i, 4, "PK\x03\x04") == 0 && zip.compare(i + 30, name.size(), name) == 0 && get16(i + 26) == name.size()) put32(i + 22, size);
    if (zip.compare(i, 4, "PK\x01\x02") == 0 && zip.compare(i + 46, name.size(), name) == 0 && get16(i + 28) == name.size()) put32(i + 24, size);
  }
  return zip;
}

// An OLE compound file header, with a directory naming the given stream in UTF-16.
std::string CompoundFile(const std::string& stream) {
  // The header starts with the compound file signature; the rest stays zero.
  std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // Padding to 1024 bytes puts the stream name at offset 1024.
  bytes.resize(1024, '\0');
  // Each character is followed by a zero byte, which spells ASCII names as UTF-16LE; "Workbook"
  // becomes 16 bytes.
  for (char c : stream) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  // Only the signature and the stream name are filled in, so the encrypted and the legacy case
  // below differ in nothing but that name, yet each expects its own message.
  bytes.resize(4096, '\0');
  return bytes;
}

// One hostile input: a label for the trace, the name it is saved under (its extension matters to
// the reader), a generator for its bytes, every fragment the refusal message must contain, and the
// limits to read with, default-constructed unless a case sets them.
struct Case {
  const char* what;
  const char* fileName;
  std::function<std::string()> bytes;
  std::vector<const char*> expected;  // fragments of the message
  ReadLimits limits = {};
};

// Each case is written to a fresh scratch directory and loaded through FileLayer with the case's
// limits; it must fail without counting as cancelled, and the message must begin with "Cannot
// open" and the quoted path and contain every expected fragment.
TEST(HostileInputTest, EachBadFileIsRefusedWithItsReason) {
  const Parts good = MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  // The "more cells than the budget" case has a single cell at A5000, so exceeding 1000 slots
  // means slots are counted by position, not by the cells present.
  ReadLimits smallBudget;
  smallBudget.maxCellSlots = 1000;
  // The shared master formula is "B1+" 1000 times plus "1", 3001 bytes; expanded copies reach
  // 12004 bytes by the fourth cell, past this 10000-byte budget, while the sheet has 5000 cells
  // sharing it.
  ReadLimits smallFormulaBudget;
  smallFormulaBudget.maxAllFormulaBytes = 10000;
  const std::vector<Case> cases = {
      {"an empty workbook file", "empty.xlsx", [] { return std::string(); }, {"empty"}},
      {"text named like a workbook", "text.xlsx", [] { return std::string("Vendor,Amount\nAcme,1\n"); }, {"not an .xlsx workbook"}},
      {"an HTML page named like a workbook", "page.xls", [] { return std::string("<html><body>x</body></html>"); }, {"HTML"}},
      {"a truncated package", "cut.xlsx", [&] { std::string z = ZipBytes(good); return z.substr(0, z.size() / 2); }, {"truncated"}},
      {"a zip bomb", "bomb.xlsx",
       [] {
         // Sixty-four MiB of spaces deflate to a small entry, so the inflated-to-compressed ratio
         // is what gives it away; the message must name the part.
         Parts p = MinimalWorkbook();
         p["xl/worksheets/sheet1.xml"] = SheetXml("") + std::string(64u << 20, ' ');
         return ZipBytes(p);
       },
       {"zip bomb", "xl/worksheets/sheet1.xml"}},
      {"a part that inflates past its declared size", "liar.xlsx",
       [] {
         // Each row is 26 bytes, so the part inflates to about 520,000 bytes while its headers are
         // rewritten to declare 1000.
         Parts p = MinimalWorkbook(Repeat("<row><c><v>1</v></c></row>", 20000));
         return WithDeclaredSize(ZipBytes(p), "xl/worksheets/sheet1.xml", 1000);
       },
       {"xl/worksheets/sheet1.xml"}},
      {"entity expansion", "laughs.xlsx",
       [] {
         // The entities expand to only 300 characters, so the refusal is for the DOCTYPE itself,
         // not for size; the message names the sheet as "Sheet1" rather than by its part.
         Parts p = MinimalWorkbook();
         p["xl/worksheets/sheet1.xml"] =
             "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
             "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;&b;&b;</t></is></c></row></sheetData></worksheet>";
         return ZipBytes(p);
       },
       {"DOCTYPE", "sheet \"Sheet1\""}},
      {"absurd nesting", "deep.xlsx",
       [] {
         Parts p = MinimalWorkbook();
         // One hundred thousand nested elements inside the sheet; the reader must refuse by depth
         // rather than recurse that far.
         p["xl/worksheets/sheet1.xml"] = SheetXml("", Repeat("<x>", 100000) + Repeat("</x>", 100000));
         return ZipBytes(p);
       },
       {"deeper than"}},
      {"XML that is not well-formed", "broken.xlsx",
       [] {
         Parts p = MinimalWorkbook();
         // The row is never closed; the message must give the line of the fault.
         p["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row></sheetData>";
         return ZipBytes(p);
       },
       {"not well-formed", "line 1"}},
      {"an encrypted workbook", "secret.xlsx", [] { return CompoundFile("EncryptedPackage"); }, {"password"}},
      {"a legacy workbook", "old.xls", [] { return CompoundFile("Workbook"); }, {".xls", "save it as .xlsx"}},
      {"an OpenDocument spreadsheet", "calc.xlsx", [] { return ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}}); }, {"OpenDocument"}},
      {"a zip without a workbook", "plain.xlsx", [] { return ZipBytes({{"readme.txt", "hello"}}); }, {"without a workbook part"}},
      {"a missing sheet part", "nosheet.xlsx",
       [&] {
         // The workbook and its relationships still point at the erased sheet part.
         Parts p = good;
         p.erase("xl/worksheets/sheet1.xml");
         return ZipBytes(p);
       },
       {"xl/worksheets/sheet1.xml", "missing"}},
      {"a dangling shared text", "sst.xlsx", [] { return ZipBytes(MinimalWorkbook("<row><c r=\"B2\" t=\"s\"><v>7</v></c></row>")); }, {"B2", "shared text 7"}},
      {"a binary workbook", "book.xlsb",
       [&] {
         // The package relationship sends the office document to a binary workbook part, and the
         // file is named .xlsb.
         Parts p = good;
         p["_rels/.rels"] =
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.bin\"/>"
             "</Relationships>";
         p["xl/workbook.bin"] = std::string("\x83\x01\x00\x80\x01", 5);
         return ZipBytes(p);
       },
       {".xlsb", "cannot be read"}},
      {"a dangling sheet relationship", "rel.xlsx",
       [&] {
         Parts p = good;
         // An empty relationships part leaves the workbook's rId1 pointing at nothing.
         p["xl/_rels/workbook.xml.rels"] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
         return ZipBytes(p);
       },
       {"rId1", "missing"}},
      {"two sheets of one name", "twins.xlsx",
       [&] {
         Parts p = good;
         // "Data" and "DATA" differ only in case and still count as two sheets of one name.
         p["xl/workbook.xml"] =
             "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
             "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"DATA\" sheetId=\"2\" r:id=\"rId1\"/></sheets></workbook>";
         return ZipBytes(p);
       },
       {"two sheets named"}},
      {"a row past the sheet's end", "rows.xlsx", [] { return ZipBytes(MinimalWorkbook("<row r=\"2000000\"><c r=\"A2000000\"><v>1</v></c></row>")); }, {"2,000,000", "1,048,576"}},
      {"more rows than a sheet holds", "many.xlsx", [] { return ZipBytes(MinimalWorkbook(Repeat("<row/>", 1048577))); }, {"more rows than a sheet can hold"}},
      {"a number that is not one", "nan.xlsx", [] { return ZipBytes(MinimalWorkbook("<row><c r=\"C3\"><v>nan</v></c></row>")); }, {"C3", "not a number"}},
      {"more cells than the budget", "big.xlsx", [] { return ZipBytes(MinimalWorkbook("<row r=\"5000\"><c r=\"A5000\"><v>1</v></c></row>")); }, {"more cells than the limit"}, smallBudget},
      {"column entries repeated without end", "cols.xlsx",
       [] {
         Parts p = MinimalWorkbook();
         p["xl/worksheets/sheet1.xml"] = SheetXml("", "", "<cols>" + Repeat("<col min=\"1\" max=\"16384\" width=\"20\" customWidth=\"1\"/>", 100) + "</cols>");
         return ZipBytes(p);
       },
       {"column entries"}},
      {"a shared formula expanded past the formula budget", "shared.xlsx",
       [] {
         const std::string master = "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A5000\" si=\"0\">" + Repeat("B1+", 1000) + "1</f><v>1</v></c></row>";
         std::string rows;
         for (int r = 2; r <= 5000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>";
         return ZipBytes(MinimalWorkbook(master + rows));
       },
       {"formulas take more than"}, smallFormulaBudget},
      {"a type no one reads", "notes.pdf", [] { return std::string("%PDF-1.4"); }, {"\".pdf\"", "cannot be opened"}},
      {"binary data named like text", "data.csv", [] { return std::string("\x01\x02\0\0\xff\xfe\0\x05garbage\0\0\0", 16); }, {"binary"}},
      {"a text with too many columns", "wide.csv", [] { return Repeat("1,", 16384) + "1\n"; }, {"more fields than a sheet has columns"}},
      {"a text with too many rows", "long.csv", [] { return Repeat("\n", 1048577) + "x"; }, {"more rows than a sheet can hold"}},
  };
  // Load's third argument is an empty progress callback; rfind with position 0 tests that the
  // message starts with the prefix.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = dir.File(c.fileName);
    test::WriteFile(path, c.bytes());
    Book book;
    const FileResult r = FileLayer(c.limits).Load(path, book, {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.message.rfind("Cannot open \"" + path + "\": ", 0), 0u) << r.message;
    for (const char* fragment : c.expected) EXPECT_NE(r.message.find(fragment), std::string::npos) << r.message;
  }
}

// Without the second relationship the shared strings part would not be reached; Value(1, 1) then
// reads A1's shared text "x", and the sheet must stay under one MiB despite the hints.
TEST(HostileInputTest, LyingHintsCostNoMemory) {
  // A dimension claiming the whole sheet and a shared-text count of a trillion are hints the
  // reader checks against the part sizes before it reserves anything.
  Parts p = MinimalWorkbook();
  p["xl/worksheets/sheet1.xml"] = SheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "", "<dimension ref=\"A1:XFD1048576\"/>");
  p["xl/sharedStrings.xml"] = "<sst uniqueCount=\"1000000000000\"><si><t>x</t></si></sst>";
  p["xl/_rels/workbook.xml.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "</Relationships>";
  ScratchDir dir;
  test::WriteZip(dir.File("hints.xlsx"), p);
  Book book;
  const FileResult r = FileLayer().Load(dir.File("hints.xlsx"), book, {});
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(book.SheetAt(0).Value(1, 1), Variant("x"));
  EXPECT_LT(book.SheetAt(0).MemoryBytes(), 1u << 20);
}

// 100 MiB of attribute in one tag, and 4,194,304 copies of an 11-byte run, about 44 MiB, in one
// value.
TEST(HostileInputTest, HugeTokensAndTextsAreRefusedBeforeTheyFillMemory) {
  // Parts held in memory (a zip of them would already be refused as a bomb): one tag with an
  // endless attribute, one cell with an endless value.
  const std::pair<std::string, const char*> cases[] = {
      {SheetXml("<row r=\"1\"><c r=\"A1\" x=\"" + std::string(100u << 20, 'a') + "\"/></row>"), "single XML token"},
      {SheetXml("<row r=\"1\"><c r=\"A1\"><v>" + Repeat("1234567890 ", 4u << 20) + "</v></c></row>"), "text longer than"},
  };
  for (const auto& [sheet, expected] : cases) {
    MemoryPackage package;
    for (const auto& [name, content] : MinimalWorkbook()) package.Add(name, content);
    package.Add("xl/worksheets/sheet1.xml", sheet);
    Book book;
    std::vector<std::string> warnings;
    try {
      // Calling XlsxReader directly lets the IoError surface as an exception instead of a
      // FileResult; reaching the next line means nothing was refused.
      XlsxReader(package, ReadLimits{}).Read(book, {}, warnings);
      ADD_FAILURE() << "read without complaint";
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
}

// A path that does not exist and a path that is a folder must each be refused with its own
// wording.
TEST(HostileInputTest, MissingFilesAndFoldersAreNamed) {
  ScratchDir dir;
  Book book;
  FileResult r = FileLayer().Load(dir.File("nothing.xlsx"), book, {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("does not exist"), std::string::npos) << r.message;
  r = FileLayer().Load(dir.Path(), book, {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("folder"), std::string::npos) << r.message;
}

// The callback keeps the load going while progress is below 0.3 and returns false from then on;
// 100,000 rows make the load long enough to reach that point.
TEST(HostileInputTest, ACancelledLoadSaysSo) {
  ScratchDir dir;
  test::WriteZip(dir.File("book.xlsx"), MinimalWorkbook(Repeat("<row><c><v>1</v></c></row>", 100000)));
  Book book;
  const FileResult r = FileLayer().Load(dir.File("book.xlsx"), book, [](double f) { return f < 0.3; });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  EXPECT_NE(r.message.find("cancelled"), std::string::npos);
}

}  // namespace
}  // namespace tf::embedded::io

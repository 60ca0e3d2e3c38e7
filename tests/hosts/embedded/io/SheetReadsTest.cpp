// Reading the sheets of a workbook side by side, and writing a very large part a block at a
// time: a book read side by side is the book a read in one pass gives (cells, text ids,
// formulas, warnings in order), the first sheet in order that fails is the one named, a cancel
// stops the workers; a part compressed in pieces inflates to the same text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/package/MemoryPackage.h"
#include "hosts/embedded/io/package/PackageEditor.h"
#include "hosts/embedded/io/package/ZipPackage.h"
#include "hosts/embedded/io/package/ZipWriter.h"
#include "hosts/embedded/io/xlsx/PartPipeline.h"
#include "hosts/embedded/io/xlsx/XlsxReader.h"

namespace tf::embedded::io {
namespace {

using test::Parts;
using test::ScratchDir;
using test::SheetXml;

// The same parts, read one at a time: a read through it takes the one-pass path.
class OneAtATime : public Package {
 public:
  explicit OneAtATime(MemoryPackage& inner) : inner_(inner) {}
  std::vector<std::string> PartNames() const override { return inner_.PartNames(); }
  std::string Find(std::string_view name) const override { return inner_.Find(name); }
  std::uint64_t DeclaredSize(std::string_view name) const override { return inner_.DeclaredSize(name); }
  void Read(std::string_view name, const ChunkSink& sink) override { inner_.Read(name, sink); }

 private:
  MemoryPackage& inner_;
};

const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A workbook of sheets "S1".."Sn" (sheetData from `data(k)`, elements after it from
// `after(k)`), a shared-text table of three texts and, when `chartAfter` > 0, a chart sheet
// listed after sheet `chartAfter`.
Parts Workbook(int sheets, const std::function<std::string(int)>& data, const std::function<std::string(int)>& after,
               int chartAfter = 0) {
  Parts p;
  p["[Content_Types].xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
  p["_rels/.rels"] = std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                 "<Relationship Id=\"rId1\" Type=\"") + kRel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  std::string list, rels;
  for (int k = 1; k <= sheets; ++k) {
    const std::string n = std::to_string(k);
    list += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    p["xl/worksheets/sheet" + n + ".xml"] = SheetXml(data(k), after(k));
    if (k == chartAfter) {
      list += "<sheet name=\"Chart\" sheetId=\"99\" r:id=\"rId99\"/>";
      rels += std::string("<Relationship Id=\"rId99\" Type=\"") + kRel + "chartsheet\" Target=\"chartsheets/sheet1.xml\"/>";
    }
  }
  rels += std::string("<Relationship Id=\"rIdS\" Type=\"") + kRel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
  p["xl/workbook.xml"] = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
                         list + "</sheets></workbook>";
  p["xl/_rels/workbook.xml.rels"] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels +
                                    "</Relationships>";
  p["xl/sharedStrings.xml"] = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<si><t>shared zero</t></si><si><t>own 2-1</t></si><si><t>shared two</t></si></sst>";
  return p;
}

// Rows of numbers, shared texts, inline texts and formulas with text results; some texts
// repeat within and across sheets, some are in the shared table too.
std::string MixedRows(int sheet, int rows) {
  std::string out;
  for (int r = 1; r <= rows; ++r) {
    const std::string n = std::to_string(r);
    out += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(sheet * 1000 + r) + "</v></c>";
    out += "<c r=\"B" + n + "\" t=\"s\"><v>" + std::to_string(r % 3) + "</v></c>";
    out += "<c r=\"C" + n + "\" t=\"inlineStr\"><is><t>own " + std::to_string(sheet % 3) + "-" + std::to_string(r % 7) + "</t></is></c>";
    out += "<c r=\"D" + n + "\" t=\"str\"><f>\"t\"&amp;A" + n + "</f><v>t" + std::to_string(r % 5) + "</v></c>";
    out += "<c r=\"E" + n + "\" t=\"str\"><v></v></c></row>";
  }
  return out;
}

struct Read {
  std::unique_ptr<Book> book = std::make_unique<Book>();
  std::vector<std::string> warnings;
};

Read ReadThrough(Package& package) {
  Read out;
  XlsxReader(package, ReadLimits{}).Read(*out.book, {}, out.warnings);
  return out;
}

void ExpectSameBook(const Read& a, const Read& b) {
  EXPECT_EQ(a.warnings, b.warnings);
  ASSERT_EQ(a.book->strings.Size(), b.book->strings.Size());
  for (std::uint32_t id = 0; id < a.book->strings.Size(); ++id) EXPECT_EQ(a.book->strings.Get(id), b.book->strings.Get(id)) << id;
  ASSERT_EQ(a.book->SheetCount(), b.book->SheetCount());
  for (std::int32_t i = 0; i < a.book->SheetCount(); ++i) {
    const Sheet& x = a.book->SheetAt(i);
    const Sheet& y = b.book->SheetAt(i);
    EXPECT_EQ(x.Name(), y.Name());
    ASSERT_EQ(x.ColumnSlots(), y.ColumnSlots()) << x.Name();
    for (std::int32_t c = 1; c <= x.ColumnSlots(); ++c) {
      ASSERT_EQ(x.Column(c).size(), y.Column(c).size());
      for (std::size_t r = 0; r < x.Column(c).size(); ++r) {
        const Cell& p = x.Column(c)[r];
        const Cell& q = y.Column(c)[r];
        ASSERT_TRUE(p.kind == q.kind && p.style == q.style && p.flags == q.flags) << x.Name() << " " << r + 1 << "," << c;
        if (p.kind == CellKind::String) {
          ASSERT_EQ(p.string, q.string) << x.Name() << " " << r + 1 << "," << c;
        }
        if (p.kind == CellKind::Number) {
          ASSERT_EQ(p.number, q.number);
        }
      }
    }
    ASSERT_EQ(x.formulas.size(), y.formulas.size());
    for (auto i1 = x.formulas.begin(), i2 = y.formulas.begin(); i1 != x.formulas.end(); ++i1, ++i2) {
      EXPECT_TRUE(i1->first == i2->first);
      EXPECT_EQ(i1->second.text, i2->second.text);
    }
  }
}

TEST(SheetReadsTest, SheetsReadSideBySideGiveTheBookOfAReadInOneOrder) {
  // Warnings of several kinds on several sheets, and a chart sheet between, so their order
  // shows; a sheet large enough to be read while the others are.
  const Parts parts = Workbook(
      6, [](int k) { return MixedRows(k, k == 2 ? 4000 : 40 * k); },
      [](int k) {
        std::string after;
        if (k % 2 == 0) after += "<dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"A1\"/></dataValidations>";
        if (k == 3) after += "<autoFilter ref=\"A1:E9\"><sortState ref=\"A2:E9\"/></autoFilter>";
        if (k == 5) after += "<drawing r:id=\"rId9\"/>";
        return after;
      },
      3);
  MemoryPackage memory;
  for (const auto& [name, text] : parts) memory.Add(name, text);
  OneAtATime serial(memory);
  const Read inOrder = ReadThrough(serial);
  ASSERT_EQ(inOrder.book->SheetCount(), 6);
  EXPECT_EQ(inOrder.book->SheetAt(1).TextOf(inOrder.book->SheetAt(1).At(7, 3)), "own 2-0");
  // "own 2-1" is also the shared text of B1: one text, one id.
  EXPECT_EQ(inOrder.book->SheetAt(1).At(1, 3).string, inOrder.book->SheetAt(1).At(1, 2).string);
  ASSERT_EQ(inOrder.warnings.size(), 4u);
  EXPECT_NE(inOrder.warnings[0].find("(sheets \"S2\", \"S4\", \"S6\")"), std::string::npos) << inOrder.warnings[0];
  EXPECT_NE(inOrder.warnings[1].find("sort state"), std::string::npos) << inOrder.warnings[1];
  EXPECT_NE(inOrder.warnings[2].find("chart sheets"), std::string::npos) << inOrder.warnings[2];

  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ExpectSameBook(ReadThrough(memory), inOrder);
  }
  // Through the zip layer, each read on a libzip handle of its own.
  ScratchDir dir;
  test::WriteZip(dir.File("six.xlsx"), parts);
  auto zip = ZipPackage::OpenFile(dir.File("six.xlsx"), ReadLimits{});
  ExpectSameBook(ReadThrough(*zip), inOrder);
}

TEST(SheetReadsTest, TheFirstSheetInOrderThatFailsIsTheOneNamed) {
  // Sheet 2 fails at its end, after many rows; sheet 5 at once.
  const Parts parts = Workbook(
      5,
      [](int k) {
        if (k == 2) return MixedRows(k, 3000) + "<row r=\"3001\"><c r=\"A3001\"><v>abc</v></c></row>";
        if (k == 5) return std::string("<row r=\"1\"><c r=\"A1\" t=\"q\"><v>1</v></c></row>");
        return MixedRows(k, 20);
      },
      [](int) { return std::string(); });
  ScratchDir dir;
  test::WriteZip(dir.File("bad.xlsx"), parts);
  for (int run = 0; run < 3; ++run) {
    Book book;
    const FileResult r = FileLayer().Load(dir.File("bad.xlsx"), book, {});
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.message.find("sheet \"S2\""), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("\"abc\", which is not a number"), std::string::npos) << r.message;
  }
}

TEST(SheetReadsTest, ACancelStopsTheSheetsBeingRead) {
  const Parts parts = Workbook(4, [](int k) { return MixedRows(k, 2000); }, [](int) { return std::string(); });
  ScratchDir dir;
  test::WriteZip(dir.File("four.xlsx"), parts);
  int calls = 0;
  Book book;
  const FileResult r = FileLayer().Load(dir.File("four.xlsx"), book, [&](double) { return ++calls < 3; });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
}

TEST(SheetReadsTest, APartCompressedBlockByBlockInflatesToTheTextOfTheWholePart) {
  ScratchDir dir;
  const std::string path = dir.File("pieces.zip");
  {
    ZipWriter zip(path);
    const std::string keep = "<kept/>";
    zip.Add("kept.xml", keep, 0, FastDeflate::Crc32(keep), keep.size());
    zip.Finish();
  }
  auto blockText = [](std::int64_t block, std::string& out) {
    for (int i = 0; i < 3000; ++i) out += "<c r=\"A" + std::to_string(block * 3000 + i) + "\"><v>" + std::to_string(i * 31 % 977) + "</v></c>";
  };
  std::vector<PipelinePart> parts(2);
  for (PipelinePart& p : parts) {
    p.head = "<sheetData>";
    p.tail = "</sheetData>";
    p.blocks = 9;
    p.format = blockText;
  }
  parts[0].part = "whole.xml";
  parts[1].part = "pieces.xml";
  parts[1].inPieces = true;
  {
    PackageEditor editor(path);
    PartPipeline({}, 0.0, 1.0).Run(parts, editor);
    editor.Commit();
  }
  auto zip = ZipPackage::OpenFile(path, ReadLimits{});
  const std::string whole = zip->ReadAll("whole.xml", 1u << 30);
  EXPECT_EQ(whole.substr(0, 20), "<sheetData><c r=\"A0\"");
  EXPECT_EQ(whole.size(), zip->DeclaredSize("pieces.xml"));
  EXPECT_TRUE(zip->ReadAll("pieces.xml", 1u << 30) == whole);  // libzip checks the CRC as it reads
  EXPECT_EQ(zip->ReadAll("kept.xml", 100), "<kept/>");
}

}  // namespace
}  // namespace tf::embedded::io

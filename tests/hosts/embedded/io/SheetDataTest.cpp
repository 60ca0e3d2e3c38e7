// The cells of a saved workbook as our own sheet-data writer gives them: sheets large enough to
// be formatted in several blocks on several threads, texts shared once across sheets, rows and
// formatted empty cells in their order, the progress of a save and its cancel; and the zip
// writer underneath.
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "BookDiff.h"
#include "TestFiles.h"
#include "base/Address.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/package/FastDeflate.h"
#include "hosts/embedded/io/package/ZipWriter.h"

namespace tf::embedded::io {
namespace {

using test::ScratchDir;

// Joins the messages one per line, so a failed expectation prints each warning or difference on
// its own line.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Interns a style with the General format and a thin automatic bottom border. The returned id
// marks formatted empty cells, and reading the border back through EffectiveStyle shows that the
// style survived the round trip.
StyleId Boxed(Book& b) {
  CellStyle boxed;
  boxed.numberFormat = b.styles.InternFormat("General");
  boxed.borders.bottom = {BorderStyle::Thin, Color::Auto()};
  return b.styles.Intern(boxed);
}

// Two sheets of 9,000 x 5 and 300 x 2 cells sharing 100 texts, with an empty text, a hidden row
// without cells and a formatted empty row far below.
std::unique_ptr<Book> LargeBook() {
  auto book = std::make_unique<Book>();
  Book& b = *book;
  const StyleId box = Boxed(b);
  Sheet& a = b.AddSheet("Numbers");
  for (std::int32_t r = 1; r <= 9000; ++r) {
    a.SetNumber(r, 1, r);
    a.SetNumber(r, 2, r * 0.1 + 1e-9);
    a.SetText(r, 3, "text " + std::to_string(r % 100));
    a.SetNumber(r, 4, 1.0 / 3.0 * r);
    if (r % 7 == 0) a.SetBoolean(r, 5, r % 2 == 0);
  }
  // Row 17 holds no boolean because 17 is not a multiple of 7, so this adds one more text cell: an
  // empty string kept as a value, not a blank.
  a.SetText(17, 5, "");
  // Row 9100 has no cells at all. Only its height, custom-height and hidden attributes must come
  // back, as the self-closed row element checked below.
  a.MutableRow(9100).hidden = true;
  a.MutableRow(9100).height = 30;
  a.MutableRow(9100).customHeight = true;
  // A run of formatted empty cells in columns 1 to 3, far below the values. It alone sets the last
  // row of the dimension to 12000.
  a.blankRuns[12000] = BlankRun{1, 3, box};
  Sheet& s = b.AddSheet("Texts");
  for (std::int32_t r = 1; r <= 300; ++r) {
    s.SetText(r, 1, "text " + std::to_string(r % 100));
    s.SetNumber(r, 2, -r);
  }
  return book;
}

// Collects the column numbers of one row's c elements in document order, so a test can check how
// value cells and empty-run cells interleave. Letters are read in base 26 with A as 1, so "AB"
// gives 1*26+2=28. A row that is not found gives an empty list.
std::vector<std::int32_t> ColumnsOfRow(const std::string& sheetXml, std::int32_t row) {
  const std::string start = "<row r=\"" + std::to_string(row) + "\"";
  const std::size_t at = sheetXml.find(start);
  if (at == std::string::npos) return {};
  const std::size_t end = sheetXml.find("</row>", at);
  // When no closing row tag follows, the rest of the text is taken.
  const std::string element = sheetXml.substr(at, end == std::string::npos ? std::string::npos : end - at);
  std::vector<std::int32_t> cols;
  const std::regex ref("<c r=\"([A-Z]+)[0-9]+\"");
  for (auto it = std::sregex_iterator(element.begin(), element.end(), ref); it != std::sregex_iterator(); ++it) {
    std::int32_t col = 0;
    for (char ch : (*it)[1].str()) col = col * 26 + (ch - 'A' + 1);
    cols.push_back(col);
  }
  return cols;
}

TEST(SheetDataTest, ALargeBookComesBackWhole) {
  ScratchDir dir;
  const auto book = LargeBook();
  const std::string path = dir.File("large.xlsx");
  FileLayer files;
  std::vector<double> reported;
  // The callback records every fraction and returns true, so the save always runs to the end.
  const FileResult saved = files.Save(*book, path, [&](double f) {
    reported.push_back(f);
    return true;
  });
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_TRUE(saved.warnings.empty()) << Lines(saved.warnings);
  Book back;
  const FileResult loaded = files.Load(path, back, {});
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_TRUE(loaded.warnings.empty()) << Lines(loaded.warnings);
  const auto diff = test::DiffBooks(*book, back);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
  EXPECT_EQ(back.SheetAt(0).Value(17, 5).Type(), VarType::String);  // an empty text is a value, not a blank

  // Each text once in the shared texts, for both sheets; the empty one too.
  const std::string texts = test::ReadPart(path, "xl/sharedStrings.xml");
  // count: 9000 texts in column C, plus the empty text in sheet 1, plus 300 texts in sheet 2,
  // gives 9301. uniqueCount: "text 0" to "text 99" plus the empty text gives 101.
  EXPECT_NE(texts.find("count=\"9301\" uniqueCount=\"101\""), std::string::npos) << texts.substr(0, 300);
  const std::string sheet = test::ReadPart(path, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(ColumnsOfRow(sheet, 12000), (std::vector<std::int32_t>{1, 2, 3}));
  // E is the last column because of the booleans in column 5. 12000 comes from the formatted run,
  // not from the last row with values.
  EXPECT_NE(sheet.find("<dimension ref=\"A1:E12000\"/>"), std::string::npos);
  EXPECT_NE(sheet.find("<row r=\"9100\" ht=\"30\" customHeight=\"1\" hidden=\"1\"/>"), std::string::npos);

  // The cells' share of the progress is reported as they are written, in order.
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  // At least two reports fall strictly between 0.1 and 0.95, so progress moves while the cells are
  // written rather than jumping from start to finish.
  EXPECT_GE(std::count_if(reported.begin(), reported.end(), [](double f) { return f > 0.1 && f < 0.95; }), 2);
}

// Row 3 holds values in columns 2 and 4 and a formatted run over columns 1 to 5. The written row
// must list 1 to 5 once each, ascending, with the run's cells filling the gaps.
TEST(SheetDataTest, AFormattedEmptyRunGoesBetweenTheRecordsOfItsRow) {
  ScratchDir dir;
  Book book;
  const StyleId box = Boxed(book);
  Sheet& s = book.AddSheet("Sheet1");
  s.SetNumber(3, 2, 2);
  s.SetText(3, 4, "four");
  s.blankRuns[3] = BlankRun{1, 5, box};
  const std::string path = dir.File("runs.xlsx");
  FileLayer files;
  const FileResult saved = files.Save(book, path, {});
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(ColumnsOfRow(test::ReadPart(path, "xl/worksheets/sheet1.xml"), 3), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  Book back;
  ASSERT_TRUE(files.Load(path, back, {}).ok);
  const Sheet& b = back.SheetAt(0);
  EXPECT_EQ(b.Value(3, 2), Variant(2.0));
  EXPECT_EQ(b.Value(3, 4), Variant(std::string("four")));
  // Only the columns the run alone covers are checked for the border; columns 2 and 4 hold values.
  for (std::int32_t c : {1, 3, 5}) {
    EXPECT_EQ(back.styles.Get(b.EffectiveStyle(3, c)).borders.bottom.style, BorderStyle::Thin) << "column " << c;
  }
}

TEST(SheetDataTest, ASaveCancelledWhileItsCellsAreWrittenLeavesTheFileAsItWas) {
  ScratchDir dir;
  const auto book = LargeBook();
  const std::string path = dir.File("kept.xlsx");
  test::WriteFile(path, "the user's file");
  // The callback returns false at the first fraction of 0.3 or more, which stops the save while
  // the cells are being written. The bytes already at the path must be left unchanged.
  const FileResult r = FileLayer().Save(*book, path, [](double f) { return f < 0.3; });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(test::ReadFile(path), "the user's file");
}

TEST(SheetDataTest, ALargePartCompressedOnTwoCoresInflatesAsOneStream) {
  // Over the size from which zlib and libdeflate each take a share, with repeats across the seam.
  std::string text;
  // 12u << 20 is 12 MiB. Rows are appended until the text reaches that size.
  for (std::int32_t r = 1; text.size() < (12u << 20); ++r) {
    text += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r * 7919 % 100003) +
            "</v></c></row>";
  }
  const DeflatedPart d = FastDeflate::Compress(text, 1);
  // size must be the uncompressed length and crc must equal zlib's crc32 over the whole text,
  // whatever pieces the text was compressed in.
  EXPECT_EQ(d.size, text.size());
  EXPECT_EQ(d.crc, crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
  // The rows repeat heavily, so the output must come in under a third of the input.
  EXPECT_LT(d.bytes.size(), text.size() / 3);
  z_stream z{};
  // windowBits of -15 asks zlib for raw deflate with a 32 KiB window and no zlib header or
  // trailer, the form a zip entry stores.
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  // One byte more than the text, so output longer than the text would show in the size after the
  // resize.
  std::string back(text.size() + 1, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.bytes.data()));
  z.avail_in = static_cast<uInt>(d.bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(back.data());
  z.avail_out = static_cast<uInt>(back.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);  // one stream, ended by its final block
  // Every compressed byte was consumed, so nothing follows the final block.
  EXPECT_EQ(z.avail_in, 0u);
  back.resize(back.size() - z.avail_out);
  inflateEnd(&z);
  EXPECT_TRUE(back == text);
}

TEST(SheetDataTest, TheZipWriterWritesWhatLibzipReadsBackWithAZip64DirectoryPastTheEntryLimit) {
  ScratchDir dir;
  // 3 entries fit the classic zip directory. 70000 exceeds its 16-bit limit of 65535 entries, so
  // the writer must add a Zip64 directory.
  for (const std::size_t count : {std::size_t{3}, std::size_t{70000}}) {
    const std::string path = dir.File("parts" + std::to_string(count) + ".zip");
    {
      ZipWriter zip(path);
      for (std::size_t i = 0; i < count; ++i) {
        const std::string text = "part " + std::to_string(i) + std::string(i % 50, 'x');
        // Even entries are deflated (method 8) and carry the CRC and uncompressed size from
        // FastDeflate. Odd entries are stored as they are (method 0).
        if (i % 2 == 0) {
          const DeflatedPart d = FastDeflate::Compress(text, 6);
          zip.Add("p/" + std::to_string(i) + ".xml", d.bytes, 8, d.crc, d.size);
        } else {
          zip.Add("p/" + std::to_string(i) + ".xml", text, 0, FastDeflate::Crc32(text), text.size());
        }
      }
      zip.Finish();
    }
    int error = 0;
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks, so a malformed directory fails
    // here instead of being tolerated.
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(z, nullptr) << "error " << error << " with " << count << " parts";
    EXPECT_EQ(zip_get_num_entries(z, 0), static_cast<zip_int64_t>(count));
    // Entry 0 is deflated and entry 1 stored. With 70000 entries the last is 69999, which is
    // stored; with 3 entries the last is 2, which is deflated.
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, count - 1}) {
      const std::string name = "p/" + std::to_string(i) + ".xml";
      const std::string want = "part " + std::to_string(i) + std::string(i % 50, 'x');
      zip_file_t* f = zip_fopen(z, name.c_str(), 0);
      ASSERT_NE(f, nullptr) << name;
      // Ten spare bytes, so an entry longer than expected shows in n.
      std::string got(want.size() + 10, '\0');
      const zip_int64_t n = zip_fread(f, got.data(), got.size());  // libzip checks the CRC at the end
      zip_fclose(f);
      ASSERT_EQ(n, static_cast<zip_int64_t>(want.size())) << name;
      got.resize(static_cast<std::size_t>(n));
      EXPECT_EQ(got, want);
    }
    zip_close(z);
  }
}

}  // namespace
}  // namespace tf::embedded::io

// Writing and reading back: a workbook saved and opened again is equal in everything the
// engine keeps, and a save never damages the file that was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

#include "BookDiff.h"
#include "KeptWorkbook.h"
#include "TestFiles.h"
#include "base/Address.h"
#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/package/ZipPackage.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {
namespace {

using test::DiffBooks;
using test::MakeBook;
using test::ScratchDir;

// Joins messages into one block, each on its own line and indented two spaces, so a failed
// expectation prints every warning or difference readably. An empty vector gives an empty string.
std::string Lines(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += "  " + s + "\n";
  return out;
}

// True when any warning of the result contains the fragment anywhere in it. Tests match on a
// stable piece of a message this way, not on its whole wording. No warnings means false.
bool HasWarning(const FileResult& r, const std::string& fragment) {
  return std::any_of(r.warnings.begin(), r.warnings.end(), [&](const std::string& w) { return w.find(fragment) != std::string::npos; });
}

// Lists the names directly inside the folder, without recursing, and sorts them so the comparison
// with an expected vector does not depend on directory order. Tests use it to show that a save
// left nothing beside the target, such as a temporary file.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The outcome of one save followed by one load. book is created up front, so it is never null even
// when the save failed and nothing was loaded into it.
struct Reloaded {
  std::unique_ptr<Book> book = std::make_unique<Book>();
  FileResult saved, loaded;
};

// Saves with an empty progress callback, then loads into the fresh book only if the save
// succeeded. After a failed save, loaded keeps its default value, which is why callers print both
// saved.message and loaded.message when loading fails.
Reloaded SaveAndLoad(const Book& book, const std::string& path) {
  Reloaded r;
  FileLayer files;
  r.saved = files.Save(book, path, {});
  if (r.saved.ok) r.loaded = files.Load(path, *r.book, {});
  return r;
}

// The engine's own sample book must go out and come back with no warning on either side and no
// difference that DiffBooks can find.
TEST(RoundTripTest, AWorkbookMadeInTheEngineComesBackEqual) {
  ScratchDir dir;
  auto book = MakeBook();
  Reloaded r = SaveAndLoad(*book, dir.File("made.xlsx"));
  ASSERT_TRUE(r.saved.ok) << r.saved.message;
  ASSERT_TRUE(r.loaded.ok) << r.loaded.message;
  EXPECT_TRUE(r.saved.warnings.empty()) << Lines(r.saved.warnings);
  EXPECT_TRUE(r.loaded.warnings.empty()) << Lines(r.loaded.warnings);
  const auto diff = DiffBooks(*book, *r.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
}

// The first load proves reading a rich file works. Comparing first with second proves a write then
// a read keeps it. Comparing second with third catches changes that only build up over repeated
// saves.
TEST(RoundTripTest, AFileReadAndWrittenTwiceKeepsWhatItHad) {
  ScratchDir dir;
  test::WriteZip(dir.File("rich.xlsx"), test::RichWorkbook());
  FileLayer files;
  Book first;
  ASSERT_TRUE(files.Load(dir.File("rich.xlsx"), first, {}).ok);
  Reloaded second = SaveAndLoad(first, dir.File("second.xlsx"));
  ASSERT_TRUE(second.saved.ok) << second.saved.message;
  ASSERT_TRUE(second.loaded.ok) << second.loaded.message;
  auto diff = DiffBooks(first, *second.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
  // A second save changes nothing either: no width grows, no format drifts.
  Reloaded third = SaveAndLoad(*second.book, dir.File("third.xlsx"));
  ASSERT_TRUE(third.loaded.ok) << third.loaded.message;
  diff = DiffBooks(*second.book, *third.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
}

// Interns the format text first, then a style that differs from the default only in that format,
// and returns the style's id for assigning to a cell.
StyleId StyleWith(Book& b, const std::string& format) {
  CellStyle s;
  s.numberFormat = b.styles.InternFormat(format);
  return b.styles.Intern(s);
}

// The two date systems count days from different starting points. The day written must therefore
// be counted from the book's own system, and the flag must come back, or the cell would shift by
// the gap between the systems.
TEST(RoundTripTest, DatesOfThe1904SystemStayTheSameDays) {
  ScratchDir dir;
  Book b;
  b.date1904 = true;
  Sheet& s = b.AddSheet("S");
  s.SetValue(1, 1, Variant::Date(DateSerial(2024, 1, 5)));
  s.Slot(1, 1).style = StyleWith(b, "yyyy-mm-dd");
  Reloaded r = SaveAndLoad(b, dir.File("d1904.xlsx"));
  ASSERT_TRUE(r.loaded.ok) << r.loaded.message;
  EXPECT_TRUE(r.book->date1904);
  EXPECT_EQ(r.book->SheetAt(0).Value(1, 1), Variant::Date(DateSerial(2024, 1, 5)));
}

TEST(RoundTripTest, MacrosSurviveAnXlsmAndAreReportedWhenAnXlsxCannotHoldThem) {
  ScratchDir dir;
  Book b;
  // Both the sheet and the workbook get code names, and the workbook's name is checked after the
  // reload.
  b.AddSheet("S").codeName = "Sheet1";
  b.codeName = "ThisWorkbook";
  // The explicit length keeps the embedded zero byte in the string. A constructor taking a plain C
  // string would stop at the first zero.
  b.vbaProject = std::string("\xD0\xCF\x11\xE0 fake project bytes \0\1\2", 26);
  // Saved as .xlsm, the project bytes must come back byte for byte.
  Reloaded m = SaveAndLoad(b, dir.File("macros.xlsm"));
  ASSERT_TRUE(m.loaded.ok) << m.saved.message << m.loaded.message;
  EXPECT_EQ(m.book->vbaProject, b.vbaProject);
  EXPECT_EQ(m.book->codeName, "ThisWorkbook");
  // An .xlsm without macros still says it is one, or spreadsheet programs refuse to open it.
  Book noMacros;
  noMacros.AddSheet("S");
  ASSERT_TRUE(FileLayer().Save(noMacros, dir.File("empty.xlsm"), {}).ok);
  auto package = ZipPackage::OpenFile(dir.File("empty.xlsm"), ReadLimits{});
  // Reads the content-types part, up to 1 << 20 (1,048,576) bytes, and looks for the macro-enabled
  // main content type, even though this book has no project.
  EXPECT_NE(package->ReadAll("[Content_Types].xml", 1 << 20).find("macroEnabled.main+xml"), std::string::npos);
  // The same book with a project, saved as .xlsx, still saves. The save warns that .xlsm is
  // needed, and the project is absent after reading.
  Reloaded x = SaveAndLoad(b, dir.File("plain.xlsx"));
  ASSERT_TRUE(x.loaded.ok);
  EXPECT_TRUE(HasWarning(x.saved, "save as .xlsm"));
  EXPECT_TRUE(x.book->vbaProject.empty());
}

TEST(RoundTripTest, OverlongTextsAreCutWithAWarning) {
  ScratchDir dir;
  Book b;
  // 40,000 characters is more than the format's limit of 32,767 characters per cell, so the save
  // has to cut the text.
  b.AddSheet("S").SetText(1, 1, std::string(40000, 'x'));
  Reloaded r = SaveAndLoad(b, dir.File("long.xlsx"));
  ASSERT_TRUE(r.loaded.ok);
  // The warning carries the limit written with a thousands separator.
  EXPECT_TRUE(HasWarning(r.saved, "32,767"));
  EXPECT_EQ(r.book->SheetAt(0).Value(1, 1).Text().size(), 32767u);
}

TEST(RoundTripTest, TextsComeBackExactlyInAValidFile) {
  ScratchDir dir;
  Book b;
  Sheet& s = b.AddSheet("S");
  // The list has control characters that XML 1.0 cannot hold directly, carriage returns, blanks at
  // the ends, a tab and a newline. It also has literal text shaped like the format's _xHHHH_
  // character escape, which must itself be escaped on writing, or it would be read back as the
  // character it names.
  const std::string texts[] = {"bell\x07" "and\x1Fus", "cr\rlf\r\n", "  leading", "trailing  ", "two\nlines", "literal _x0041_ kept",
                               "tab\there"};
  std::int32_t row = 1;
  for (const std::string& t : texts) {
    s.SetText(row, 1, t);  // a value
    s.SetText(row, 2, t);  // and a formula's result
    s.SetFormula(row, 2, "=A" + std::to_string(row), true);
    // The author also holds a control character, so both the author and the text of each comment
    // must survive the escaping.
    s.comments[{row, 3}] = Comment{"A\x07uthor", t, false};
    ++row;
  }
  // A formula whose cached result is a lone control character.
  s.SetFormula(row, 1, "=CHAR(7)", true);
  s.SetText(row, 1, "\x07");
  // The text result combines a control character with an escape-shaped literal. Setting the array
  // flag and a one-cell array area directly on the formula record sends it down the writer's
  // array-formula path.
  s.SetFormula(row, 2, "={\"x\"}", true);  // an array formula's text result
  s.SetText(row, 2, "a\x07_x0042_");
  s.formulas[CellPos{row, 2}].array = true;
  s.formulas[CellPos{row, 2}].arrayArea = Area::Cell(row, 2);
  Reloaded r = SaveAndLoad(b, dir.File("texts.xlsx"));
  ASSERT_TRUE(r.loaded.ok) << r.saved.message << r.loaded.message;
  // An empty name means no part of the saved package was found to be malformed. Escaped texts must
  // therefore still yield valid XML.
  EXPECT_EQ(test::MalformedPart(dir.File("texts.xlsx")), "");
  const Sheet& back = r.book->SheetAt(0);
  row = 1;
  for (const std::string& t : texts) {
    EXPECT_EQ(back.Value(row, 1), Variant(t)) << row;
    EXPECT_EQ(back.Value(row, 2), Variant(t)) << row;
    ASSERT_EQ(back.comments.count({row, 3}), 1u);
    EXPECT_EQ(back.comments.at({row, 3}).author, "A\x07uthor");
    // Comment lines are "\n"-separated in the host: a carriage return there is a line break.
    if (t.find('\r') == std::string::npos) {
      EXPECT_EQ(back.comments.at({row, 3}).text, t) << row;
    }
    ++row;
  }
  EXPECT_EQ(back.Value(row, 1), Variant("\x07"));
  EXPECT_EQ(back.Value(row, 2), Variant("a\x07_x0042_"));
  // Readers drop leading and trailing blanks of a text unless told to keep them.
  const std::string comments = test::ReadPart(dir.File("texts.xlsx"), "xl/comments1.xml");
  // The raw comments XML must carry the preserve attribute on the text with leading blanks.
  EXPECT_NE(comments.find("<t xml:space=\"preserve\">  leading</t>"), std::string::npos) << comments;
}

TEST(RoundTripTest, NumbersComeBackToTheLastBit) {
  ScratchDir dir;
  Book b;
  Sheet& s = b.AddSheet("S");
  // 0.1 + 0.2 is 0.30000000000000004, which needs 17 significant digits; written with 15 it would
  // come back as 0.3. The list also holds the largest and smallest normal values, the smallest
  // subnormal, negative zero and large integers. 9007199254740993.0 rounds to 2^53 as a literal,
  // so it checks a value at the edge of exact integers.
  const double numbers[] = {0.1 + 0.2, 1.0 / 3.0, 0.1 + 0.7, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 9007199254740993.0,
                            123456789.12345679, 1e22, -0.0, 2.0, 0.5, 1125899906842624.0, 1e-300};
  std::int32_t row = 1;
  for (double v : numbers) {
    // Each value is stored both as a plain number in column A and as the cached result of a
    // formula pointing at it in column B.
    s.SetNumber(row, 1, v);
    s.SetNumber(row, 2, v);
    s.SetFormula(row, 2, "=A" + std::to_string(row), true);
    ++row;
  }
  Reloaded r = SaveAndLoad(b, dir.File("numbers.xlsx"));
  ASSERT_TRUE(r.loaded.ok) << r.saved.message << r.loaded.message;
  EXPECT_TRUE(r.loaded.warnings.empty()) << Lines(r.loaded.warnings);
  row = 1;
  for (double v : numbers) {
    for (std::int32_t col : {1, 2}) {
      const Cell& c = r.book->SheetAt(0).At(row, col);
      ASSERT_EQ(c.kind, CellKind::Number) << row;
      // The bytes are compared directly. -0.0 must come back as -0.0, which == would accept as
      // 0.0, and the last bit of every value must match.
      EXPECT_EQ(std::memcmp(&c.number, &v, sizeof v), 0) << row << ": " << c.number << " for " << v;
    }
    ++row;
  }
  // What is not a finite number never reaches the file, even in a record written directly
  // (Cell::Number already refuses it): it is written as #NUM!, and said.
  Book odd;
  Sheet& o = odd.AddSheet("S");
  const double odds[] = {std::numeric_limits<double>::infinity(), std::nan(""), -std::numeric_limits<double>::infinity()};
  for (std::int32_t i = 1; i <= 3; ++i) {
    // Slot gives the raw cell, so the kind and number are set without going through the checks a
    // setter makes.
    Cell& raw = o.Slot(i, 1);
    raw.kind = CellKind::Number;
    raw.number = odds[i - 1];
  }
  // Row 3 also gets a formula, which keeps the cell's negative infinity as its cached result. A
  // formula's result is therefore checked alongside plain values.
  o.SetFormula(3, 1, "=1/0", true);
  Reloaded n = SaveAndLoad(odd, dir.File("odd.xlsx"));
  ASSERT_TRUE(n.loaded.ok) << n.saved.message << n.loaded.message;
  EXPECT_TRUE(HasWarning(n.saved, "not finite numbers")) << Lines(n.saved.warnings);
  // All three non-finite values, infinity, NaN and negative infinity, come back as the #NUM!
  // error.
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(n.book->SheetAt(0).Value(i, 1), Variant::Error(ErrorCode::Num)) << i;
  EXPECT_EQ(test::MalformedPart(dir.File("odd.xlsx")), "");
}

TEST(RoundTripTest, HeadersAndFootersAreKeptAsTheyAre) {
  ScratchDir dir;
  Book b;
  Sheet& s = b.AddSheet("S");
  // Picture codes, an escaped ampersand before G (a company "P&G"), font codes, sections out of
  // their usual order and blanks at the ends.
  s.page.headerText = "&R&\"Arial,Bold\"P&&G Ltd&L&G&C  Budget ";
  // Fills the three sections from the combined text. The trace gives right "&\"Arial,Bold\"P&&G
  // Ltd", left "&G" and center "  Budget ". The doubled ampersand is an escaped character, not a
  // code, so the G after it must not start a picture code.
  SplitHeaderFooter(s.page.headerText, s.page.leftHeader, s.page.centerHeader, s.page.rightHeader);
  s.page.centerFooter = "Page &P of &N &G";
  s.page.headerMargin = 0.4;
  Reloaded r = SaveAndLoad(b, dir.File("hf.xlsx"));
  ASSERT_TRUE(r.loaded.ok) << r.saved.message << r.loaded.message;
  EXPECT_EQ(test::MalformedPart(dir.File("hf.xlsx")), "");
  const PageSetup& p = r.book->SheetAt(0).page;
  // With no section changed, the combined text comes back exactly as written, out-of-order
  // sections included.
  EXPECT_EQ(p.headerText, s.page.headerText);
  EXPECT_EQ(p.rightHeader, "&\"Arial,Bold\"P&&G Ltd");
  EXPECT_EQ(p.leftHeader, "&G");
  EXPECT_EQ(p.centerHeader, "  Budget ");
  EXPECT_EQ(p.centerFooter, "Page &P of &N &G");
  EXPECT_DOUBLE_EQ(p.headerMargin, 0.4);
  // The footer margin was never set, yet it comes back as 0.3.
  EXPECT_DOUBLE_EQ(p.footerMargin, 0.3);
  // A section changed in the engine is written from the sections.
  r.book->SheetAt(0).page.leftHeader = "Audit";
  Reloaded again = SaveAndLoad(*r.book, dir.File("hf2.xlsx"));
  ASSERT_TRUE(again.loaded.ok) << again.saved.message << again.loaded.message;
  // With one section changed, the combined text is rebuilt from the sections in left, center,
  // right order, and the unchanged sections keep their blanks and codes.
  EXPECT_EQ(again.book->SheetAt(0).page.headerText, "&LAudit&C  Budget &R&\"Arial,Bold\"P&&G Ltd");
}

TEST(RoundTripTest, TheWritersOwnMessagesBecomeWarningsNotStandardError) {
  ScratchDir dir;
  Book b;
  Sheet& s = b.AddSheet("S");
  s.SetText(1, 1, "link");
  // Blanks in an address are escaped by the writer, which then finds it too long.
  s.hyperlinks.push_back(Hyperlink{Area::Cell(1, 1), "https://example.com/" + std::string(1500, ' '), "", "", ""});
  // Fills rows 2 to 69,999 with numbers, giving the save enough work to report progress. The check
  // for "progress" on standard error relies on that.
  for (std::int32_t r = 2; r < 70000; ++r) s.SetNumber(r, 1, r);
  // Standard error is captured for two checks. The writer's own "[WARNING]" lines must not appear
  // there. Output from the caller's own callback must still appear.
  testing::internal::CaptureStderr();
  const FileResult saved = FileLayer().Save(b, dir.File("links.xlsx"), [](double) {
    std::fputs("progress\n", stderr);  // the caller's progress still reaches standard error
    return true;
  });
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(err.find("[WARNING]"), std::string::npos) << err.substr(0, 300);
  EXPECT_NE(err.find("progress"), std::string::npos);
  // The writer's message is passed on in the result's warnings, prefixed so the user can see where
  // it came from.
  EXPECT_TRUE(HasWarning(saved, "the file writer warned: worksheet_write_url")) << Lines(saved.warnings);
}

TEST(RoundTripTest, AFullDiskIsNamedAndTheOldFileStays) {
  ScratchDir dir;
  const std::string small = dir.File("small");
  std::filesystem::create_directories(small);
  // Mounting a 256 KiB tmpfs gives a folder that the save below will fill. Without permission to
  // mount, the test is skipped, not failed.
  if (std::system(("mount -t tmpfs -o size=256k tmpfs '" + small + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "a small file system cannot be mounted here (that needs root)";
  }
  // The destructor unmounts the folder when the test body leaves scope, so later tests and the
  // scratch folder's cleanup do not meet a mount.
  struct Unmount {
    std::string path;
    ~Unmount() { std::system(("umount '" + path + "'").c_str()); }
  } unmount{small};
  const std::string target = small + "/book.xlsx";
  test::WriteFile(target, "the user's file");
  Book b;
  Sheet& s = b.AddSheet("S");
  // The shift-and-xor steps below produce a new 64-bit value for each cell. Its decimal text of up
  // to 20 digits gives 80,000 texts that compression cannot shrink under 256 KiB.
  std::uint64_t x = 88172645463325252ull;  // texts that do not compress
  for (std::int32_t r = 1; r <= 40000; ++r) {
    for (std::int32_t c = 1; c <= 2; ++c) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      s.SetText(r, c, std::to_string(x));
    }
  }
  testing::internal::CaptureStderr();
  const FileResult saved = FileLayer().Save(b, target, {});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.message.find("No space left on device"), std::string::npos) << saved.message;
  // A failed save reports through its message and prints nothing to standard error.
  EXPECT_EQ(err, "");
  EXPECT_EQ(test::ReadFile(target), "the user's file");
  // After the failure, the original content is intact and the folder holds only the original file,
  // so the partial temporary was removed.
  EXPECT_EQ(FolderEntries(small), std::vector<std::string>{"book.xlsx"});
}

// A styles part whose cell format 1 fills the cell yellow.
const char* kYellowStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/></patternFill></fill></fills>"
    "<borders count=\"1\"><border/></borders>"
    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"0\"/></cellXfs></styleSheet>";

// Writes the parts as in.xlsx and loads them into first, reporting in firstResult. If that load
// fails, it returns a default Reloaded without saving. Otherwise the book goes through SaveAndLoad
// via out.xlsx.
Reloaded LoadSaveLoad(const test::Parts& parts, const ScratchDir& dir, Book& first, FileResult& firstResult) {
  test::WriteZip(dir.File("in.xlsx"), parts);
  firstResult = FileLayer().Load(dir.File("in.xlsx"), first, {});
  if (!firstResult.ok) return {};
  return SaveAndLoad(first, dir.File("out.xlsx"));
}

TEST(RoundTripTest, RowHeightsComeBackAsTheFileHadThem) {
  std::string lastRow;
  // Builds 200 styled but empty cells on the last row the format allows, from column 1 to 200.
  for (std::int32_t c = 1; c <= 200; ++c) lastRow += "<c r=\"" + CellAddress(kMaxRows, c) + "\" s=\"1\"/>";
  test::Parts parts = test::MinimalWorkbook();
  parts["xl/worksheets/sheet1.xml"] = test::SheetXml(
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
      "<row r=\"2\" ht=\"30\"><c r=\"A2\" t=\"inlineStr\"><is><t>wrapped\ntext</t></is></c></row>"  // measured by the writer
      "<row r=\"3\" ht=\"500\" customHeight=\"1\"><c r=\"A3\"><v>3</v></c></row>"                  // beyond the format
      "<row r=\"4\" ht=\"12.75\"><c r=\"A4\"><v>4</v></c></row>"                                      // the default
      "<row r=\"5\" ht=\"15\" customHeight=\"1\"><c r=\"A5\"><v>5</v></c></row>"                    // set by the user
      "<row r=\"1048576\">" + lastRow + "</row>",                                                  // a formatted empty row
      "", "<sheetFormatPr defaultRowHeight=\"12.75\"/>");
  // Registers the yellow styles part under the workbook, so s="1" on those cells means the yellow
  // fill.
  test::AddPart(parts, "xl/workbook.xml", "rId9", "styles", "styles.xml", "xl/styles.xml", kYellowStyles);
  ScratchDir dir;
  Book first;
  FileResult read;
  Reloaded r = LoadSaveLoad(parts, dir, first, read);
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_TRUE(r.loaded.ok) << r.saved.message << r.loaded.message;
  const Sheet& s = first.SheetAt(0);
  EXPECT_DOUBLE_EQ(s.RowHeight(2), 30.0);
  EXPECT_FALSE(s.Row(2).customHeight);
  // A height of 500 is above the format's limit and is read as 409.5. The row stays custom and
  // does not become hidden.
  EXPECT_DOUBLE_EQ(s.RowHeight(3), 409.5);
  EXPECT_TRUE(s.Row(3).customHeight);
  EXPECT_FALSE(s.IsRowHidden(3));
  // A height equal to the default row height makes the row default, with nothing custom kept.
  EXPECT_TRUE(s.Row(4).IsDefault());
  EXPECT_DOUBLE_EQ(s.RowHeight(5), 15.0);
  EXPECT_TRUE(s.Row(5).customHeight);
  // The formatted empty row costs its format, not a slot per cell down to it.
  EXPECT_LT(s.MemoryBytes(), 1u << 20);
  // Styled empty cells still count toward the used area, which here reaches the last row and
  // column 200.
  EXPECT_EQ(s.UsedArea(), (Area{1, 1, kMaxRows, 200}));
  EXPECT_EQ(first.styles.Get(s.EffectiveStyle(kMaxRows, 150)).fill.color, Color::FromRgb(0xFFFF00));
  // Column 201 is just past the styled cells and has style 0.
  EXPECT_EQ(s.EffectiveStyle(kMaxRows, 201), 0u);

  const auto diff = DiffBooks(first, *r.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
  const std::string xml = test::ReadPart(dir.File("out.xlsx"), "xl/worksheets/sheet1.xml");
  // Returns the opening tag of the row with that number, without its closing '>'. It returns an
  // empty string when the row is absent, so the find calls below still work.
  auto rowTag = [&](int row) {
    const std::size_t at = xml.find("<row r=\"" + std::to_string(row) + "\"");
    return at == std::string::npos ? std::string() : xml.substr(at, xml.find('>', at) - at);
  };
  EXPECT_NE(rowTag(2).find("ht=\"30\""), std::string::npos) << rowTag(2);
  EXPECT_EQ(rowTag(2).find("customHeight"), std::string::npos) << rowTag(2);
  EXPECT_EQ(rowTag(3).find("hidden"), std::string::npos) << rowTag(3);
  EXPECT_NE(rowTag(5).find("customHeight=\"1\""), std::string::npos) << rowTag(5);
  // A default-height row is written without any height attribute.
  EXPECT_EQ(rowTag(4).find("ht="), std::string::npos) << rowTag(4);
  EXPECT_NE(xml.find("<sheetFormatPr defaultRowHeight=\"12.75\""), std::string::npos);
}

TEST(RoundTripTest, TheWorkbooksThemeAndDefaultFontStay) {
  ScratchDir dir;
  const std::string theme = test::OwnTheme(dir);
  test::Parts parts = test::MinimalWorkbook();
  parts["xl/worksheets/sheet1.xml"] = test::SheetXml(
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>2</v></c><c r=\"C1\" s=\"2\"><v>3</v></c>"
      "<c r=\"D1\" s=\"3\"><v>4</v></c></row>",
      "", "<sheetPr><tabColor theme=\"4\"/></sheetPr>");
  test::AddPart(parts, "xl/workbook.xml", "rId8", "theme", "theme/theme1.xml", "xl/theme/theme1.xml", theme);
  test::AddPart(parts, "xl/workbook.xml", "rId9", "styles", "styles.xml", "xl/styles.xml", test::ThemedStyles());
  Book first;
  FileResult read;
  Reloaded r = LoadSaveLoad(parts, dir, first, read);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_TRUE(read.warnings.empty()) << Lines(read.warnings);
  ASSERT_TRUE(r.loaded.ok) << r.saved.message << r.loaded.message;
  // The default font is the engine's default style; a cell in Calibri keeps Calibri.
  EXPECT_EQ(first.styles.Get(0).font.name, "Aptos Narrow");
  EXPECT_EQ(first.styles.Get(0).font.size, 12.0);
  EXPECT_EQ(first.SheetAt(0).At(1, 1).style, 0u);
  EXPECT_EQ(first.themePart, theme);

  const Book& back = *r.book;
  EXPECT_EQ(back.themePart, theme);
  EXPECT_EQ(back.styles.Get(0).font, first.styles.Get(0).font);
  const Sheet& s = back.SheetAt(0);
  EXPECT_EQ(s.At(1, 1).style, 0u);
  EXPECT_EQ(back.styles.Get(s.At(1, 2).style).font.name, "Calibri");
  EXPECT_EQ(back.styles.Get(s.At(1, 2).style).font.size, 11.0);
  // Theme colours are kept as a theme index and a tint, not resolved to RGB, so a changed theme
  // still recolours them.
  EXPECT_EQ(back.styles.Get(s.At(1, 3).style).font.color, Color::FromTheme(4, 0.39997558519241921));
  EXPECT_EQ(back.styles.Get(s.At(1, 4).style).fill.color, Color::FromTheme(5, -0.249977111117893));
  // The sheet's tab colour is kept the same way, as theme 4 with no tint.
  EXPECT_EQ(s.tabColor, Color::FromTheme(4, 0.0));
  const auto diff = DiffBooks(first, back);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
  // In the file: theme colours as such, the default font first, Calibri not the theme's font.
  const std::string styles = test::ReadPart(dir.File("out.xlsx"), "xl/styles.xml");
  // The fonts count is 3, and the first font written is the default font, with a theme colour and
  // the minor scheme.
  EXPECT_NE(styles.find("<fonts count=\"3\"><font><sz val=\"12\"/><color theme=\"1\"/><name val=\"Aptos Narrow\"/><family val=\"2\"/><scheme val=\"minor\"/></font>"),
            std::string::npos) << styles;
  EXPECT_NE(styles.find("<fgColor theme=\"5\" tint=\"-0.249977111117893\"/>"), std::string::npos) << styles;
  // The cell's own font is written with scheme "none", so it is not replaced by the theme's font.
  EXPECT_NE(styles.find("<name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"none\"/>"), std::string::npos) << styles;
  EXPECT_EQ(test::MalformedPart(dir.File("out.xlsx")), "");
}

TEST(RoundTripTest, TablesAreKeptWithTheirReferences) {
  ScratchDir dir;
  Book first;
  FileResult read;
  Reloaded r = LoadSaveLoad(test::TableWorkbook(), dir, first, read);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_TRUE(read.warnings.empty()) << Lines(read.warnings);
  ASSERT_TRUE(r.loaded.ok) << r.saved.message << r.loaded.message;
  EXPECT_TRUE(r.saved.warnings.empty()) << Lines(r.saved.warnings);
  ASSERT_EQ(first.SheetAt(0).tables.size(), 1u);
  const Table& t = first.SheetAt(0).tables[0];
  EXPECT_EQ(t.name, "Sales");
  // The range covers rows 1 to 5 and columns 1 to 3: a header row, three data rows and the totals
  // row.
  EXPECT_EQ(t.range, (Area{1, 1, 5, 3}));
  EXPECT_TRUE(t.totalsRow);
  EXPECT_EQ(t.columns[1].totalsFunction, "sum");
  EXPECT_EQ(t.columns[2].calculatedFormula, "Sales[[#This Row],[Amount]]*2");
  EXPECT_EQ(t.styleName, "TableStyleMedium9");
  const auto diff = DiffBooks(first, *r.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
  const std::string sheet = test::ReadPart(dir.File("out.xlsx"), "xl/worksheets/sheet1.xml");
  // The table part must be linked from the sheet and listed in the content types, or readers would
  // ignore it.
  EXPECT_NE(sheet.find("<tableParts count=\"1\"><tablePart r:id=\""), std::string::npos) << sheet;
  EXPECT_NE(test::ReadPart(dir.File("out.xlsx"), "[Content_Types].xml").find("/xl/tables/table1.xml"), std::string::npos);
  EXPECT_EQ(test::MalformedPart(dir.File("out.xlsx")), "");

  // A header changed in the engine: the table cannot be kept as it is, and its references turn
  // into the ranges they meant, with a warning saying so.
  r.book->SheetAt(0).SetText(1, 2, "Value");
  Reloaded changed = SaveAndLoad(*r.book, dir.File("changed.xlsx"));
  ASSERT_TRUE(changed.loaded.ok) << changed.saved.message << changed.loaded.message;
  EXPECT_TRUE(HasWarning(changed.saved, "table \"Sales\" could not be kept (its header row no longer holds its column names)"))
      << Lines(changed.saved.warnings);
  const Sheet& s = changed.book->SheetAt(0);
  EXPECT_TRUE(s.tables.empty());
  EXPECT_EQ(s.FindFormula(3, 3)->text, "=$B3*2");
  EXPECT_EQ(s.FindFormula(5, 2)->text, "=SUBTOTAL(109,$B$2:$B$4)");
  EXPECT_EQ(s.FindFormula(7, 5)->text, "=SUM($B$2:$B$4)/COUNT($B$2:$C$4)");
  ASSERT_EQ(changed.book->names.size(), 1u);
  EXPECT_EQ(changed.book->names[0].refersTo, "=Data!$B$2:$B$4");

  // A table whose sheet is gone leaves #REF! behind, as spreadsheet programs do, and says so.
  Book& again = *r.book;
  again.AddSheet("Other").SetFormula(1, 1, "=SUM(Sales[Amount])", false);
  again.RemoveSheet(0);
  Reloaded gone = SaveAndLoad(again, dir.File("gone.xlsx"));
  ASSERT_TRUE(gone.loaded.ok) << gone.saved.message << gone.loaded.message;
  EXPECT_TRUE(HasWarning(gone.saved, "tables no longer in the workbook (such as \"Sales\") now show #REF!")) << Lines(gone.saved.warnings);
  // The reference to the vanished table becomes #REF! inside the formula, and the rest of the
  // formula is kept.
  EXPECT_EQ(gone.book->SheetAt(0).FindFormula(1, 1)->text, "=SUM(#REF!)");
}

TEST(RoundTripTest, LinksToOtherWorkbooksAreKept) {
  ScratchDir dir;
  Book first;
  FileResult read;
  Reloaded r = LoadSaveLoad(test::LinkedWorkbook(true), dir, first, read);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_TRUE(read.warnings.empty()) << Lines(read.warnings);
  ASSERT_TRUE(r.loaded.ok) << r.saved.message << r.loaded.message;
  ASSERT_EQ(r.book->externalLinks.size(), 1u);
  EXPECT_EQ(r.book->externalLinks[0].part, test::kLinkPart);
  EXPECT_NE(r.book->externalLinks[0].rels.find("Target=\"rates.xlsx\""), std::string::npos);
  const Sheet& s = r.book->SheetAt(0);
  // [1] is the index of the first external link, and it must still match the kept link part after
  // the save.
  EXPECT_EQ(s.FindFormula(1, 1)->text, "=[1]Rates!$A$1*2");
  EXPECT_EQ(s.Value(1, 1), Variant(0.5));
  ASSERT_EQ(r.book->names.size(), 1u);
  EXPECT_EQ(r.book->names[0].refersTo, "=[1]Rates!$A$1");
  const std::string workbook = test::ReadPart(dir.File("out.xlsx"), "xl/workbook.xml");
  // The external references must follow the sheets element in the workbook part.
  EXPECT_NE(workbook.find("</sheets><externalReferences><externalReference r:id=\""), std::string::npos) << workbook;
  EXPECT_NE(test::ReadPart(dir.File("out.xlsx"), "[Content_Types].xml").find("/xl/externalLinks/externalLink1.xml"), std::string::npos);
  EXPECT_EQ(test::MalformedPart(dir.File("out.xlsx")), "");

  // A link whose part is missing cannot be kept: its formulas keep their last values, as said.
  Book broken;
  FileResult brokenRead;
  // Loaded from a copy without the link part, the formula on A1 is dropped and its cached 0.5
  // becomes a plain value. The formula on B2 stays. The name that used the link and the link
  // itself are dropped.
  Reloaded b = LoadSaveLoad(test::LinkedWorkbook(false), dir, broken, brokenRead);
  ASSERT_TRUE(brokenRead.ok) << brokenRead.message;
  EXPECT_TRUE(HasWarning(brokenRead, "formulas that use them keep their last values"));
  EXPECT_EQ(broken.SheetAt(0).FindFormula(1, 1), nullptr);
  EXPECT_EQ(broken.SheetAt(0).Value(1, 1), Variant(0.5));
  EXPECT_NE(broken.SheetAt(0).FindFormula(1, 2), nullptr);
  EXPECT_TRUE(broken.names.empty());
  EXPECT_TRUE(broken.externalLinks.empty());
}

TEST(RoundTripTest, AFileWithAllThatMustBeKeptComesBackWithoutAWarning) {
  ScratchDir dir;
  Book first;
  FileResult read;
  // The workbook holds everything the engine must keep, with its own theme. No step may warn, and
  // nothing may differ.
  Reloaded r = LoadSaveLoad(test::KeptWorkbook(test::OwnTheme(dir)), dir, first, read);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_TRUE(read.warnings.empty()) << Lines(read.warnings);
  ASSERT_TRUE(r.loaded.ok) << r.saved.message << r.loaded.message;
  EXPECT_TRUE(r.saved.warnings.empty()) << Lines(r.saved.warnings);
  const auto diff = DiffBooks(first, *r.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
  EXPECT_EQ(test::MalformedPart(dir.File("out.xlsx")), "");
}

TEST(RoundTripTest, CsvCarriesValuesOfTheActiveSheet) {
  ScratchDir dir;
  auto book = MakeBook();
  FileLayer files;
  const std::string path = dir.File("data.csv");
  const FileResult saved = files.Save(*book, path, {});
  ASSERT_TRUE(saved.ok) << saved.message;
  // CSV holds one sheet, so the save writes only the active sheet and says which one it was.
  EXPECT_TRUE(HasWarning(saved, "only the active sheet \"Data\""));
  Book back;
  const FileResult loaded = files.Load(path, back, {});
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const Sheet& s = back.SheetAt(0);
  // The loaded sheet is named after the file's stem, "data".
  EXPECT_EQ(s.Name(), "data");
  // A comma, quotes and a newline in one field must come back through CSV quoting as the same
  // text.
  EXPECT_EQ(s.Value(2, 1), Variant("Acme, \"Ltd\"\nsecond line"));
  EXPECT_EQ(s.Value(2, 2), Variant(1234.5678));
  EXPECT_EQ(s.Value(2, 3), Variant::Date(DateSerial(2024, 2, 29)));
  // Text of digits with leading zeros comes back as text, not as the number 123.
  EXPECT_EQ(s.Value(2, 4), Variant("00123"));
  EXPECT_EQ(s.Value(3, 3), Variant(false));
  EXPECT_EQ(s.Value(3, 4), Variant::Error(ErrorCode::NA));
  EXPECT_EQ(s.Value(5, 3), Variant("Acme"));  // a formula's result
  EXPECT_EQ(s.Value(5, 4), Variant(true));
  // ASCII text goes without a byte-order mark; other text gets one, so spreadsheet programs
  // read it as UTF-8.
  EXPECT_NE(test::ReadFile(path).substr(0, 3), "\xEF\xBB\xBF");
  Book accents;
  accents.AddSheet("S").SetText(1, 1, "Caf\xC3\xA9 \xE2\x82\xAC");
  ASSERT_TRUE(files.Save(accents, dir.File("accents.csv"), {}).ok);
  // Non-ASCII text gets the mark first, and each line ends in CR LF.
  EXPECT_EQ(test::ReadFile(dir.File("accents.csv")), "\xEF\xBB\xBF" "Caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

// ---- Saving never damages the file that was there --------------------------------------

TEST(RoundTripTest, AFailedOrCancelledSaveLeavesTheOldFileAsItWas) {
  ScratchDir dir;
  const std::string target = dir.File("keep.xlsx");
  test::WriteFile(target, "the user's file");
  auto book = MakeBook();
  FileLayer files;

  // Cancelled half way.
  const FileResult cancelled = files.Save(*book, target, [](double f) { return f < 0.5; });
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(test::ReadFile(target), "the user's file");

  // A sheet name the file format cannot hold fails the save.
  book->SheetAt(1).SetName("bad[name]");
  const FileResult failed = files.Save(*book, target, {});
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.message.find(target), std::string::npos) << failed.message;
  EXPECT_NE(failed.message.find("bad[name]"), std::string::npos) << failed.message;
  EXPECT_EQ(test::ReadFile(target), "the user's file");
  // Only the original file is left, so the failed save cleaned up its temporary.
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.xlsx"});  // no temporary file left

  // A read-only file is refused, a missing folder named.
  book->SheetAt(1).SetName("Hidden");
  ::chmod(target.c_str(), 0444);
  // The superuser can write despite mode 0444, so the read-only refusal is only checked for other
  // users.
  if (::geteuid() != 0) {
    const FileResult readOnly = files.Save(*book, target, {});
    EXPECT_FALSE(readOnly.ok);
    EXPECT_NE(readOnly.message.find("read-only"), std::string::npos) << readOnly.message;
  }
  const FileResult noFolder = files.Save(*book, dir.File("missing/out.xlsx"), {});
  EXPECT_FALSE(noFolder.ok);
  EXPECT_NE(noFolder.message.find("does not exist"), std::string::npos) << noFolder.message;
  // The extension .ods is not a supported type, and the message names it.
  const FileResult badType = files.Save(*book, dir.File("out.ods"), {});
  EXPECT_FALSE(badType.ok);
  EXPECT_NE(badType.message.find(".ods"), std::string::npos) << badType.message;

  // And a good save replaces the file, keeping its permissions.
  ::chmod(target.c_str(), 0640);
  const FileResult ok = files.Save(*book, target, {});
  ASSERT_TRUE(ok.ok) << ok.message;
  struct stat st {};
  ::stat(target.c_str(), &st);
  // Only the permission bits are compared: rw for the owner and r for the group.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.xlsx"});
}

}  // namespace
}  // namespace tf::embedded::io

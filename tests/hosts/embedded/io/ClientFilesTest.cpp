// Files we write open correctly in two outside readers (openpyxl and LibreOffice), and files
// they write open correctly in ours: values, dates, formula results, comments, hidden sheets.
// The clients are installed by scripts/install-deps.sh; without them the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "KeptWorkbook.h"
#include "TestFiles.h"
#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/Palette.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::embedded::io {
namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kClients = std::string(TF_SOURCE_DIR) + "/tests/hosts/embedded/io/clients/";

bool HaveOpenpyxl() { return test::HaveProgram(kPython + " -c 'import openpyxl'"); }
bool HaveLibreOffice() { return test::HaveProgram("command -v soffice"); }

// Runs LibreOffice headless with a profile of its own (so parallel runs do not collide).
int Soffice(const test::ScratchDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() + "' timeout 300 soffice -env:UserInstallation=file://" +
                              dir.Path() + "/profile --headless --norestore " + args + " >'" + dir.Path() + "/soffice.log' 2>&1";
  return std::system(command.c_str());
}

TEST(ClientFilesTest, OpenpyxlReadsWhatWeWrite) {
  if (!HaveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  test::ScratchDir dir;
  const std::string path = dir.File("ours.xlsx");
  ASSERT_TRUE(FileLayer().Save(*test::MakeBook(), path, {}).ok);
  const std::string command = kPython + " " + kClients + "check_written.py '" + path + "' >'" + dir.File("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << test::ReadFile(dir.File("out.txt"));
}

TEST(ClientFilesTest, LibreOfficeReadsWhatWeWrite) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  test::ScratchDir dir;
  ASSERT_TRUE(FileLayer().Save(*test::MakeBook(), dir.File("ours.xlsx"), {}).ok);
  // Every sheet to CSV (raw values, UTF-8): ours-Data.csv, ours-Hidden.csv, ours-Secret sheet.csv.
  ASSERT_EQ(Soffice(dir, "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' ours.xlsx"), 0)
      << test::ReadFile(dir.File("soffice.log"));
  const std::string data = test::ReadFile(dir.File("ours-Data.csv"));
  for (const char* expected : {"\"Acme, \"\"Ltd\"\"\nsecond line\",1234.5678,02/29/2024,00123",  // text, number, date, leading zeros
                               ",FALSE,#N/A",                                                       // boolean and error values
                               ",1236.5678,Acme,TRUE,#DIV/0!"}) {                                   // formula results
    EXPECT_NE(data.find(expected), std::string::npos) << expected << "\nin:\n" << data;
  }
  EXPECT_EQ(test::ReadFile(dir.File("ours-Hidden.csv")).substr(0, 2), "42");
  EXPECT_EQ(test::ReadFile(dir.File("ours-Secret sheet.csv")).substr(0, 11), "very hidden");
}

// A file of another program with tables, a link to another workbook, its own theme and
// default font and row heights, opened and saved by us: the outside readers find them all.
class KeptFile {
 public:
  explicit KeptFile(const test::ScratchDir& dir) : path(dir.File("kept.xlsx")) {
    const std::string theme = test::OwnTheme(dir);
    test::WriteZip(dir.File("theirs.xlsx"), test::KeptWorkbook(theme));
    Book book;
    loaded = FileLayer().Load(dir.File("theirs.xlsx"), book, {});
    if (loaded.ok) saved = FileLayer().Save(book, path, {});
  }
  bool Ok() const { return loaded.ok && loaded.warnings.empty() && saved.ok && saved.warnings.empty(); }
  std::string Why() const {
    std::string why = loaded.message + saved.message;
    for (const auto& w : loaded.warnings) why += "\n" + w;
    for (const auto& w : saved.warnings) why += "\n" + w;
    return why;
  }
  std::string path;
  FileResult loaded, saved;
};

TEST(ClientFilesTest, OpenpyxlFindsWhatWeKept) {
  if (!HaveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  test::ScratchDir dir;
  const KeptFile kept(dir);
  ASSERT_TRUE(kept.Ok()) << kept.Why();
  const std::string command = kPython + " " + kClients + "check_kept.py '" + kept.path + "' >'" + dir.File("out.txt") + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadFile(dir.File("out.txt"));
}

TEST(ClientFilesTest, LibreOfficeFindsWhatWeKept) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  test::ScratchDir dir;
  const KeptFile kept(dir);
  ASSERT_TRUE(kept.Ok()) << kept.Why();
  std::filesystem::create_directories(dir.File("out"));
  // LibreOffice opens our file and writes its own .xlsx, which we read.
  ASSERT_EQ(Soffice(dir, "--convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir out kept.xlsx"), 0) << test::ReadFile(dir.File("soffice.log"));
  Book book;
  const FileResult r = FileLayer().Load(dir.File("out/kept.xlsx"), book, {});
  ASSERT_TRUE(r.ok) << r.message;
  const Sheet* data = book.FindSheet("Data");
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->tables.size(), 1u);
  EXPECT_EQ(data->tables[0].name, "Sales");
  EXPECT_EQ(data->tables[0].range, (Area{1, 1, 5, 3}));
  ASSERT_NE(data->FindFormula(8, 5), nullptr);
  EXPECT_EQ(data->FindFormula(8, 5)->text, "=[1]Rates!$A$1*2");
  EXPECT_EQ(book.externalLinks.size(), 1u);
  const Sheet* look = book.FindSheet("Look");
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(book.styles.Get(look->At(1, 1).style).font.name, "Aptos Narrow");
  EXPECT_EQ(book.styles.Get(look->At(1, 1).style).font.size, 12.0);
  EXPECT_EQ(book.styles.Get(look->At(1, 2).style).font.name, "Calibri");
  // LibreOffice writes theme colours as the colours they show: accent 1 of our theme (123456)
  // lightened, not the standard theme's blue.
  const std::uint32_t shown = ResolveRgb(book.styles.Get(look->At(1, 3).style).font.color, ColorRole::Text);
  EXPECT_LT(shown >> 16, 0x60u) << std::hex << shown;
  EXPECT_DOUBLE_EQ(look->RowHeight(2), 30.0);
  EXPECT_DOUBLE_EQ(look->RowHeight(3), 409.5);
  EXPECT_FALSE(look->IsRowHidden(3));
}

// What every client's version of write_workbook.py must read back as. LibreOffice calculates
// the formulas when it opens the file, and its headless conversion writes no panes and knows no
// "very hidden" (it writes hidden): those are its limits, not ours.
struct LedgerFrom {
  bool formulasCalculated = false;
  bool panes = true;
  bool veryHidden = true;
};

void ExpectLedger(const Book& b, LedgerFrom from) {
  ASSERT_EQ(b.SheetCount(), 3);
  const Sheet& s = b.SheetAt(0);
  EXPECT_EQ(s.Name(), "Ledger");
  EXPECT_EQ(s.Value(2, 1), Variant("4000 Sales"));
  EXPECT_EQ(s.Value(2, 2), Variant::Date(DateSerial(2024, 3, 15)));
  EXPECT_TRUE(s.Value(3, 2).IsDate());
  EXPECT_NEAR(s.Value(3, 2).Number(), DateSerial(2024, 3, 16) + TimeSerial(13, 45, 0), 1e-9);
  EXPECT_EQ(s.Value(2, 3), Variant(1250.75));
  EXPECT_EQ(s.Value(2, 4), Variant(true));
  EXPECT_EQ(s.Value(3, 1), Variant("0042"));
  ASSERT_NE(s.FindFormula(2, 5), nullptr);
  EXPECT_EQ(s.FindFormula(2, 5)->text, "=C2*2");
  EXPECT_EQ(s.FindFormula(2, 5)->cached, from.formulasCalculated);
  if (from.formulasCalculated) {
    EXPECT_EQ(s.Value(3, 5), Variant(-161.0));
  }
  EXPECT_TRUE(b.styles.Get(s.At(1, 1).style).font.bold);
  ASSERT_EQ(s.comments.count({1, 1}), 1u);
  EXPECT_NE(s.comments.at({1, 1}).text.find("Chart of accounts code"), std::string::npos);
  ASSERT_EQ(s.hyperlinks.size(), 1u);
  EXPECT_EQ(s.hyperlinks[0].address, "https://example.com/ledger");
  EXPECT_NEAR(s.ColumnWidth(1), 19.29, 0.72);  // openpyxl writes 20 units; LibreOffice rounds to its own
  EXPECT_DOUBLE_EQ(s.RowHeight(2), 30.0);
  ASSERT_EQ(s.merged.size(), 1u);
  EXPECT_EQ(s.merged[0], (Area{5, 1, 6, 2}));
  if (from.panes) {
    EXPECT_TRUE(s.view.frozen);
    EXPECT_EQ(s.view.splitRows, 1);
  }
  EXPECT_EQ(b.SheetAt(1).visibility, SheetVisibility::Hidden);
  EXPECT_EQ(b.SheetAt(2).visibility, from.veryHidden ? SheetVisibility::VeryHidden : SheetVisibility::Hidden);
  bool threshold = false;
  for (const DefinedName& n : b.names) threshold = threshold || (n.name == "Threshold" && n.refersTo == "=Ledger!$C$2");
  EXPECT_TRUE(threshold);
  EXPECT_EQ(b.properties.title, "From openpyxl");
}

TEST(ClientFilesTest, WeReadWhatOpenpyxlWrites) {
  if (!HaveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  test::ScratchDir dir;
  const std::string path = dir.File("theirs.xlsx");
  ASSERT_EQ(std::system((kPython + " " + kClients + "write_workbook.py '" + path + "'").c_str()), 0);
  Book book;
  const FileResult r = FileLayer().Load(path, book, {});
  ASSERT_TRUE(r.ok) << r.message;
  for (const std::string& w : r.warnings) ADD_FAILURE() << "unexpected warning: " << w;
  ExpectLedger(book, LedgerFrom{});  // openpyxl writes formulas without results
}

TEST(ClientFilesTest, WeReadWhatLibreOfficeWrites) {
  if (!HaveOpenpyxl() || !HaveLibreOffice()) GTEST_SKIP() << "python3-openpyxl or LibreOffice is not installed";
  test::ScratchDir dir;
  std::filesystem::create_directories(dir.File("out"));
  ASSERT_EQ(std::system((kPython + " " + kClients + "write_workbook.py '" + dir.File("theirs.xlsx") + "'").c_str()), 0);
  // LibreOffice opens it, calculates the formulas and writes its own .xlsx.
  ASSERT_EQ(Soffice(dir, "--convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir out theirs.xlsx"), 0) << test::ReadFile(dir.File("soffice.log"));
  Book book;
  const FileResult r = FileLayer().Load(dir.File("out/theirs.xlsx"), book, {});
  ASSERT_TRUE(r.ok) << r.message;
  ExpectLedger(book, LedgerFrom{true, false, false});
}

}  // namespace
}  // namespace tf::embedded::io

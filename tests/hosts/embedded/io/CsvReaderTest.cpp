// Delimited text opens as a spreadsheet program opens it: encodings and separators found,
// quoted fields kept whole, values typed, and nothing lost that a number would lose.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/csv/CsvReader.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::embedded::io {
namespace {

struct Read {
  std::unique_ptr<Book> book = std::make_unique<Book>();
  CsvReport report;
  std::vector<std::string> warnings;
  const Sheet& sheet() const { return book->SheetAt(0); }
};

Read ReadText(const std::string& bytes) {
  Read r;
  r.report = CsvReader(ReadLimits{}).Read(bytes, *r.book, "Data", {}, r.warnings);
  return r;
}

// Latin-1 text as UTF-16LE bytes.
std::string Utf16(const std::string& latin1) {
  std::string out;
  for (char c : latin1) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

TEST(CsvReaderTest, FindsEncodingAndSeparator) {
  struct Case {
    const char* what;
    std::string bytes;
    char separator;
    const char* encoding;
  };
  const Case cases[] = {
      {"comma, UTF-8", "Name,City\nJos\xC3\xA9,K\xC3\xB6ln\n", ',', "UTF-8"},
      {"semicolon with a byte-order mark", "\xEF\xBB\xBFName;City\nJos\xC3\xA9;K\xC3\xB6ln\n", ';', "UTF-8"},
      {"tab, Windows-1252", "Name\tCity\nJos\xE9\tK\xF6ln\n", '\t', "Windows-1252"},
      {"bar", "Name|City\nJos\xC3\xA9|K\xC3\xB6ln\n", '|', "UTF-8"},
      {"UTF-16 with a mark", "\xFF\xFE" + Utf16("Name,City\nJos\xE9,K\xF6ln\n"), ',', "UTF-16LE"},
      {"UTF-16 without a mark", Utf16("Name\tCity\nJos\xE9\tK\xF6ln\n"), '\t', "UTF-16LE"},
      // Commas inside quotes do not count: the semicolon separates.
      {"quoted commas", "\"Smith, J\";\"Jones, K\"\nJos\xC3\xA9;K\xC3\xB6ln\n", ';', "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read r = ReadText(c.bytes);
    EXPECT_EQ(r.report.separator, c.separator);
    EXPECT_EQ(r.report.encoding, c.encoding);
    EXPECT_EQ(r.sheet().Value(2, 1), Variant("Jos\xC3\xA9"));
    EXPECT_EQ(r.sheet().Value(2, 2), Variant("K\xC3\xB6ln"));
  }
}

TEST(CsvReaderTest, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks) {
  Read r = ReadText("id,text,n\r\n1,\"a, \"\"quoted\"\"\r\nline\",2\r\n3,,\"\"\r\n4,last");
  const Sheet& s = r.sheet();
  EXPECT_EQ(s.Value(2, 2), Variant("a, \"quoted\"\r\nline"));
  EXPECT_EQ(s.Value(2, 3), Variant(2.0));
  EXPECT_TRUE(s.Value(3, 2).IsEmpty());
  EXPECT_TRUE(s.Value(3, 3).IsEmpty());
  EXPECT_EQ(s.Value(4, 2), Variant("last"));  // no line end after the last record
  EXPECT_EQ(r.report.rows, 4);
  EXPECT_TRUE(r.warnings.empty());

  Read open = ReadText("a,\"never closed\nb,c\n");
  EXPECT_EQ(open.sheet().Value(1, 2), Variant("never closed\nb,c\n"));
  ASSERT_EQ(open.warnings.size(), 1u);
  EXPECT_NE(open.warnings[0].find("line 1"), std::string::npos);
}

TEST(CsvReaderTest, TypesValuesAsASpreadsheetDoesAndKeepsWhatANumberWouldLose) {
  struct Case {
    const char* field;
    Variant value;
    const char* format;  // number format of the cell, "" for General
  };
  const Case cases[] = {
      {"42", Variant(42.0), ""},
      {"-3.5", Variant(-3.5), ""},
      {"1,234.50", Variant(1234.5), "#,##0.00"},
      {"12%", Variant(0.12), "0%"},
      {"$1,000", Variant(1000.0), "$#,##0"},
      {"(250)", Variant(-250.0), ""},
      {"1E3", Variant(1000.0), "0.00E+00"},
      {"TRUE", Variant(true), ""},
      {"false", Variant(false), ""},
      {"#N/A", Variant::Error(ErrorCode::NA), ""},
      {"2024-03-15", Variant::Date(DateSerial(2024, 3, 15)), "yyyy-mm-dd"},
      {"2024-03-15 13:45:00", Variant::Date(DateSerial(2024, 3, 15) + TimeSerial(13, 45, 0)), "yyyy-mm-dd hh:mm:ss"},
      {"3/15/2024", Variant::Date(DateSerial(2024, 3, 15)), "m/d/yyyy"},
      {"00123", Variant("00123"), ""},                     // leading zeros stay
      {"-007", Variant("-007"), ""},
      {"0.5", Variant(0.5), ""},
      {"4111111111111111", Variant("4111111111111111"), ""},  // 16 digits: a number would round them
      {"123456789012345", Variant(123456789012345.0), ""},
      {"=HYPERLINK(\"http://x\")", Variant("=HYPERLINK(\"http://x\")"), ""},  // never a formula
      {"'0042", Variant("'0042"), ""},
      {"13/45/2024", Variant("13/45/2024"), ""},
      {" padded ", Variant(" padded "), ""},
  };
  // Every field quoted, so that the commas inside some stay; quoting does not change typing.
  Read r = ReadText([&] {
    std::string out;
    for (const Case& c : cases) {
      std::string f = c.field;
      std::string escaped;
      for (char ch : f) {
        if (ch == '"') escaped += '"';
        escaped += ch;
      }
      out += "\"" + escaped + "\"\n";
    }
    return out;
  }());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].field);
    const auto row = static_cast<std::int32_t>(i + 1);
    EXPECT_EQ(r.sheet().Value(row, 1), cases[i].value);
    const std::string format = r.book->styles.NumberFormatOf(r.sheet().At(row, 1).style);
    EXPECT_EQ(format, *cases[i].format ? cases[i].format : "General");
  }
}

TEST(CsvReaderTest, SemicolonFilesUseTheDecimalComma) {
  Read r = ReadText("Konto;Betrag;Code;Text\n4000;1.234,56;007;1,2,3\n4010;-0,5;12;x\n");
  const Sheet& s = r.sheet();
  EXPECT_EQ(s.Value(2, 2), Variant(1234.56));
  EXPECT_EQ(s.Value(3, 2), Variant(-0.5));
  EXPECT_EQ(s.Value(2, 3), Variant("007"));
  EXPECT_EQ(s.Value(2, 4), Variant("1,2,3"));
  EXPECT_EQ(s.Value(3, 3), Variant(12.0));
  // With commas as separators the same text is not a number.
  EXPECT_EQ(ReadText("a,b\n\"1,5\",x\n").sheet().Value(2, 1), Variant("1,5"));
}

TEST(CsvReaderTest, SheetNamesComeFromTheFileName) {
  EXPECT_EQ(CsvReader::SheetNameFor("/data/q1 [draft].csv"), "q1 _draft_");
  EXPECT_EQ(CsvReader::SheetNameFor("a-very-long-export-name-from-the-ledger-system.csv"), "a-very-long-export-name-from-th");
  EXPECT_EQ(CsvReader::SheetNameFor(".csv"), ".csv");
  EXPECT_EQ(CsvReader::SheetNameFor("'quoted'.txt"), "quoted");
}

TEST(CsvReaderTest, OpensThroughTheFileLayerNamedAfterTheFile) {
  test::ScratchDir dir;
  test::WriteFile(dir.File("ledger.tsv"), "Account\tAmount\n4000\t12.5\n");
  Book book;
  const FileResult r = FileLayer().Load(dir.File("ledger.tsv"), book, {});
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(book.SheetAt(0).Name(), "ledger");
  EXPECT_EQ(book.name, "ledger.tsv");
  EXPECT_EQ(book.SheetAt(0).Value(2, 2), Variant(12.5));
}

}  // namespace
}  // namespace tf::embedded::io

// Delimited text opens as a spreadsheet program opens it: encodings and separators found,
// quoted fields kept whole, values typed, and nothing lost that a number would lose.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellText.h"
#include "hosts/embedded/io/csv/CsvReader.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {
namespace {

// The book lives on the heap, so a Read can be returned and reassigned (as with r = ReadText(...)
// below) without the Book moving. sheet() is always the first sheet, the one ReadText names
// "Data".
struct Read {
  std::unique_ptr<Book> book = std::make_unique<Book>();
  CsvReport report;
  std::vector<std::string> warnings;
  const Sheet& sheet() const { return book->SheetAt(0); }
};

// Reads the bytes into a fresh book with default limits and the given options. The report records
// the separator, encoding and row count found, and warnings collects what the reader says.
Read ReadText(const std::string& bytes, const CsvOptions& options = {}) {
  Read r;
  r.report = CsvReader(ReadLimits{}, options).Read(bytes, *r.book, "Data", {}, r.warnings);
  return r;
}

// What a cell shows, through its number format.
std::string Shown(const Read& r, std::int32_t row, std::int32_t col) {
  // The cell's stored value is passed through the number format of its style, so a date shows in
  // the form the reader gave it.
  return DisplayText(r.sheet().Value(row, col), r.book->styles.NumberFormatOf(r.sheet().At(row, col).style));
}

// Latin-1 text as UTF-16LE bytes.
std::string Utf16(const std::string& latin1) {
  // Each byte is followed by a zero byte, which is the UTF-16LE form of every character below 256.
  // For example, "\xE9" becomes E9 00.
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
  // Every case holds the same two names in a different encoding or separator. After reading, the
  // cells must hold the same UTF-8 bytes whatever the source was. The Windows-1252 case writes é
  // and ö as single bytes E9 and F6.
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
    // Row 1 is the header, so the names are in row 2.
    EXPECT_EQ(r.sheet().Value(2, 1), Variant("Jos\xC3\xA9"));
    EXPECT_EQ(r.sheet().Value(2, 2), Variant("K\xC3\xB6ln"));
  }
}

TEST(CsvReaderTest, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks) {
  // Record 2 has a quoted field holding a comma, doubled quotes and a CRLF. Record 3 has an
  // unquoted and a quoted empty field, and both must give empty cells. rows counts 4 records
  // although the text has 5 lines, since one CRLF is inside quotes.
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
  // The number format records which form was recognised: "1,234.50" gives #,##0.00 and "1E3" gives
  // 0.00E+00. Parentheses make -250. Fifteen digits become a number, sixteen stay text.
  // "13/45/2024" fits no date, and "'0042" keeps its apostrophe.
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
    // There is no header here, so case i is in row i + 1.
    const auto row = static_cast<std::int32_t>(i + 1);
    EXPECT_EQ(r.sheet().Value(row, 1), cases[i].value);
    const std::string format = r.book->styles.NumberFormatOf(r.sheet().At(row, 1).style);
    EXPECT_EQ(format, *cases[i].format ? cases[i].format : "General");
  }
}

TEST(CsvReaderTest, SemicolonFilesUseTheDecimalComma) {
  // "1.234,56" groups thousands with points and ends in a decimal comma. "007" keeps its leading
  // zeros, "1,2,3" has more than one comma and stays text, and "12" is a plain number.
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

TEST(CsvReaderTest, EachColumnsDecimalSeparatorIsDecidedFromAllItsValues) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Variant> columnA;  // rows 2...
    std::vector<std::string> warnings;
  };
  // "2.500,00" can only be a decimal comma, so it decides column A and the earlier "1.000" reads
  // as 1000. "12.5" has one digit after the point, which no thousands group has, so that column
  // uses a decimal point and "1.000" is 1. When nothing decides, the separator chooses, with a
  // warning. In a tab file a point is decimal and "1,234" is 1234.
  const Case cases[] = {
      {"a decimal comma shown by one value decides the column",
       "Betrag;x\n1.000;x\n1.234;x\n2.500,00;x\n", {Variant(1000.0), Variant(1234.0), Variant(2500.0)}, {}},
      {"a decimal point shown by one value decides the column",
       "Menge;x\n1.000;x\n12.5;x\n", {Variant(1.0), Variant(12.5)}, {}},
      {"a column without such a value follows the rest of the file",
       "Menge;Betrag\n1.000;2.500,00\n", {Variant(1000.0)}, {}},
      {"with none in the whole file, semicolon files mean a decimal comma",
       "Menge;x\n1.000;x\n2.500;x\n", {Variant(1000.0), Variant(2500.0)},
       {"numbers such as \"1.000\" in column A (\"Menge\") can be read with a decimal point or a decimal comma; they were "
        "read with a decimal comma, as files separated by semicolons mostly mean them (--decimal chooses)"}},
      {"and other files a decimal point",
       "Menge\tx\n1.000\tx\n1,234\tx\n", {Variant(1.0), Variant(1234.0)},
       {"numbers such as \"1.000\" in column A (\"Menge\") can be read with a decimal point or a decimal comma; they were "
        "read with a decimal point (--decimal chooses)"}},
      {"values of the other kind in a decided column stay text",
       "Betrag;x\n12.5;x\n2.500,00;x\n3,75;x\n-1.000,5;x\n", {Variant("12.5"), Variant(2500.0), Variant(3.75), Variant(-1000.5)},
       {"column A (\"Betrag\") mixes decimal points and decimal commas: it was read with decimal commas, and 1 value that "
        "only fits a decimal point, such as \"12.5\", stays text"}},
      {"files separated by commas keep the decimal point", "n,x\n\"1,5\",x\n\"1.000\",x\n", {Variant("1,5"), Variant(1.0)}, {}},
      {"leading zeros and lists are no numbers either way", "n;x\n007,5;x\n1,2,3;x\n0.125;x\n",
       {Variant("007,5"), Variant("1,2,3"), Variant(0.125)}, {}},
      {"more digits than a number holds stay text", "n;x\n2.500,00;x\n1.234.567.890.123.456;x\n1.234.567.890.123,45;x\n",
       {Variant(2500.0), Variant("1.234.567.890.123.456"), Variant(1234567890123.45)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadText(c.text);
    // Values start in row 2, under the header.
    for (std::size_t i = 0; i < c.columnA.size(); ++i) EXPECT_EQ(r.sheet().Value(static_cast<std::int32_t>(i) + 2, 1), c.columnA[i]) << i;
    // The warnings are compared whole, so their wording and order are part of what is tested.
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

TEST(CsvReaderTest, EachColumnsDateOrderIsDecidedFromAllItsDates) {
  // Day-first dates: read and shown day-first, with the file's marks.
  Read r = ReadText("Datum;Faellig;Zeit\n05/06/2023;01/02/2024;31/12/2023 14:30\n31/12/2023;03/04/2024;05/06/2023 08:00\n");
  // "31/12/2023" in row 3 fits only day-first and decides column A. "05/06/2023" above it is still
  // read as 5 June, so the column's order applies to rows read before the deciding one. Column B's
  // dates fit both orders and follow columns A and C. "08:00" shows as "8:00".
  EXPECT_EQ(r.sheet().Value(2, 1), Variant::Date(DateSerial(2023, 6, 5)));  // read before the column was decided
  EXPECT_EQ(r.sheet().Value(3, 1), Variant::Date(DateSerial(2023, 12, 31)));
  EXPECT_EQ(Shown(r, 2, 1), "05/06/2023");
  EXPECT_EQ(r.sheet().Value(2, 2), Variant::Date(DateSerial(2024, 2, 1)));  // follows the rest of the file
  EXPECT_EQ(r.sheet().Value(3, 3), Variant::Date(DateSerial(2023, 6, 5) + TimeSerial(8, 0, 0)));
  EXPECT_EQ(Shown(r, 3, 3), "05/06/2023 8:00");
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();

  // Dotted dates are day-first wherever they are written; month-first dates stay as they were.
  r = ReadText("a,b\n31.12.2023,12/31/2023\n1.2.2024,3/15/2024\n");
  EXPECT_EQ(r.sheet().Value(2, 1), Variant::Date(DateSerial(2023, 12, 31)));
  EXPECT_EQ(Shown(r, 2, 1), "31.12.2023");
  EXPECT_EQ(r.sheet().Value(3, 1), Variant::Date(DateSerial(2024, 2, 1)));
  EXPECT_EQ(r.sheet().Value(2, 2), Variant::Date(DateSerial(2023, 12, 31)));
  EXPECT_EQ(Shown(r, 3, 2), "3/15/2024");

  // Nothing tells: read month-first, and said so.
  r = ReadText("Datum\n05/06/2023\n07/08/2023\n");
  EXPECT_EQ(r.sheet().Value(2, 1), Variant::Date(DateSerial(2023, 5, 6)));
  EXPECT_EQ(r.warnings, std::vector<std::string>{"dates such as \"05/06/2023\" in column A (\"Datum\") can be month/day/year or "
                                                 "day/month/year; they were read month-first (--dates dmy reads them day-first)"});
  // A column that holds both kinds goes with the more; the others stay text.
  r = ReadText("Datum\n12/31/2023\n31/12/2023\n25/12/2023\n");
  EXPECT_EQ(r.sheet().Value(2, 1), Variant("12/31/2023"));
  EXPECT_EQ(r.sheet().Value(4, 1), Variant::Date(DateSerial(2023, 12, 25)));
  EXPECT_EQ(r.warnings, std::vector<std::string>{"column A (\"Datum\") mixes month-first and day-first dates: it was read "
                                                 "day-first, and 1 value that only fits month-first, such as \"12/31/2023\", stays text"});
}

TEST(CsvReaderTest, OptionsFixTheSeparatorsAndTheDateOrder) {
  struct Case {
    const char* what;
    CsvOptions options;
    std::string field;
    Variant value;
  };
  const Case cases[] = {
      {"a decimal comma in a comma file", {',', 0, DateOrder::Auto}, "\"1,5\"", Variant(1.5)},
      {"a decimal point in a semicolon file", {'.', 0, DateOrder::Auto}, "1.000", Variant(1.0)},
      {"a thousands separator alone names the decimal", {0, '.', DateOrder::Auto}, "1.234", Variant(1234.0)},
      {"blanks between thousands", {',', ' ', DateOrder::Auto}, "1 234,5", Variant(1234.5)},
      {"apostrophes between thousands", {'.', '\'', DateOrder::Auto}, "1'234.50", Variant(1234.5)},
      {"what does not fit stays text", {',', 0, DateOrder::Auto}, "1,234.50", Variant("1,234.50")},
      {"day-first dates", {0, 0, DateOrder::DayFirst}, "05/06/2023", Variant::Date(DateSerial(2023, 6, 5))},
      {"month-first dates", {0, 0, DateOrder::MonthFirst}, "05/06/2023", Variant::Date(DateSerial(2023, 5, 6))},
      {"a month-first date when dates are day-first", {0, 0, DateOrder::DayFirst}, "12/31/2023", Variant("12/31/2023")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Row 2 shows a day-first date and a decimal-comma number, which is what the file alone would
    // decide. Each field in row 3 therefore tests whether the options override that. The first
    // option field is the decimal separator, the second the thousands separator, and 0 leaves it
    // to the file.
    const Read r = ReadText("x;y\n31/12/2023;2.500,00\n" + c.field + ";z\n", c.options);
    EXPECT_EQ(r.sheet().Value(3, 1), c.value);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  }
  struct Refused {
    CsvOptions options;
    const char* says;
  };
  const Refused refused[] = {
      {{';', 0, DateOrder::Auto}, "the decimal separator must be \".\" or \",\""},
      {{0, '_', DateOrder::Auto}, "the thousands separator must be \",\", \".\", \" \" (a blank) or \"'\""},
      {{',', ',', DateOrder::Auto}, "the decimal and thousands separators must differ"},
  };
  for (const Refused& c : refused) {
    // CheckCsvOptions returns the message for each refused set, and Read refuses the same options
    // by throwing IoError.
    EXPECT_EQ(CheckCsvOptions(c.options), c.says);
    Book book;
    std::vector<std::string> warnings;
    EXPECT_THROW(CsvReader(ReadLimits{}, c.options).Read("a\n1\n", book, "Data", {}, warnings), IoError);
  }
}

TEST(CsvReaderTest, SheetNamesComeFromTheFileName) {
  // The directory and extension are dropped and brackets become underscores. Long names are cut to
  // 31 characters. ".csv" stays whole, because dropping its extension would leave nothing, and the
  // surrounding apostrophes of "'quoted'" are removed.
  EXPECT_EQ(CsvReader::SheetNameFor("/data/q1 [draft].csv"), "q1 _draft_");
  EXPECT_EQ(CsvReader::SheetNameFor("a-very-long-export-name-from-the-ledger-system.csv"), "a-very-long-export-name-from-th");
  EXPECT_EQ(CsvReader::SheetNameFor(".csv"), ".csv");
  EXPECT_EQ(CsvReader::SheetNameFor("'quoted'.txt"), "quoted");
}

TEST(CsvReaderTest, OpensThroughTheFileLayerNamedAfterTheFile) {
  test::ScratchDir dir;
  // The .tsv extension is enough for the file layer to open it as delimited text.
  test::WriteFile(dir.File("ledger.tsv"), "Account\tAmount\n4000\t12.5\n");
  Book book;
  const FileResult r = FileLayer().Load(dir.File("ledger.tsv"), book, {});
  ASSERT_TRUE(r.ok) << r.message;
  // The sheet takes the file name without its extension, while book.name keeps the whole file
  // name.
  EXPECT_EQ(book.SheetAt(0).Name(), "ledger");
  EXPECT_EQ(book.name, "ledger.tsv");
  EXPECT_EQ(book.SheetAt(0).Value(2, 2), Variant(12.5));
}

}  // namespace
}  // namespace tf::embedded::io

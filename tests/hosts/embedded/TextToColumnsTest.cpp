// Text to columns: date fields read in a given order, delimiters and qualifiers, text fields,
// skipped fields, and what cannot be converted.

#include "EngineFixture.h"
#include "base/DateSerial.h"
#include "hosts/embedded/DateField.h"
#include "hosts/embedded/TextFields.h"

namespace tf::embedded {
namespace {

using host::ColumnDataType;
using host::TextToColumnsSpec;

// Each case reads one text in the order given; a serial of zero means ReadDateField must return no
// value, and any other serial is the exact date number expected, with the time of day as its
// fraction (18:00 adds 0.75).
TEST(DateField, ReadsEachOrderAndRefusesWhatIsNotARealDate) {
  struct Case {
    const char* text;
    ColumnDataType order;
    double serial;  // 0: not a date
  };
  // One expected serial shared by all six field orders, so each order is checked against the same
  // calendar day.
  const double dec31 = DateSerial(2024, 12, 31);
  const Case cases[] = {
      {"31/12/2024", ColumnDataType::DMY, dec31},
      {"12/31/2024", ColumnDataType::MDY, dec31},
      {"2024-12-31", ColumnDataType::YMD, dec31},
      {"12.2024.31", ColumnDataType::MYD, dec31},
      {"31 2024 12", ColumnDataType::DYM, dec31},
      {"2024/31/12", ColumnDataType::YDM, dec31},
      {" 31-Dec-24 ", ColumnDataType::DMY, dec31},
      {"December 31, 2024", ColumnDataType::MDY, dec31},
      {"31122024", ColumnDataType::DMY, dec31},
      {"241231", ColumnDataType::YMD, dec31},
      {"1/2/30", ColumnDataType::DMY, DateSerial(1930, 2, 1)},
      {"31/12/2024 18:00", ColumnDataType::DMY, dec31 + 0.75},
      {"31/12/2024 6:00 PM", ColumnDataType::DMY, dec31 + 0.75},
      {"12/31/2024", ColumnDataType::DMY, 0},   // no month 31
      {"29/02/2023", ColumnDataType::DMY, 0},   // not a leap year
      {"29/02/2024", ColumnDataType::DMY, DateSerial(2024, 2, 29)},
      {"Dec/31/2024", ColumnDataType::DMY, 0},  // a month name in the day's place
      {"31/12", ColumnDataType::DMY, 0},
      {"31/12/2024/1", ColumnDataType::DMY, 0},
      {"3112202", ColumnDataType::DMY, 0},
      {"31/12/1899", ColumnDataType::DMY, 0},
      {"31x/12/2024", ColumnDataType::DMY, 0},
      {"", ColumnDataType::DMY, 0},
      {"31/12/2024", ColumnDataType::General, 0},
  };
  for (const Case& c : cases) {
    const std::optional<double> got = ReadDateField(c.text, c.order);
    if (c.serial == 0) {
      EXPECT_FALSE(got) << c.text;
    } else {
      // ASSERT rather than EXPECT, so a missing result ends the case before the dereference below.
      ASSERT_TRUE(got) << c.text;
      EXPECT_DOUBLE_EQ(*got, c.serial) << c.text;
    }
  }
}

// A default spec has no delimiters, so the whole text is one field; a trailing delimiter yields an
// empty last field, and a doubled qualifier inside a quoted field stands for one quote.
TEST(TextFields, DelimitersQualifiersAndRuns) {
  TextToColumnsSpec spec;
  EXPECT_EQ(SplitTextFields("a,b", spec), (std::vector<std::string>{"a,b"}));
  spec.delimiters = ",;";
  EXPECT_EQ(SplitTextFields("a,,b;c,", spec), (std::vector<std::string>{"a", "", "b", "c", ""}));
  EXPECT_EQ(SplitTextFields("\"x,\"\"y\"\"\",z", spec), (std::vector<std::string>{"x,\"y\"", "z"}));
  // With runs merged, the empty field between the two commas and the empty field after the
  // trailing comma both disappear.
  spec.consecutiveDelimiter = true;
  EXPECT_EQ(SplitTextFields("a,,b;c,", spec), (std::vector<std::string>{"a", "b", "c"}));
  // A zero qualifier turns quoting off, so the quotes stay in the fields and the comma inside them
  // splits.
  spec.textQualifier = '\0';
  EXPECT_EQ(SplitTextFields("\"x,y\"", spec), (std::vector<std::string>{"\"x", "y\""}));
}

TEST_F(EngineTest, TextToColumnsConvertsADateFieldInPlace) {
  // Texts that the host would read otherwise are entered with an apostrophe.
  Fill({{Variant("Date")}, {Variant("31/12/2024")}, {Variant("1.2.2024")}, {Variant("'12/31/2024")}, {Variant()},
        {Variant(45000.0)}, {Variant::Date(45292.0)}});
  TextToColumnsSpec spec;
  spec.fieldTypes = {ColumnDataType::DMY};
  // An empty destination range converts in place: the results are read back from A1:A7 itself.
  R("A1:A7").TextToColumns(host::Range(), spec);
  const Block b = R("A1:A7").Values();
  EXPECT_EQ(b(1, 1), Variant("Date"));
  EXPECT_EQ(b(2, 1), Variant::Date(DateSerial(2024, 12, 31)));
  EXPECT_EQ(b(3, 1), Variant::Date(DateSerial(2024, 2, 1)));
  // Not a day-first date: the text stays, and is not read month first either.
  EXPECT_EQ(b(4, 1), Variant("12/31/2024"));
  EXPECT_TRUE(b(5, 1).IsEmpty());
  EXPECT_EQ(b(6, 1), Variant(45000.0));
  EXPECT_EQ(b(7, 1), Variant::Date(45292.0));
  // A converted date cell takes a date number format.
  EXPECT_EQ(R("A2").NumberFormat(), std::optional<std::string>("m/d/yyyy"));
}

TEST_F(EngineTest, TextToColumnsSplitsFieldsWithTheirTypes) {
  Fill({{Variant("00123;x;12;1/2/2024")}, {Variant("'7")}});
  TextToColumnsSpec spec;
  spec.delimiters = ";";
  // Field types apply by position; the skipped field takes no column, so the General field lands
  // in D and the year-first field in E.
  spec.fieldTypes = {ColumnDataType::Text, ColumnDataType::Skip, ColumnDataType::General, ColumnDataType::YMD};
  R("A1:A2").TextToColumns(R("C1"), spec);
  EXPECT_EQ(R("C1").Value(), Variant("00123"));  // a text field stays text
  EXPECT_EQ(R("C1").NumberFormat(), std::optional<std::string>("@"));
  EXPECT_EQ(R("D1").Value(), Variant(12.0));
  EXPECT_EQ(R("E1").Value(), Variant("1/2/2024"));  // not year first
  // The apostrophe keeps "7" a text field, and it lands in C2 as the text "7".
  EXPECT_EQ(R("C2").Value(), Variant("7"));
  EXPECT_EQ(R("A1").Value(), Variant("00123;x;12;1/2/2024"));  // the source is untouched
}

// Both refusals throw before anything is written, so A1 keeps its text.
TEST_F(EngineTest, TextToColumnsRefusesSeveralColumnsAndProtectedCells) {
  Fill({{Variant("a"), Variant("b")}});
  EXPECT_THROW(R("A1:B1").TextToColumns(host::Range(), TextToColumnsSpec{}), host::HostError);
  sheet->Protect();
  EXPECT_THROW(R("A1").TextToColumns(host::Range(), TextToColumnsSpec{}), host::HostError);
  EXPECT_EQ(R("A1").Value(), Variant("a"));
}

}  // namespace
}  // namespace tf::embedded

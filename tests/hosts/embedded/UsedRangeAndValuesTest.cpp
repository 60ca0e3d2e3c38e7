// Used range as the host reports it, block reads and writes, and how written values are
// entered (typed input, dates, text format).

#include "EngineFixture.h"
#include "addin/host/Font.h"
#include "addin/host/Interior.h"
#include "base/DateSerial.h"

namespace tf::embedded {
namespace {

TEST_F(EngineTest, UsedRangeOfEmptySheetIsA1) {
  EXPECT_EQ(sheet->UsedRange().Address(), "$A$1");
  EXPECT_FALSE(ModelOf(sheet).HasUsedCells());
}

TEST_F(EngineTest, UsedRangeCoversValuesAndFormattedEmptyCells) {
  R("B3").SetValue(Variant(1.0));
  EXPECT_EQ(sheet->UsedRange().Address(), "$B$3");
  R("C2").SetValue(Variant("x"));
  EXPECT_EQ(sheet->UsedRange().Address(), "$B$2:$C$3");
  // A formatted but empty cell extends the used range, as the trailing-rows warning relies on.
  R("D10").Font().SetBold(true);
  EXPECT_EQ(sheet->UsedRange().Address(), "$B$2:$D$10");
  EXPECT_TRUE(R("D10").Value().IsEmpty());
  R("D10").ClearFormats();
  EXPECT_EQ(sheet->UsedRange().Address(), "$B$2:$C$3");
  // Clearing contents keeps a formatted cell in the used range.
  R("C2").Font().SetItalic(true);
  R("C2").ClearContents();
  EXPECT_EQ(sheet->UsedRange().Address(), "$B$2:$C$3");
}

TEST_F(EngineTest, FormattingEntireColumnDoesNotExtendUsedRange) {
  R("A1:A3").SetValue(Variant(5.0));
  sheet->Columns(2, 2).Font().SetBold(true);
  EXPECT_EQ(sheet->UsedRange().Address(), "$A$1:$A$3");
  // A value written later into the column takes the column's format.
  R("B7").SetValue(Variant(1.0));
  EXPECT_EQ(R("B7").Font().Bold(), true);
}

TEST_F(EngineTest, BlockRoundTripKeepsTypes) {
  Block b(2, 4);
  b(1, 1) = Variant(1.5);
  b(1, 2) = Variant::Date(45000.0);
  b(1, 3) = Variant(true);
  b(1, 4) = Variant::Error(ErrorCode::Div0);
  b(2, 1) = Variant("text");
  b(2, 2) = Variant();
  b(2, 3) = Variant::CurrencyFromDouble(2.25);
  b(2, 4) = Variant(-0.0);
  R("B2:E3").SetValues(b);
  const Block got = R("B2:E3").Values();
  EXPECT_EQ(got(1, 1), Variant(1.5));
  EXPECT_EQ(got(1, 2), Variant::Date(45000.0));
  EXPECT_EQ(std::string(got(1, 2).TypeName()), "Date");
  EXPECT_EQ(got(1, 3), Variant(true));
  EXPECT_EQ(got(1, 4), Variant::Error(ErrorCode::Div0));
  EXPECT_EQ(got(2, 1), Variant("text"));
  EXPECT_TRUE(got(2, 2).IsEmpty());
  EXPECT_EQ(got(2, 3), Variant(2.25));  // currency is kept as its amount
  EXPECT_EQ(R("C2").NumberFormat(), std::optional<std::string>("m/d/yyyy"));
}

TEST_F(EngineTest, NumberUnderDateFormatReadsAsDate) {
  R("A1").SetValue(Variant(45292.0));
  EXPECT_EQ(std::string(R("A1").Value().TypeName()), "Double");
  R("A1").SetNumberFormat("yyyy-mm-dd");
  EXPECT_EQ(R("A1").Value(), Variant::Date(45292.0));
  EXPECT_EQ(R("A1").Text(), "2024-01-01");
}

struct TypedCase {
  const char* input;
  Variant expected;
  const char* format;  // number format afterwards
};

class TypedInputTest : public EngineTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedInputTest, TextIsEnteredAsTyped) {
  const TypedCase& c = GetParam();
  R("A1").SetValue(Variant(c.input));
  EXPECT_EQ(R("A1").Value(), c.expected) << c.input;
  EXPECT_EQ(R("A1").NumberFormat().value_or("?"), c.format) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TypedInputTest,
    ::testing::Values(TypedCase{"12", Variant(12.0), "General"}, TypedCase{" 12 ", Variant(12.0), "General"},
                      TypedCase{"00123", Variant(123.0), "General"}, TypedCase{"'00123", Variant("00123"), "General"},
                      TypedCase{"'", Variant(""), "General"}, TypedCase{"-3.5", Variant(-3.5), "General"},
                      TypedCase{"1,234", Variant(1234.0), "#,##0"}, TypedCase{"1,2", Variant("1,2"), "General"},
                      TypedCase{"10%", Variant(0.1), "0%"}, TypedCase{"$5.50", Variant(5.5), "$#,##0.00"},
                      TypedCase{"5-", Variant("5-"), "General"}, TypedCase{"&H10", Variant("&H10"), "General"},
                      TypedCase{"TRUE", Variant(true), "General"}, TypedCase{"false", Variant(false), "General"},
                      TypedCase{"#N/A", Variant::Error(ErrorCode::NA), "General"},
                      TypedCase{"1/2/2024", Variant::Date(45293.0), "m/d/yyyy"},
                      TypedCase{"2024-01-02", Variant::Date(45293.0), "m/d/yyyy"},
                      TypedCase{"abc", Variant("abc"), "General"}, TypedCase{"", Variant(), "General"},
                      TypedCase{"+", Variant("+"), "General"}));

TEST_F(EngineTest, TextFormatKeepsTypedText) {
  R("A1:A2").SetNumberFormat("@");
  R("A1").SetValue(Variant("00123"));
  R("A2").SetValue(Variant("=1+1"));
  EXPECT_EQ(R("A1").Value(), Variant("00123"));
  EXPECT_EQ(R("A2").Value(), Variant("=1+1"));
  EXPECT_EQ(R("A2").HasFormula(), false);
}

TEST_F(EngineTest, SmallBlockFillsWithNaAndSingleRowRepeats) {
  Block two(2, 2);
  two(1, 1) = Variant(1.0);
  two(1, 2) = Variant(2.0);
  two(2, 1) = Variant(3.0);
  two(2, 2) = Variant(4.0);
  R("A1:C3").SetValues(two);
  EXPECT_EQ(R("C3").Value(), Variant::Error(ErrorCode::NA));
  EXPECT_EQ(R("B2").Value(), Variant(4.0));
  Block row(1, 2);
  row(1, 1) = Variant("a");
  row(1, 2) = Variant("b");
  R("E1:F3").SetValues(row);
  EXPECT_EQ(R("F3").Value(), Variant("b"));
}

TEST_F(EngineTest, DatesInA1904WorkbookReadBackAsWritten) {
  ModelOf(sheet).Parent().date1904 = true;
  R("A1").SetValue(Variant::Date(45292.0));
  EXPECT_EQ(R("A1").Value(), Variant::Date(45292.0));
  EXPECT_EQ(ModelOf(sheet).At(1, 1).number, 45292.0 - kDate1904Offset);
}

TEST_F(EngineTest, FormulaWithoutServiceKeepsTextAndNoValue) {
  R("A1").SetValue(Variant(2.0));
  R("B1").SetFormula("=A1*2");
  EXPECT_EQ(R("B1").Formula(), "=A1*2");
  EXPECT_EQ(R("B1").HasFormula(), true);
  EXPECT_TRUE(R("B1").Value().IsEmpty());
  EXPECT_FALSE(ModelOf(sheet).FindFormula(1, 2)->cached);
  // A constant's formula text is its value as typed.
  R("C1").SetValue(Variant(0.25));
  R("C1").SetNumberFormat("0%");
  EXPECT_EQ(R("C1").Formula(), "25%");
  EXPECT_EQ(R("A1").Formula(), "2");
  R("D1").SetValue(Variant::Date(45293.0));
  EXPECT_EQ(R("D1").Formula(), "1/2/2024");
  EXPECT_EQ(R("A1:D1").HasFormula(), std::nullopt);
}

TEST_F(EngineTest, OneFormulaOverAnAreaWithoutServiceIsCopiedAsWritten) {
  R("B1:B3").SetFormula("=A1");
  EXPECT_EQ(R("B3").Formula(), "=A1");
  EXPECT_EQ(R("B1:B3").HasFormula(), true);
}

TEST_F(EngineTest, MixedNumberFormatsReportNone) {
  R("A1:A3").SetNumberFormat("#,##0.00");
  EXPECT_EQ(R("A1:A3").NumberFormat(), std::optional<std::string>("#,##0.00"));
  R("A2").SetNumberFormat("0%");
  EXPECT_EQ(R("A1:A3").NumberFormat(), std::nullopt);
  EXPECT_EQ(R("A:A").NumberFormat(), std::nullopt);
  EXPECT_EQ(R("B:B").NumberFormat(), std::optional<std::string>("General"));
}

TEST_F(EngineTest, TextShowsValueThroughFormat) {
  Fill({{Variant(1234.5), Variant(0.5), Variant(true), Variant::Error(ErrorCode::NA), Variant("t")}});
  R("A1").SetNumberFormat("#,##0.00");
  R("B1").SetNumberFormat("#.0000");
  EXPECT_EQ(R("A1").Text(), "1,234.50");
  EXPECT_EQ(R("B1").Text(), ".5000");
  EXPECT_EQ(R("C1").Text(), "TRUE");
  EXPECT_EQ(R("D1").Text(), "#N/A");
  EXPECT_EQ(R("E1").Text(), "t");
  EXPECT_EQ(R("F1").Text(), "");
}

TEST_F(EngineTest, BadAddressesAndRangesOutsideTheSheetFail) {
  EXPECT_THROW(sheet->Range("not an address"), host::HostError);
  EXPECT_THROW(R("A1").Offset(-1, 0), host::HostError);
  EXPECT_THROW(R("XFD1").Offset(0, 1), host::HostError);
  EXPECT_NO_THROW(R("A1048576"));
  EXPECT_THROW(host::Range().Value(), host::HostError);
}

}  // namespace
}  // namespace tf::embedded

namespace tf::embedded {
namespace {

TEST_F(EngineTest, WritesTooLargeForMemoryAreRefusedUntouched) {
  EXPECT_THROW(R("A:XFD").SetValue(Variant(1.0)), host::HostError);
  EXPECT_THROW(R("A1:XFC100000").Font().SetBold(true), host::HostError);
  EXPECT_NO_THROW(R("A1:XFD100000").Font().SetBold(true));  // entire rows: a format per row
  EXPECT_THROW(sheet->Cells().Values(), host::HostError);
  EXPECT_FALSE(ModelOf(sheet).HasUsedCells());
  // Clearing or formatting whole columns and rows stays cheap and allowed.
  EXPECT_NO_THROW(R("A:XFD").ClearContents());
  EXPECT_NO_THROW(R("A:C").Font().SetBold(true));
  EXPECT_NO_THROW(R("1:3").Interior().SetColorIndex(6));
}

}  // namespace
}  // namespace tf::embedded

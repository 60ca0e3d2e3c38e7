// The result writer: blocks of rows, dates, the row limit of the default output, format
// requests, and the module's handles.

#include <array>

#include "TableFixture.h"
#include "addin/host/Font.h"
#include "table/clsExcelWriter.h"
#include "table/modXLWriter.h"

namespace tf::test {
namespace {

class WriterTest : public TableTest {
 protected:
  void TearDown() override {
    for (int h = modXLWriter::kFirstHandle; h <= modXLWriter::kLastHandle; ++h) modXLWriter::Finish(h);
    modXLWriter::wksFinit();
    TableTest::TearDown();
  }
};

TEST_F(WriterTest, TwoThousandFiveHundredRowsAreThreeValueAssignments) {
  const int h = modXLWriter::Init(1000, 2, sheet);
  ASSERT_EQ(h, 1);
  for (std::int32_t r = 1; r <= 2500; ++r) {
    const std::array<Variant, 2> row = {Variant(static_cast<double>(r)), Variant("00" + std::to_string(r))};
    modXLWriter::WriteRow(h, r, row);
  }
  const WriterRecord& record = *modXLWriter::Record(h);
  EXPECT_EQ(record.Assignments(), 2);
  EXPECT_EQ(record.RowsFlushed(), 2000);
  EXPECT_EQ(record.BufferedRows(), 500);
  EXPECT_TRUE(R("A2001").Value().IsEmpty());
  modXLWriter::Finish(h);
  EXPECT_EQ(record.Assignments(), 3);
  EXPECT_FALSE(record.IsOpen());
  EXPECT_EQ(R("A2500").Value(), Variant(2500.0));
  EXPECT_EQ(R("B2500").Value(), Variant("002500"));  // texts arrive as texts
  EXPECT_EQ(sheet->UsedArea().row2, 2500);
}

TEST_F(WriterTest, DateColumnsAreFormattedPerBlockByTheirLastValue) {
  clsExcelWriter writer;
  writer.Init(2, 2, sheet, 3, 2);  // output row 1 at B3
  const Variant date = Variant::Date(45000.0);
  writer.WriteRow(1, std::array<Variant, 2>{date, date});
  writer.WriteRow(2, std::array<Variant, 2>{date, Variant("text")});  // column 2 ends the block as text
  writer.WriteRow(3, std::array<Variant, 2>{Variant(5.0), date});
  writer.WriteCell(3, 1, Variant());  // an empty value keeps the column's kind
  writer.Finish();
  // A date arrives as its serial number with the date format preference, not as a text.
  EXPECT_EQ(R("B3").Value(), Variant::Date(45000.0));
  EXPECT_EQ(R("B3").NumberFormat(), std::optional<std::string>("dd-mmm-yyyy"));
  EXPECT_EQ(R("B3").Text(), "15-Mar-2023");
  EXPECT_EQ(R("C3").NumberFormat(), std::optional<std::string>("General"));
  EXPECT_EQ(R("C4").Value(), Variant("text"));
  EXPECT_EQ(R("C5").Text(), "15-Mar-2023");
  EXPECT_TRUE(R("B5").Value().IsEmpty());
  EXPECT_EQ(R("B5").NumberFormat(), std::optional<std::string>("General"));
  EXPECT_EQ(writer.Record().Assignments(), 2);
}

TEST_F(WriterTest, DefaultOutputStopsAtTheRowLimitAndCountsTheRest) {
  modXLWriter::wksInit(1, sheet);
  for (std::int32_t r = 1; r <= 70000; ++r) {
    modXLWriter::wksWriteCell(1, Variant(static_cast<double>(r)));
    modXLWriter::wksNextRow();
    if (r == 65532) {
      EXPECT_TRUE(ui.Messages().empty());
    } else if (r == 65533) {
      EXPECT_EQ(ui.MessageTexts(),
                std::vector<std::string>{
                    "Warning: The number of rows generated exceeds 65534. All subsequent output will be truncated"});
    }
  }
  EXPECT_EQ(modXLWriter::wksCurrentRow(), 65534);
  EXPECT_EQ(modXLWriter::DefaultOutput().TruncatedRows(), 4467);
  modXLWriter::wksFinit();
  EXPECT_EQ(ui.MessageTexts().size(), 2u);
  EXPECT_EQ(ui.MessageTexts().back(), "Warning: 4467 rows truncated");
  EXPECT_EQ(R("A65533").Value(), Variant(65533.0));
  EXPECT_TRUE(R("A65534").Value().IsEmpty());
  EXPECT_EQ(sheet->UsedArea().row2, 65533);
}

TEST_F(WriterTest, FormatRequestsApplyOnlyWhenFlushed) {
  modXLWriter::wksInit(1, sheet);
  modXLWriter::wksWriteCell(1, Variant("Header"));
  modXLWriter::wksWriteCell(2, Variant(1234.5));
  modXLWriter::wksNextRow();
  modXLWriter::wksFormatRow(1, 1, 2, true);
  modXLWriter::wksFormatCol(2, 1, 1, std::nullopt, host::xlHAlignRight, "#,##0.00");
  modXLWriter::wksAutoFitRange(1, 1, 1, 2);
  EXPECT_EQ(modXLWriter::DefaultOutput().PendingFormats().size(), 3u);
  modXLWriter::wksFinit();  // values written, requests dropped
  EXPECT_EQ(R("A1").Value(), Variant("Header"));
  EXPECT_EQ(R("A1").Font().Bold(), false);
  EXPECT_EQ(modXLWriter::DefaultOutput().FormatCapacity(), 1u);

  modXLWriter::wksInit(1, sheet);
  EXPECT_EQ(modXLWriter::DefaultOutput().FormatCapacity(), modXLWriter::kFormatStep);
  for (int i = 0; i < 130; ++i) modXLWriter::wksFormatRow(1, 1, 2, true);
  EXPECT_EQ(modXLWriter::DefaultOutput().FormatCapacity(), 2 * modXLWriter::kFormatStep);
  modXLWriter::wksFormatCol(2, 1, 1, std::nullopt, host::xlHAlignRight, "#,##0.00");
  modXLWriter::wksFlush();
  EXPECT_EQ(R("A1").Font().Bold(), true);
  EXPECT_EQ(R("B1").Text(), "1,234.50");
  EXPECT_EQ(R("B1").HorizontalAlignment(), host::xlHAlignRight);
  EXPECT_TRUE(modXLWriter::DefaultOutput().PendingFormats().empty());
  EXPECT_EQ(modXLWriter::DefaultOutput().FormatCapacity(), 2 * modXLWriter::kFormatStep);
}

TEST_F(WriterTest, AtMostThreeModuleWritersAndRowsOutsideTheBlockAreDropped) {
  EXPECT_EQ(modXLWriter::Init(10, 1, sheet), 1);
  EXPECT_EQ(modXLWriter::Init(10, 1, sheet, 1, 2), 2);
  EXPECT_EQ(modXLWriter::Init(10, 1, sheet, 1, 3), 3);
  EXPECT_EQ(modXLWriter::Init(10, 1, sheet), 0);
  modXLWriter::wksInit(1, sheet);  // the default output has a record of its own
  modXLWriter::Finish(2);
  EXPECT_EQ(modXLWriter::Init(10, 1, sheet, 1, 2), 2);

  modXLWriter::WriteCell(1, 11, 1, Variant(1.0));  // beyond the block: dropped
  modXLWriter::WriteCell(1, 1, 2, Variant(1.0));   // beyond the columns: dropped
  modXLWriter::WriteCell(7, 1, 1, Variant(1.0));   // no such handle: nothing
  modXLWriter::NextRowFlush(3);
  modXLWriter::WriteCell(3, 1, 1, Variant("c"));
  for (int i = 0; i < 9; ++i) modXLWriter::NextRowFlush(3);
  EXPECT_EQ(modXLWriter::Record(3)->Assignments(), 1);  // flushed at once when full
  EXPECT_EQ(R("C1").Value(), Variant("c"));
  modXLWriter::Finish(1);
  EXPECT_TRUE(R("A1").Value().IsEmpty());
}

TEST_F(WriterTest, RowsFromABlockAndAClassDefaultOutput) {
  Block cells(2, 3);
  cells(2, 1) = Variant("x");
  cells(2, 2) = Variant::Date(45001.0);
  cells(2, 3) = Variant(3.0);
  clsExcelWriter writer;
  writer.Init(1000, 3, sheet);
  writer.WriteRowFromCells(1, cells, 2, 2);
  writer.Finish();
  EXPECT_EQ(R("A1").Value(), Variant("x"));
  EXPECT_EQ(R("B1").Value(), Variant::Date(45001.0));
  EXPECT_TRUE(R("C1").Value().IsEmpty());

  clsExcelWriter output;
  output.wksInit(1, sheet);
  output.wksWriteCell(3, Variant(7.0));
  output.wksNextRow();
  output.wksFormatRow(1, 3, 3, true);
  output.wksFlush();
  output.wksFinit();
  EXPECT_EQ(R("C1").Value(), Variant(7.0));
  EXPECT_EQ(R("C1").Font().Bold(), true);
  EXPECT_TRUE(R("A1").Value().IsEmpty());  // the output's row spans all its 32 columns
}

}  // namespace
}  // namespace tf::test

/*
 * Drives the stratification dialog over an eight-row Id/Amount sheet, running its commands by name
 * and reading back the grid, the messages and the sheets it writes. Open loads and initialises the
 * form and selects Amount in both total lists, since profiling fails without a column to total.
 * Last gives the most recent message so each check sees the result of the command just run. The
 * tests cover band checks, auto-fill and fixed-interval prompts, samples, script lines, saved
 * sheets with charts and comments, grouped strata and clearing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "AnalysisFixture.h"
#include "addin/ScriptBuffer.h"
#include "analysis/clsStratify.h"
#include "analysis/frmStratify.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

class StratifyDialogTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // Amounts 5, 150, 20, 999, 300, 45, 610 and 75 sum to 2204; the worked counts below rest on
    // these values.
    Fill({{"Id", "Amount"}, {1, 5}, {2, 150}, {3, 20}, {4, 999}, {5, 300}, {6, 45}, {7, 610}, {8, 75}});
  }
  void TearDown() override {
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  std::shared_ptr<frmStratify> Open() {
    auto form = std::make_shared<frmStratify>();
    form->Load();
    // A failed Initialize is recorded, but the form is still returned so the test carries on.
    EXPECT_TRUE(form->Initialize());
    form->Get("lstTotals").SetText("Amount");
    form->Get("lstTotals1").SetText("Amount");
    return form;
  }
  // Gives an empty string when nothing was shown, so checks never read from an empty message list.
  std::string Last() const { return ui.Messages().empty() ? std::string() : ui.Messages().back().text; }
};

TEST_F(StratifyDialogTest, BandsAreCheckedBeforeStratifying) {
  auto form = Open();
  form->Run("cmdProfile");
  EXPECT_EQ(Last(), "You have not entered any bands");
  const struct { const char *bands, *message; } cases[] = {
      {"0;100;100", "For strata #2, the lower limit must be less than the upper limit"},
      {"0;x", "A band limit is not a number or a date: x"},
  };
  for (const auto& c : cases) {
    form->Get("txtBands").SetText(c.bands);
    form->Run("cmdProfile");
    EXPECT_EQ(Last(), c.message);
    EXPECT_FALSE(form->Stratified());
  }
  // With the text box empty, cmdProfile reads the bands from the grid, where column 0 is the band
  // number, column 1 the lower limit and column 2 the upper limit.
  form->Get("txtBands").SetText("");
  Control& grid = form->Get("Grid");
  grid.SetTextMatrix(2, 0, "1");
  grid.SetTextMatrix(2, 1, "0");
  grid.SetTextMatrix(2, 2, "100");
  grid.SetTextMatrix(3, 0, "2");
  // The lower limit of 150 does not meet the previous band's upper limit of 100, so the bands
  // leave a gap.
  grid.SetTextMatrix(3, 1, "150");  // not the previous upper limit
  grid.SetTextMatrix(3, 2, "1000");
  form->Run("cmdProfile");
  EXPECT_EQ(Last(), "For strata #2, the lower limit must be = to the upper limit of the previous strata");
  grid.SetTextMatrix(3, 1, "100");
  // Clearing the total selection makes profiling stop with its own message.
  form->Get("lstTotals1").SetListIndex(-1);
  form->Run("cmdProfile");
  EXPECT_EQ(Last(), "You have not selected a column to total");
  form->Get("lstTotals1").SetText("Amount");
  form->Run("cmdProfile");
  ASSERT_TRUE(form->Stratified());
  // Row 1 below, rows 2-3 the bands, 4 above, 5 totals.
  EXPECT_EQ(grid.TextMatrix(2, 3), "4");  // 5, 20, 45 and 75 are below 100
  EXPECT_EQ(grid.TextMatrix(4, 3), "0");
  EXPECT_EQ(grid.TextMatrix(5, 0), "Totals");
  EXPECT_EQ(grid.TextMatrix(5, 3), "8");
}

TEST_F(StratifyDialogTest, AutoFillTakesTwoToSixtyFourBands) {
  auto form = Open();
  // Too many (65), too few (1) and non-numeric input all get the same message, and the grid is not
  // filled.
  for (const char* answer : {"65", "1", "abc"}) {
    ui.QueueInput(std::string(answer));
    form->Run("cmdAutoFill");
    EXPECT_EQ(Last(), "You must enter a number between 2 and 64") << answer;
  }
  ui.QueueInput(std::string("64"));
  form->Run("cmdAutoFill");
  // 64 bands fill grid rows 2 to 65, so the line for values above the bands moves to row 66.
  EXPECT_EQ(form->Get("Grid").TextMatrix(65, 0), "64");
  EXPECT_EQ(form->Get("Grid").TextMatrix(66, 0), "> exceptions");
  ui.QueueInput(std::string("1"));
  // cmdFixedBands takes a band interval; 1 is refused. An interval of 10 over these amounts gives
  // more than 64 bands, so only the first 64 are kept.
  form->Run("cmdFixedBands");
  EXPECT_EQ(Last(), "You must enter > 1");
  ui.QueueInput(std::string("10"));
  form->Run("cmdFixedBands");
  EXPECT_EQ(Last(), "Warning: The band interval specified resulted in more than 64 bands. Only the first 64 will be used.");
}

TEST_F(StratifyDialogTest, SampleSavesAndRecordsTheGrid) {
  auto form = Open();
  // Three bands plus the rows below and above make five strata, and each takes one size. [0,100)
  // holds 4 rows and 4 are asked; [100,500) holds 150 and 300 and 1 is asked; [500,1000) holds 610
  // and 999 and 2 are asked. That is 7 rows plus a header, giving the 8 rows checked below.
  form->Get("txtBands").SetText("0;100;500;1000");
  form->Get("txtSampleSizes").SetText("0;4;1;2;0");  // the whole first and third bands
  form->Get("txtSeed").SetText("9");
  form->Run("cmdSample");
  ASSERT_TRUE(form->Stratified());
  host::WorksheetPtr sample = book->FindWorksheet("Stratified Sample Sales");
  ASSERT_TRUE(sample) << ::testing::PrintToString(ui.MessageTexts());
  const Block s = sample->GetValues(sample->UsedArea());
  ASSERT_EQ(s.Rows(), 8);
  // The Strata column follows the two source columns.
  EXPECT_EQ(s(1, 3), Variant("Strata"));
  std::vector<double> firstBand;
  for (std::int32_t r = 2; r <= s.Rows(); ++r) {
    if (s(r, 3) == Variant(1.0)) firstBand.push_back(s(r, 1).Number());
  }
  // The Ids of the four amounts under 100 are 1, 3, 6 and 8.
  EXPECT_EQ(firstBand, (std::vector<double>{1, 3, 6, 8}));
  // Asking 3 from [500,1000), which holds only 610 and 999, must be refused.
  form->Get("txtSampleSizes").SetText("0;4;1;3;0");
  // Sales is made active again so the next sample is drawn from it.
  sheet->Activate();
  form->Run("cmdSample");
  EXPECT_EQ(Last(), "For strata # 3, the sample size may not exceed the population count.");

  ScriptBuffer buffer;
  buffer.Start();
  form->EmitControlLines(buffer);
  const std::vector<std::string> lines = buffer.CompletedLines();
  // Gives the line's index, or lines.size() if it is absent, so ASSERT_LT below checks that the
  // header is there.
  const auto at = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  const auto bands = at("' ----- Tallyframe: Set band intervals");
  ASSERT_LT(bands, static_cast<std::ptrdiff_t>(lines.size()));
  EXPECT_EQ(at("Frm.Grid.TextMatrix(2, 1) = \"0\""), bands + 1);
  // The three bands' lower and upper limits take six lines after the header, so row 4's upper
  // limit is the sixth.
  EXPECT_EQ(at("Frm.Grid.TextMatrix(4, 2) = \"1000\""), bands + 6);
  const auto sizes = at("' ----- Tallyframe: Set sample size values");
  EXPECT_EQ(sizes, bands + 7);
  // Sample sizes are written for grid rows 1 to 5 in order, so row 2's size is the second line
  // after the header and row 5's the fifth.
  EXPECT_EQ(at("Frm.Grid.TextMatrix(2, 7) = \"4\""), sizes + 2);
  EXPECT_EQ(at("Frm.Grid.TextMatrix(5, 7) = \"0\""), sizes + 5);

  // chkStratOriginal also writes each row's stratum into the source sheet, which is checked in
  // column C at the end.
  form->Get("chkStratOriginal").SetValue(Variant(1));
  form->Get("chkChart").SetValue(Variant(1));
  form->Run("cmdSave");
  host::WorksheetPtr saved = book->FindWorksheet("Stratified Sales");
  ASSERT_TRUE(saved);
  // Header in row 1 and five strata in rows 2 to 6 put the totals in row 7: 8 rows and 2204 in
  // total.
  EXPECT_EQ(saved->Range("A7").Value(), Variant("Totals"));
  EXPECT_EQ(saved->Range("C7").Value(), Variant(8.0));
  EXPECT_EQ(saved->Range("E7").Value(), Variant(2204.0));
  EXPECT_EQ(ReadCellComment(saved->Range("A1")).substr(0, 27), "Tallyframe Stratification\nF");
  const std::vector<host::ChartSpec> charts = saved->Charts();
  ASSERT_EQ(charts.size(), 1u);  // five strata: within the 16 a chart is offered for
  EXPECT_EQ(charts[0].title, "Stratification Of Amount");
  // The chart plots the strata's counts in C2:C6 by default.
  EXPECT_EQ(charts[0].series.at(0).values, (host::Area{2, 3, 6, 3}));
  EXPECT_EQ(sheet->Range("C1").Value(), Variant("Stratum"));
  // Row 5 holds Id 4, whose amount 999 falls in the third band, [500,1000).
  EXPECT_EQ(sheet->Range("C5").Value(), Variant(3.0));  // 999
  form->Run("cmdClose");
  EXPECT_FALSE(form->IsLoaded());
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(StratifyDialogTest, EachGroupGetsItsOwnBlockOfStrata) {
  // This replaces the fixture's data with a sheet that adds a Region column to group by.
  Fill({{"Id", "Amount", "Region"}, {1, 5, "West"}, {2, 150, "East"}, {3, 20, "West"}, {4, 999, "East"},
        {5, 300, "West"}, {6, 45, "East"}, {7, 610, "West"}, {8, 75, "West"}});
  auto form = Open();
  form->Get("txtBands").SetText("0;100;1000");
  form->Get("chkGroup").SetValue(Variant(1));
  form->Get("cmbPSortCol").SetText("Region");
  form->Run("cmdSave");
  host::WorksheetPtr saved = book->FindWorksheet("Stratified Sales");
  ASSERT_TRUE(saved) << ::testing::PrintToString(ui.MessageTexts());
  const Block t = saved->GetValues(saved->UsedArea());
  // East first: 45 below 100, 150 and 999 in [100, 1000); then West: 5, 20, 75 and 300, 610.
  EXPECT_EQ(t(1, 1), Variant("Region = East"));
  EXPECT_EQ(t(4, 3), Variant(1.0));
  EXPECT_EQ(t(5, 3), Variant(2.0));
  EXPECT_EQ(t(7, 1), Variant("Totals"));
  EXPECT_EQ(t(7, 5), Variant(1194.0));
  EXPECT_EQ(t(9, 1), Variant("Region = West"));
  EXPECT_EQ(t(12, 3), Variant(3.0));
  EXPECT_EQ(t(15, 3), Variant(5.0));
  const std::string comment = ReadCellComment(saved->Range("A1"));
  // The saved comment records which column the strata were grouped by.
  EXPECT_NE(comment.find("\nGroupColumns 1\nGroupColumn Region\n"), std::string::npos) << comment;
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(StratifyDialogTest, NoChartBeyondSixteenStrata) {
  auto form = Open();
  // 15 bands plus the rows below and above make 17 strata, one more than a chart allows.
  ui.QueueInput(std::string("15"));  // 17 strata with below and above
  form->Run("cmdAutoFill");
  form->Get("chkChart").SetValue(Variant(1));
  form->Run("cmdSave");
  EXPECT_EQ(Last(), "Charts are only available where the number of stratum is 16 or less.");
  host::WorksheetPtr saved = book->FindWorksheet("Stratified Sales");
  ASSERT_TRUE(saved);  // the strata are saved all the same
  EXPECT_TRUE(saved->Charts().empty());
  // Header in row 1, below in row 2, bands in rows 3 to 17 and above in row 18 put the totals in
  // row 19.
  EXPECT_EQ(saved->Range("A19").Value(), Variant("Totals"));  // header, below, 15 bands, above
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(StratifyDialogTest, GroupedSampleDrawsEachBandWithinEachGroup) {
  Fill({{"Id", "Amount", "Region"}, {1, 5, "West"}, {2, 150, "East"}, {3, 20, "West"}, {4, 999, "East"},
        {5, 300, "West"}, {6, 45, "East"}, {7, 610, "West"}, {8, 75, "West"}});
  auto form = Open();
  form->Get("txtBands").SetText("0;100;1000");
  // The sizes apply within each group: 2 from [0,100), 1 from [100,1000), none below or above.
  form->Get("txtSampleSizes").SetText("0;2;1;0");
  form->Get("chkGroup").SetValue(Variant(1));
  form->Get("cmbPSortCol").SetText("Region");
  // Each draw deletes its sample sheet and makes Sales active again, so the next draw writes a
  // sheet under the same name.
  const auto draw = [&] {
    form->Run("cmdSample");
    host::WorksheetPtr sample = book->FindWorksheet("Stratified Sample Sales");
    EXPECT_TRUE(sample) << ::testing::PrintToString(ui.MessageTexts());
    if (!sample) return Block();
    const Block s = sample->GetValues(sample->UsedArea());
    sample->Delete();
    sheet->Activate();
    return s;
  };
  const Block s = draw();
  // East has one row in [0, 100) (45, all of it though 2 are asked) and one of its two in
  // [100, 1000); West two of its three under 100 and one of its two above.
  ASSERT_EQ(s.Rows(), 6);
  EXPECT_EQ(s(1, 4), Variant("Strata"));
  std::map<std::pair<std::string, double>, int> counts;
  // Counts the drawn rows by region (column 3) and stratum (column 4).
  for (std::int32_t r = 2; r <= s.Rows(); ++r) ++counts[{s(r, 3).Text(), s(r, 4).Number()}];
  const std::map<std::pair<std::string, double>, int> expected = {
      {{"East", 1}, 1}, {{"East", 2}, 1}, {{"West", 1}, 2}, {{"West", 2}, 1}};
  EXPECT_EQ(counts, expected);
  // East first, each group's rows in sheet order.
  EXPECT_EQ(s(2, 3), Variant("East"));
  EXPECT_EQ(s(3, 3), Variant("East"));
  EXPECT_EQ(s(4, 3), Variant("West"));
  EXPECT_LT(s(2, 1).Number(), s(3, 1).Number());
  EXPECT_LT(s(4, 1).Number(), s(5, 1).Number());
  EXPECT_LT(s(5, 1).Number(), s(6, 1).Number());
  // The same seed draws the same rows; without grouping the sizes apply to the whole sheet.
  const Block again = draw();
  ASSERT_EQ(again.Rows(), s.Rows());
  for (std::int32_t r = 2; r <= s.Rows(); ++r) EXPECT_EQ(again(r, 1), s(r, 1));
  form->Get("chkGroup").SetValue(Variant(0));
  // Ungrouped, the sheet gives 2 of its 4 rows under 100 and 1 from [100,1000): 3 rows plus the
  // header.
  EXPECT_EQ(draw().Rows(), 4);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(StratifyDialogTest, ClearKeepsTheBandsAndTheChartShowsTheChosenValues) {
  auto form = Open();
  form->Get("txtBands").SetText("0;100;500;1000");
  form->Get("txtSampleSizes").SetText("0;1;1;1;0");
  form->Run("cmdProfile");
  ASSERT_TRUE(form->Stratified());
  Control& grid = form->Get("Grid");
  EXPECT_EQ(grid.TextMatrix(2, 3), "4");
  // Clearing removes the computed figures but keeps the limits and sizes in the grid.
  form->Run("cmdClear");
  EXPECT_FALSE(form->Stratified());
  EXPECT_EQ(grid.TextMatrix(2, 3), "");  // the figures go
  // Row 5 holds the line for values above the bands again.
  EXPECT_EQ(grid.TextMatrix(5, 0), "> exceptions");
  EXPECT_EQ(grid.TextMatrix(6, 0), "");  // the totals line goes with them
  EXPECT_EQ(grid.TextMatrix(2, 2), "100");  // the bands and sample sizes stay
  EXPECT_EQ(grid.TextMatrix(2, frmStratify::kSampleSizeCol), "1");
  form->Run("cmdProfile");
  ASSERT_TRUE(form->Stratified());
  // Changing the band text makes the earlier figures stale, so the form no longer counts as
  // stratified.
  form->Get("txtBands").SetText("0;1000");  // new limits: the old figures are stale
  EXPECT_FALSE(form->Stratified());

  // The bands are restored before saving.
  form->Get("txtBands").SetText("0;100;500;1000");
  form->Get("chkChart").SetValue(Variant(1));
  form->Get("cmbChartValues").SetText("Total");
  form->Get("cmbChartType").SetText("Line");
  form->Run("cmdSave");
  host::WorksheetPtr saved = book->FindWorksheet("Stratified Sales");
  ASSERT_TRUE(saved) << ::testing::PrintToString(ui.MessageTexts());
  const std::vector<host::ChartSpec> charts = saved->Charts();
  ASSERT_EQ(charts.size(), 1u);
  // "Line" is saved as a line chart with markers.
  EXPECT_EQ(charts[0].type, host::ChartType::LineMarkers);
  EXPECT_EQ(charts[0].valueTitle, "StratumTotal.Amount");
  // The chart plots column E, the strata's totals, because "Total" was chosen in place of the
  // count.
  EXPECT_EQ(charts[0].series.at(0).values, (host::Area{2, 5, 6, 5}));  // the strata's totals
  EXPECT_EQ(saved->Range("E3").Value(), Variant(145.0));  // 5 + 20 + 45 + 75
}

}  // namespace
}  // namespace tf::test

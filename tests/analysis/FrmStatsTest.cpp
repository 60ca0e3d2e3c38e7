/*
 * Drives the statistics dialog, frmStats, the way a user would and checks what it writes. Each
 * test opens the form on the Sales sheet, ticks columns in lstColumns, sets check boxes and text,
 * then runs cmdDone. A refused run leaves the form loaded and records a message in ui. A finished
 * run unloads the form. The results are read back from the output sheet, from new score and tag
 * columns on the source, from cell comments, from the status history and from the per-user
 * settings the run saves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisFixture.h"
#include "addin/modPerUser.h"
#include "analysis/clsStats.h"
#include "analysis/frmStats.h"
#include "analysis/frmStatsSelect.h"
#include "table/CellComment.h"
#include "table/TableSettings.h"

namespace tf::test {
namespace {

class StatsCommandTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // Amount holds 10, 20, 30, -5 and 100, which sum to 155 with mean 31 and median 20. Net holds
    // 8, 18, 25, -4 and 90, which sum to 137 with one negative. Region is text and When holds
    // dates.
    Fill({{"Region", "Amount", "Net", "When"},
          {"East", 10, 8, Variant::Date(45000)},
          {"West", 20, 18, Variant::Date(45001)},
          {"East", 30, 25, Variant::Date(45002)},
          {"North", -5, -4, Variant::Date(45003)},
          {"West", 100, 90, Variant::Date(45004)}});
  }
  void TearDown() override {
    // Unloads any form a test left open, such as a chooser, so that no form carries over into the
    // next test.
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  // Opens the dialog as the dispatcher does.
  std::shared_ptr<frmStats> Open() {
    auto form = std::make_shared<frmStats>();
    form->Load();
    // If Initialize fails, the form is unloaded and null is returned, so each test must check the
    // pointer before it uses the form.
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    return form;
  }
  static void Tick(Form& form, const char* list, const std::vector<std::string>& items) {
    Control& c = form.Get(list);
    // Each name is looked up by its index in the list and ticked. The helper only adds to the
    // selection and never clears earlier ticks.
    for (const std::string& item : items) c.SetSelected(c.FindItem(item), true);
  }
  // The default name is the sheet the command makes for the source sheet Sales.
  host::WorksheetPtr Output(const char* name = "Stats Sales") const { return book->FindWorksheet(name); }
};

TEST_F(StatsCommandTest, OpensWithTheNumericColumnsAndTheRememberedOptions) {
  // The setting is saved before the form opens, so that Initialize loads it into txtOutliers.
  modPerUser::SaveUserSetting("Stats", "Outliers", "2.5");
  auto form = Open();
  ASSERT_TRUE(form);
  const Control& list = form->Get("lstColumns");
  // Only the two numeric columns are listed. Region holds text and When holds dates, so neither
  // appears.
  ASSERT_EQ(list.ListCount(), 2);
  EXPECT_EQ(list.List(0), "Amount");
  EXPECT_EQ(list.List(1), "Net");
  EXPECT_EQ(list.Style(), kListStyleCheckBox);
  EXPECT_TRUE(form->Get("chkColumnwise").Checked());  // default 1
  EXPECT_EQ(form->Get("txtOutliers").Text(), "2.5");
  EXPECT_FALSE(form->Get("chkOutliers").Checked());

  host::WorksheetPtr words = book->AddWorksheet();
  words->Range("A1:B2").SetValues([] {
    Block b(2, 2);
    b(1, 1) = "Name";
    b(1, 2) = "City";
    b(2, 1) = "Ann";
    b(2, 2) = "Oslo";
    return b;
  }());
  // Clears the recorded messages so that only the refusal below is compared.
  ui.ClearRecord();
  // The added sheet holds only text, so Initialize fails and Open gives null.
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"There are no numeric columns in the current worksheet."}));
}

TEST_F(StatsCommandTest, RefusalsKeepTheDialogOpen) {
  auto form = Open();
  ASSERT_TRUE(form);
  // Nothing is ticked yet, which gives the first refusal.
  form->Run("cmdDone");
  EXPECT_TRUE(form->IsLoaded());
  Tick(*form, "lstColumns", {"Amount"});
  form->Get("chkOutliers").SetValue(Variant(1));
  // The text is not a number, which gives the second refusal.
  form->Get("txtOutliers").SetText("many");
  form->Run("cmdDone");
  EXPECT_TRUE(form->IsLoaded());
  // A second sheet is added so that the source can be deleted. The count of 1 checked below is
  // that added sheet alone.
  book->AddWorksheet();  // the last sheet cannot be deleted
  sheet->Delete();
  form->Run("cmdDone");
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(),
            (std::vector<std::string>{
                "You have not selected any columns to analyze.",
                "The number of standard deviations for outliers must be a number of 0 or more: \"many\"",
                "A required worksheet has been closed"}));
  EXPECT_EQ(book->WorksheetCount(), 1);  // no output sheet was made
}

TEST_F(StatsCommandTest, OneRowPerColumnWithEveryStatistic) {
  auto form = Open();
  ASSERT_TRUE(form);
  Tick(*form, "lstColumns", {"Amount", "Net"});
  form->Get("chkColumnwise").SetValue(Variant(0));
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_TRUE(ui.MessageTexts().empty());

  const host::WorksheetPtr out = Output();
  ASSERT_TRUE(out);
  // With chkColumnwise off, the output has a header row plus one row per ticked column. Its
  // columns are ColumnName plus one per statistic.
  EXPECT_EQ(out->UsedArea(), (host::Area{1, 1, 3, 28}));
  const Block v = out->GetValues(out->UsedArea());
  const std::vector<std::string> names = clsStats::Names();
  EXPECT_EQ(v(1, 1), Variant("ColumnName"));
  for (int i = 0; i < kStatCount; ++i) EXPECT_EQ(v(1, i + 2), Variant(names[static_cast<std::size_t>(i)]));
  EXPECT_EQ(v(2, 1), Variant("Amount"));
  // For Amount, the sum is 155 and the mean is 155 / 5 = 31.
  EXPECT_EQ(v(2, 1 + kStatNetValue), Variant(155));
  EXPECT_EQ(v(2, 1 + kStatMeanValue), Variant(31));
  EXPECT_EQ(v(2, 1 + kStatMedianValue), Variant(20));
  // No Amount value repeats, so the mode cell is left empty.
  EXPECT_TRUE(v(2, 1 + kStatModeValue).IsEmpty());
  // The deviations from 31 are -21, -11, -1, -36 and 69. Their squares are 441, 121, 1, 1296 and
  // 4761, which sum to 6620, and 6620 / 5 = 1324.
  EXPECT_DOUBLE_EQ(v(2, 1 + kStatPopVariance).Number(), 1324);
  EXPECT_EQ(v(2, 1 + kStatTotalItems), Variant(5));
  EXPECT_EQ(v(3, 1), Variant("Net"));
  EXPECT_EQ(v(3, 1 + kStatNegativeItems), Variant(1));
  EXPECT_EQ(out->Range("B3").NumberFormat(), "#,##0.00");
  EXPECT_EQ(out->Range("Z3").NumberFormat(), "#,##0");  // TotalItems: a count, shown without decimals
  EXPECT_EQ(out->Range("AB3").NumberFormat(), "#,##0");
  EXPECT_EQ(ReadCellComment(out->Range("A1")), "Tallyframe Stats\nFrom " + book->Name() + "!Sales\n# Rows: 5");

  const auto& status = ui.StatusHistory();
  // There is one opening status, then one step per column: 1 of 2 columns is 50 percent and 2 of 2
  // is 100.
  ASSERT_GE(status.size(), 3u);
  EXPECT_EQ(status[0].message1, "Stats For Sales");
  EXPECT_EQ(status[1].message2, "Analyzing Amount");
  EXPECT_EQ(status[1].percent, 50);
  EXPECT_EQ(status[2].message2, "Analyzing Net");
  EXPECT_EQ(status[2].percent, 100);
  EXPECT_FALSE(ui.StatusOpen());
  // A finished run saves its options. Outliers is saved from txtOutliers even though chkOutliers
  // was left off.
  EXPECT_EQ(modPerUser::GetUserSetting("Stats", "bColumnwise", ""), "0");
  EXPECT_EQ(modPerUser::GetUserSetting("Stats", "Outliers", ""), "1");
}

// A column whose variance is out of range: the output holds the #NUM! error there, and no
// number on the sheet is infinite or undefined.
TEST_F(StatsCommandTest, StatisticsOutOfRangeAreWrittenAsNum) {
  // Overwrites B2:B6 with plus and minus 1e200 in turn and then an empty cell, which replaces the
  // row that held 100.
  Fill({{1e200}, {-1e200}, {1e200}, {-1e200}, {Variant()}}, "B2");
  auto form = Open();
  ASSERT_TRUE(form);
  Tick(*form, "lstColumns", {"Amount"});
  form->Get("chkColumnwise").SetValue(Variant(0));
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  const host::WorksheetPtr out = Output();
  ASSERT_TRUE(out);
  const Block v = out->GetValues(out->UsedArea());
  // The squares of four values of 1e200 sum to 4e400, which is beyond the largest double. Both
  // variances are therefore written as #NUM!.
  EXPECT_EQ(v(2, 1 + kStatPopVariance), Variant::Error(ErrorCode::Num));
  EXPECT_EQ(v(2, 1 + kStatSampleVariance), Variant::Error(ErrorCode::Num));
  // The expected value is sqrt(4e400 / 5), about 8.94e199. A tolerance of 1e188 allows a relative
  // error of about 1e-12.
  EXPECT_NEAR(v(2, 1 + kStatPopStdDev).Number(), std::sqrt(0.8) * 1e200, 1e188);  // four of five rows at ±1e200
  // No cell on the output may hold an infinity or a NaN.
  for (const Variant& cell : v.Cells()) EXPECT_FALSE(cell.IsNumber() && !std::isfinite(cell.Number()));
}

// Two headers that differ only in case are two columns: the ticked one is analysed.
TEST_F(StatsCommandTest, TheTickedColumnIsAnalysedWhenHeadersDifferOnlyInCase) {
  // Renames the Net header to "amount", so the list holds both "Amount" and "amount".
  Fill({{"amount"}}, "C1");
  auto form = Open();
  ASSERT_TRUE(form);
  Tick(*form, "lstColumns", {"amount"});
  form->Get("chkColumnwise").SetValue(Variant(0));
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  const Block v = Output()->GetValues(Output()->UsedArea());
  ASSERT_EQ(v.Rows(), 2);
  EXPECT_EQ(v(2, 1), Variant("amount"));
  EXPECT_EQ(v(2, 1 + kStatNetValue), Variant(137));  // the Net figures, not Amount's 155
}

// The chooser stores the statistics; the columnwise layout turns the written block.
TEST_F(StatsCommandTest, ChosenStatisticsColumnwise) {
  auto form = Open();
  ASSERT_TRUE(form);
  // Opens the statistics chooser. StatsSelect gives access to that child form.
  form->Run("cmdStatsFields");
  std::shared_ptr<frmStatsSelect> chooser = form->StatsSelect();
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->Get("lstStats").SelectedCount(), kStatCount);  // nothing stored: all
  // With every statistic cleared, cmdDone refuses and the chooser stays loaded.
  chooser->Run("cmdPCheckNone");
  chooser->Run("cmdDone");
  EXPECT_TRUE(chooser->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"You have not selected anything"}));
  Tick(*chooser, "lstStats", {"Mean Value", "MaximumValue", "TotalItems"});
  chooser->Run("cmdDone");
  EXPECT_FALSE(chooser->IsLoaded());
  EXPECT_TRUE(form->IsLoaded());
  // The saved selection is compared against the exact stored string.
  EXPECT_EQ(modPerUser::GetUserSetting("Stats", "SelectedStats", ""),
            "0000_" + std::string(15, '0') + "_000_00");

  Tick(*form, "lstColumns", {"Amount", "Net"});
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  const host::WorksheetPtr out = Output();
  ASSERT_TRUE(out);
  // chkColumnwise keeps its checked default, so each statistic becomes a row and each analysed
  // column a column. That gives 4 rows by 3 columns.
  EXPECT_EQ(out->UsedArea(), (host::Area{1, 1, 4, 3}));  // 3 rows x 4 columns turned
  const Block v = out->GetValues(host::Area{1, 1, 4, 4});
  EXPECT_EQ(v(1, 1), Variant("ColumnName"));
  EXPECT_EQ(v(1, 2), Variant("Amount"));
  EXPECT_EQ(v(1, 3), Variant("Net"));
  EXPECT_EQ(v(2, 1), Variant("Mean Value"));
  EXPECT_EQ(v(3, 1), Variant("MaximumValue"));
  EXPECT_EQ(v(4, 1), Variant("TotalItems"));
  // Amount's mean is 31, Net's maximum is 90, and each column has five items.
  EXPECT_EQ(v(2, 2), Variant(31));
  EXPECT_EQ(v(3, 3), Variant(90));
  EXPECT_EQ(v(4, 3), Variant(5));
  EXPECT_TRUE(v(1, 4).IsEmpty());  // the cells the turned block left are cleared
}

TEST_F(StatsCommandTest, OutliersTaggedAndScored) {
  auto form = Open();
  ASSERT_TRUE(form);
  Tick(*form, "lstColumns", {"Amount"});
  form->Get("chkOutliers").SetValue(Variant(1));
  form->Get("chkAddOutliers").SetValue(Variant(1));
  // Sets the limit to one standard deviation.
  form->Get("txtOutliers").SetText("1");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());

  // Mean 31, population standard deviation sqrt(1324): only 100 lies more than one away.
  const double sd = std::sqrt(1324.0);
  // The score column E and the tag column F are added after the four source columns.
  EXPECT_EQ(sheet->UsedArea(), (host::Area{1, 1, 6, 6}));
  EXPECT_EQ(At(sheet, "E1"), Variant("Amount_Outlier"));
  EXPECT_EQ(At(sheet, "F1"), Variant(TagColumnName()));  // the tag column stays last
  const Block scores = sheet->GetValues(host::Area{2, 5, 6, 5});
  const double amounts[] = {10, 20, 30, -5, 100};
  // Each score is (x - 31) / 36.39. For -5 this is -36 / 36.39, about -0.99, just inside the
  // limit. For 100 it is 69 / 36.39, about 1.90, so 100 is the only outlier.
  for (int r = 0; r < 5; ++r) EXPECT_DOUBLE_EQ(scores(r + 1, 1).Number(), (amounts[r] - 31) / sd) << r;
  EXPECT_EQ(sheet->Range("E2").NumberFormat(), "#,##0.00");
  const std::string comment = ReadCellComment(sheet->Range("E1"));
  // 36.39 is sqrt(1324) rounded to two places.
  EXPECT_EQ(comment, "Tallyframe Outlier for Amount\nMean: 31.00\nStandard Deviation: 36.39\n"
                     "Formula: (AmountColumn - Mean) / StandardDeviation");
  const Block tags = sheet->GetValues(host::Area{2, 6, 6, 6});
  // Only the fifth data row, which holds 100, carries the tag.
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(tags(r, 1) == Variant(TagMark()), r == 5) << r;
  EXPECT_EQ(modPerUser::GetUserSetting("Stats", "bOutliers", ""), "1");
  EXPECT_EQ(modPerUser::GetUserSetting("Stats", "bAddOutliers", ""), "1");
}

// No spread: every score is a division by zero, shown as the error value the same formula
// gives on a sheet.
TEST_F(StatsCommandTest, OutliersOfAColumnWithoutSpread) {
  // Puts a column named Flat in E, with zeros and one text cell. Column F stays free for its
  // scores.
  Fill({{"Flat"}, {0}, {0}, {"n/a"}, {0}, {0}}, "E1");
  auto form = Open();
  ASSERT_TRUE(form);
  Tick(*form, "lstColumns", {"Flat"});
  // chkAddOutliers alone adds the score column. The outlier test itself stays off.
  form->Get("chkAddOutliers").SetValue(Variant(1));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  EXPECT_EQ(At(sheet, "F1"), Variant("Flat_Outlier"));
  // The mean is 0 and the spread is 0, so each score is 0 / 0 and is written as #DIV/0!.
  EXPECT_EQ(At(sheet, "F2"), Variant::Error(ErrorCode::Div0));
  EXPECT_EQ(At(sheet, "F6"), Variant::Error(ErrorCode::Div0));
  EXPECT_TRUE(At(sheet, "F4").IsEmpty());  // not numeric: skipped
}

TEST_F(StatsCommandTest, CancelKeepsTheColumnsDone) {
  auto form = Open();
  ASSERT_TRUE(form);
  Tick(*form, "lstColumns", {"Amount", "Net"});
  form->Get("chkColumnwise").SetValue(Variant(0));
  ui.CancelAfterPolls(2);  // asked before the second column
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  const host::WorksheetPtr out = Output();
  ASSERT_TRUE(out);
  // Only the header row and the Amount row were written before the cancel.
  EXPECT_EQ(out->UsedArea().row2, 2);
  EXPECT_EQ(At(out, "A2"), Variant("Amount"));
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Cancelled: the output holds the columns analyzed before the cancel."}));
}

TEST_F(StatsCommandTest, AppendsBelowAChosenSheet) {
  host::WorksheetPtr report = book->AddWorksheet(nullptr, sheet);
  report->SetName("Report");
  report->Range("A1:B3").SetValues([] {
    Block b(3, 2);
    b(1, 1) = "Kept";
    b(2, 1) = Variant::Date(45000);
    b(3, 2) = 7;
    return b;
  }());
  // The format and comment set here must survive the append below.
  report->Range("A2").SetNumberFormat("yyyy-mm-dd");
  report->Range("A1").AddComment("Earlier notes");
  sheet->Activate();

  auto form = Open();
  ASSERT_TRUE(form);
  Tick(*form, "lstColumns", {"Net"});
  form->Get("chkColumnwise").SetValue(Variant(0));
  form->Get("chkAppendOutputToSheet").SetValue(Variant(1));
  form->Run("cmdDone");  // no sheet picked: cancelled, the dialog stays
  EXPECT_TRUE(form->IsLoaded());
  // Picking no sheet counts as a cancel, so no message is shown.
  EXPECT_TRUE(ui.MessageTexts().empty());

  ui.QueueSheet(SheetChoice::Existing(book->Name(), "Report"));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  EXPECT_EQ(book->WorksheetCount(), 2);
  // Report's data ends on row 3, so the result starts on row 5 and row 4 is left blank.
  EXPECT_EQ(At(report, "A5"), Variant("ColumnName"));
  EXPECT_EQ(At(report, "A6"), Variant("Net"));
  EXPECT_EQ(report->Range("B6").Value(), Variant(137));
  EXPECT_EQ(report->Range("A2").NumberFormat(), "yyyy-mm-dd");  // the rows above keep their look
  // The earlier comment text stays at the start, and the run's description is added after it.
  EXPECT_EQ(ReadCellComment(report->Range("A1")).rfind("Earlier notes", 0), 0u);
  EXPECT_NE(ReadCellComment(report->Range("A1")).find("Tallyframe Stats"), std::string::npos);
}

}  // namespace
}  // namespace tf::test

/*
 * Drives the summarize dialog, frmSummarize, and its two choosers through their controls, then
 * checks the summary and pivot sheets it writes. The choosers pick group columns and statistics.
 * Refusals keep the form loaded and record one message each. A finished run unloads the form,
 * saves its options under Settings so the next Open restores them, and writes a result. Tests read
 * that result back, follow a group row to its source rows through ResultDrillDown, and check the
 * grouped date column that a pivot adds to the source.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "addin/modPerUser.h"
#include "analysis/ResultDrillDown.h"
#include "analysis/frmSelectGroupColumns.h"
#include "analysis/frmStatsSelect.h"
#include "analysis/frmSummarize.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

class SummarizeCommandTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // East has Acme at 10 and 5 and Bolt at 30. West has Acme at 20 and Bolt at 1. The dates fall
    // in quarters 1, 2, 2, 4 and 1.
    Fill({{"Region", "Vendor", "Amount", "When"},
          {"East", "Acme", 10, Variant::Date(DateSerial(2023, 1, 15))},
          {"West", "Acme", 20, Variant::Date(DateSerial(2023, 4, 2))},
          {"East", "Bolt", 30, Variant::Date(DateSerial(2023, 5, 30))},
          {"East", "Acme", 5, Variant::Date(DateSerial(2023, 11, 1))},
          {"West", "Bolt", 1, Variant::Date(DateSerial(2023, 2, 28))}});
    // Amount is given a number format that the results are expected to copy.
    sheet->Range("C2:C6").SetNumberFormat("#,##0.00");
  }
  void TearDown() override {
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  std::shared_ptr<frmSummarize> Open() {
    auto form = std::make_shared<frmSummarize>();
    form->Load();
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    return form;
  }
  static void Tick(Form& form, const char* list, const std::vector<std::string>& items) {
    Control& c = form.Get(list);
    for (const std::string& item : items) c.SetSelected(c.FindItem(item), true);
  }
};

TEST_F(SummarizeCommandTest, RefusalsNameTheProblemAndKeepTheDialogOpen) {
  auto form = Open();
  ASSERT_TRUE(form);
  // Checks the crosstab function count and two list positions. Index 1 of cmbDateFuncs is the
  // index the pivot test later finds saved.
  EXPECT_EQ(form->Get("cmbCrosstab").ListCount(), 11);
  EXPECT_EQ(form->Get("cmbDateFuncs").List(1), "Financial Quarter");
  EXPECT_EQ(form->Get("cmbPivot").List(0), "None");
  struct Step {
    std::vector<std::pair<std::string, std::string>> set;
    std::string says;
  };
  // The steps run in order on one form, and their settings accumulate. Each step clears the
  // previous refusal and reaches the next check.
  const Step steps[] = {
      {{}, "You must select at least one group column."},
      {{{"cmbSSortCol", "Vendor"}}, "You have not selected a primary group column."},
      {{{"cmbPSortCol", "Vendor"}}, "You must choose a different column for each group level."},
      {{{"cmbSSortCol", "None"}, {"cmbTSortCol", "Region"}}, "You must select a contiguous set of group columns."},
      {{{"cmbTSortCol", "None"}}, "You have not selected any columns to total"},
      {{{"lstTotals", "Vendor"}}, "Warning: You may not total on Vendor because it is a group column"},
      {{{"lstTotals", "Amount,When"}, {"chkPivot", "1"}}, "You must select a single column to summarize"},
      {{{"lstTotals", "Amount"}, {"cmbPivot", "Vendor"}},
       "Warning: You may not use Vendor as the pivot column because it is a group column"},
      {{{"cmbPivot", "Amount"}}, "Warning: You may not use Amount as the pivot column because it is the summarized column"},
  };
  for (const Step& step : steps) {
    for (const auto& [control, value] : step.set) {
      Control& c = form->Get(control);
      // A list box value is a comma-separated list. The selection is cleared first, then each item
      // is ticked. For "Amount,When", the loop ticks Amount, moves past the comma, finds none
      // more, ticks When and stops.
      if (c.Kind() == ControlKind::ListBox) {
        c.SelectAll(false);
        std::size_t at = 0;
        while (at <= value.size()) {
          const std::size_t comma = value.find(',', at);
          const std::string item = value.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
          c.SetSelected(c.FindItem(item), true);
          if (comma == std::string::npos) break;
          at = comma + 1;
        }
      } else {
        // Check boxes, named with the chk prefix, take the value as a number. Other controls take
        // it as text.
        c.SetValue(control.rfind("chk", 0) == 0 ? Variant(std::stoi(value)) : Variant(value));
      }
    }
    ui.ClearRecord();
    form->Run("cmdDone");
    EXPECT_TRUE(form->IsLoaded()) << step.says;
    // Each step must give exactly its own one message.
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{step.says});
  }
  // Every step was refused, so no sheet was added.
  EXPECT_EQ(book->WorksheetCount(), 1);  // nothing was made
}

TEST_F(SummarizeCommandTest, SummaryWithTotalsAndItsDescription) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("cmbPSortCol").SetText("Region");
  form->Get("cmbSSortCol").SetText("Vendor");
  Tick(*form, "lstTotals", {"Amount"});
  form->Get("chkTotals").SetValue(Variant(1));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded()) << ui.MessageTexts().front();
  const host::WorksheetPtr out = book->FindWorksheet("Summary Of Sales");
  ASSERT_TRUE(out);
  const Block v = out->GetValues(out->UsedArea());
  // The rows are the header, four Region and Vendor groups, and a totals row.
  ASSERT_EQ(v.Rows(), 6);
  EXPECT_EQ(v(1, 4), Variant("Count"));
  EXPECT_EQ(v(2, 1), Variant("East"));
  EXPECT_EQ(v(2, 2), Variant("Acme"));
  // East Acme sums 10 + 5 = 15 over 2 rows. The totals row holds 66, which is all five amounts
  // added together.
  EXPECT_EQ(v(2, 3), Variant(15));
  EXPECT_EQ(v(2, 4), Variant(2));
  EXPECT_EQ(v(6, 1), Variant("Totals"));
  EXPECT_EQ(v(6, 3), Variant(66));
  EXPECT_EQ(out->Range("C2").NumberFormat(), "#,##0.00");  // the source's format, not the result default
  EXPECT_EQ(ReadCellComment(out->Range("A1")), "Tallyframe Summarized Profile\nFrom " + book->Name() +
                                                   "!Sales\nGroup By Region, Vendor\nSummarize On Amount\n# Rows: 4");
  // A group row leads back to its source rows; the totals row leads nowhere.
  EXPECT_TRUE(ResultDrillDown::DrillDown(out, 2));
  EXPECT_EQ(app->ActiveSheet(), sheet);
  // East Acme is made of source rows 2 and 5.
  EXPECT_EQ(sheet->SelectionAreas(), (std::vector<host::Area>{host::Area::Rows(2, 2), host::Area::Rows(5, 5)}));
  EXPECT_FALSE(ResultDrillDown::DrillDown(out, 6));
  // The options saved on a finished run are the ones the next Open reads back.
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "SummaryTotals", ""), "1");
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "SummaryStats", ""), "0");
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "SummaryGroupFieldP", ""), "Region");
  EXPECT_FALSE(ui.StatusOpen());

  // The next opening remembers the options.
  sheet->Activate();
  auto again = Open();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Get("cmbPSortCol").Text(), "Region");
  EXPECT_TRUE(again->Get("chkTotals").Checked());
}

TEST_F(SummarizeCommandTest, ChoosersForStatisticsAndGroupColumns) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Run("cmdSelectGroupColumns");
  // The chooser is a separate loaded form, found by its name.
  auto chooser = std::dynamic_pointer_cast<frmSelectGroupColumns>(Form::FindLoaded("frmSelectGroupColumns"));
  ASSERT_TRUE(chooser);
  chooser->Get("cmbSSortCol").SetText("Vendor");
  chooser->Run("cmdDone");
  // Without a primary column the chooser refuses and stays loaded.
  EXPECT_TRUE(chooser->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"You have not selected a primary group column."});
  chooser->Get("cmbPSortCol").SetText("Vendor");
  chooser->Get("cmbSSortCol").SetText("None");
  chooser->Run("cmdDone");
  EXPECT_FALSE(chooser->IsLoaded());
  // Accepting copies the chosen primary column back into the main form.
  EXPECT_EQ(form->Get("cmbPSortCol").Text(), "Vendor");

  form->Run("cmdStatsFields");
  auto select = std::dynamic_pointer_cast<frmStatsSelect>(Form::FindLoaded("frmStatsSelect"));
  ASSERT_TRUE(select);
  // The suffix keeps this selection apart from the statistics command's own, under the setting
  // SelectedStatsSummary.
  EXPECT_EQ(select->sKeySuffix, "Summary");
  select->Run("cmdPCheckNone");
  Tick(*select, "lstStats", {"Mean Value"});
  select->Run("cmdDone");
  EXPECT_EQ(modPerUser::GetUserSetting("Stats", "SelectedStatsSummary", ""), "0000_" + std::string(22, '0'));

  Tick(*form, "lstTotals", {"Amount"});
  form->Get("chkStats").SetValue(Variant(1));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  const host::WorksheetPtr out = book->FindWorksheet("Summary Of Sales");
  ASSERT_TRUE(out);
  // The chosen statistic is named together with the column it summarizes.
  EXPECT_EQ(out->Range("D1").Value(), Variant("Mean Value_Amount"));
  EXPECT_EQ(out->Range("D2").Value(), Variant(35.0 / 3));  // Acme: 10, 20, 5
}

TEST_F(SummarizeCommandTest, QuarterPivotThroughAGroupedDateColumn) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("cmbPSortCol").SetText("Region");
  Tick(*form, "lstTotals", {"Amount"});
  // Pivots the Amount totals per Region on When, grouped by financial quarter.
  form->Get("chkPivot").SetValue(Variant(1));
  form->Get("cmbPivot").SetText("When");
  form->Get("cmbDateFuncs").SetText("Financial Quarter");
  form->Get("cmbCrosstab").SetText("Total");
  form->Get("chkTotals").SetValue(Variant(0));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded()) << ui.MessageTexts().front();
  // The grouped column "fWhen" joins the source table.
  EXPECT_EQ(sheet->Range("E1").Value(), Variant("fWhen"));
  // The date Jan 15 falls in quarter 1 and the date Nov 1 in quarter 4.
  EXPECT_EQ(sheet->Range("E2").Value(), Variant(1));
  EXPECT_EQ(sheet->Range("E5").Value(), Variant(4));
  const host::WorksheetPtr out = book->FindWorksheet("Pivot Of Sales");
  ASSERT_TRUE(out);
  const Block v = out->GetValues(out->UsedArea());
  ASSERT_EQ(v.Rows(), 4);  // no grand totals
  ASSERT_EQ(v.Cols(), 4);  // no date in the third quarter
  EXPECT_EQ(v(1, 1), Variant("Total of Amount"));
  EXPECT_EQ(v(1, 2), Variant("fWhen"));
  const std::vector<Variant> quarters = {Variant("Region"), 1, 2, 4};
  for (std::int32_t c = 1; c <= 4; ++c) EXPECT_EQ(v(2, c), quarters[static_cast<std::size_t>(c - 1)]);
  EXPECT_EQ(v(3, 2), Variant(10));  // East Q1
  EXPECT_EQ(v(3, 3), Variant(30));  // East Q2
  EXPECT_EQ(v(3, 4), Variant(5));   // East Q4
  EXPECT_EQ(v(4, 2), Variant(1));   // West Q1
  EXPECT_EQ(v(4, 3), Variant(20));  // West Q2
  EXPECT_EQ(out->Range("B3").NumberFormat(), "#,##0.00");
  const std::string comment = ReadCellComment(out->Range("A1"));
  EXPECT_EQ(comment, "Tallyframe Crosstab/Pivot Table\nFrom " + book->Name() +
                         "!Sales\nGroup By Region\nSummarize On Amount\nPivot By fWhen\nFunction Total");
  // Index 1 is Financial Quarter, the list position checked in the refusal test.
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "SummaryPivot", ""), "1");
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "SummaryDateFunctionIndex", ""), "1");
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "SummaryPivotField", ""), "When");

  // A second run by month fills the same grouped column again, in calendar order on the pivot.
  sheet->Activate();
  auto again = Open();
  ASSERT_TRUE(again);
  again->Get("cmbPSortCol").SetText("Region");
  Tick(*again, "lstTotals", {"Amount"});
  EXPECT_TRUE(again->Get("chkPivot").Checked());
  EXPECT_EQ(again->Get("cmbPivot").Text(), "When");
  again->Get("cmbDateFuncs").SetText("Month");
  again->Get("cmbCrosstab").SetText("Count");
  EXPECT_FALSE(again->Get("chkTotals").Checked());  // as left by the first run
  again->Get("chkTotals").SetValue(Variant(1));
  again->Run("cmdDone");
  ASSERT_FALSE(again->IsLoaded());
  // The month run refills column E instead of adding column F.
  EXPECT_TRUE(sheet->Range("F1").Value().IsEmpty());
  EXPECT_EQ(sheet->Range("E2").Value(), Variant("Jan"));
  // The first pivot's sheet already exists, so the new one gets the (1) suffix.
  const host::WorksheetPtr out2 = book->FindWorksheet("Pivot Of Sales(1)");
  ASSERT_TRUE(out2);
  const Block m = out2->GetValues(out2->UsedArea());
  // On failure, the message lists every pivot cell's text.
  ASSERT_EQ(m.Cols(), 7) << [&] {
    std::string t;
    for (const Variant& x : m.Cells()) t += DisplayText(x) + "|";
    return t;
  }();
  // The columns are Region, then Jan, Feb, Apr, May and Nov, then Grand Total, which makes 7. Row
  // 5 holds the grand totals, whose count over all rows is 5.
  EXPECT_EQ(m(1, 1), Variant("Count of Amount"));
  EXPECT_EQ(m(2, 2), Variant("Jan"));
  EXPECT_EQ(m(2, 3), Variant("Feb"));
  EXPECT_EQ(m(2, 7), Variant("Grand Total"));
  EXPECT_EQ(m(5, 7), Variant(5));
}

}  // namespace
}  // namespace tf::test

/*
 * Tests the aging report form frmAging and clsAging::Bucket on a small list from the fixture. The
 * report puts rows into day-count intervals ending at an as-of date, counts and totals each
 * interval, splits the amounts into positive and negative, and writes the block and a chart to an
 * "Age Of Sales" sheet. Each test opens the form through Open, sets its controls by name, runs
 * cmdDone, and then checks the messages the fixture's scripted ui recorded or the output sheet.
 * The form stays loaded when its input is refused.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "analysis/clsAging.h"
#include "analysis/frmAging.h"
#include "base/DateSerial.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

class AgingTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Fill({{"Region", "Invoiced", "Amount"},
          {"East", Variant::Date(DateSerial(2023, 3, 31)), 100},   // 0 days: "<= 0"
          {"East", Variant::Date(DateSerial(2023, 3, 1)), -40},    // 30 days: "<= 30"
          {"West", Variant::Date(DateSerial(2023, 2, 1)), 60},     // 58 days: "<= 60"
          {"West", Variant::Date(DateSerial(2022, 3, 31)), 25},    // a year: "90+"
          {"East", Variant(), 7},                                   // no date
          {"West", "n/a", -3},                                      // no date either
          {"East", Variant::Date(DateSerial(2023, 4, 15)), 10}});  // after the as-of date: "<= 0"
  }
  void TearDown() override {
    // Closes any form a test left loaded, for example after a refused run, before the fixture
    // tears down.
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  std::shared_ptr<frmAging> Open() {
    auto form = std::make_shared<frmAging>();
    form->Load();
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    return form;
  }
  static void Intervals(Form& form, std::vector<std::string> limits) {
    // Padding with empty strings writes all six boxes, which clears values left from an earlier
    // case.
    limits.resize(6);
    for (int i = 0; i < 6; ++i) form.Get("txtIntervals", i).SetText(limits[static_cast<std::size_t>(i)]);
  }
};

TEST_F(AgingTest, BucketsOnTheLastDayOfMarch) {
  auto form = Open();
  ASSERT_TRUE(form);
  // Invoiced is the only date column, so the list chooses it.
  EXPECT_EQ(form->Get("lstDates").Text(), "Invoiced");  // the only date column is chosen
  form->Get("lstTotals").SetText("Amount");
  form->Get("dtAgeDate").SetText("3/31/2023");
  Intervals(*form, {"30", "60", "90"});
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded()) << ui.MessageTexts().front();
  const host::WorksheetPtr out = book->FindWorksheet("Age Of Sales");
  ASSERT_TRUE(out);
  const Block v = out->GetValues(host::Area{1, 1, 9, 9});
  const Variant e;
  // Traced: 7 rows, 159 in all. "<= 0" holds 100 and the future-dated 10, giving 110.
  // Errors/Blanks holds 7 and -3, giving 4. The positive columns sum to 202 and the negative ones
  // to 43, shown without sign. Each % column is a value over its column total times 100.
  const std::vector<std::vector<Variant>> want = {
      {"Age Analysis for Invoiced", e, e, e, e, e, e, e, e},
      {"Interval", "# Items", "% Total", "Amount", "% Total", "# +ve Items", "% Total", "# -ve Items", "% Total"},
      {"<= 0", 2, 100.0 * 2 / 7, 110, 110.0 / 159 * 100, 110, 110.0 / 202 * 100, 0, 0},
      {"<= 30", 1, 100.0 / 7, -40, -40.0 / 159 * 100, 0, 0, 40, 40.0 / 43 * 100},
      {"<= 60", 1, 100.0 / 7, 60, 60.0 / 159 * 100, 60, 60.0 / 202 * 100, 0, 0},
      {"<= 90", 0, 0, 0, 0, 0, 0, 0, 0},
      {"90+", 1, 100.0 / 7, 25, 25.0 / 159 * 100, 25, 25.0 / 202 * 100, 0, 0},
      {"Errors/Blanks", 2, 100.0 * 2 / 7, 4, 4.0 / 159 * 100, 7, 7.0 / 202 * 100, 3, 3.0 / 43 * 100},
      {"Totals", 7, 100, 159, 100, 202, 100, 43, 100},
  };
  for (std::int32_t r = 1; r <= 9; ++r) {
    for (std::int32_t c = 1; c <= 9; ++c) {
      const Variant& w = want[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      // Percentages are fractions, so numbers are compared with a tolerance; empty cells and texts
      // must match exactly.
      if (w.IsNumber()) {
        EXPECT_NEAR(v(r, c).Number(), w.Number(), 1e-9) << r << "," << c;
      } else {
        EXPECT_EQ(v(r, c), w) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(out->Range("B3").NumberFormat(), "#,##0");
  EXPECT_EQ(out->Range("C3").NumberFormat(), "##0.00");
  EXPECT_EQ(out->Range("D3").NumberFormat(), "#,##0.00");
  EXPECT_EQ(out->Range("I9").NumberFormat(), "##0.00");
  EXPECT_EQ(ReadCellComment(out->Range("A1")),
            "Tallyframe Aged Profile\nFrom " + book->Name() +
                "!Sales\nDate Column: Invoiced\nAge As Of: 3/31/2023\nTotal Column: Amount\nIntervals 30 days, 60 days, "
                "90 days\n# Rows: 7");
  // The chart beside the block counts the items of each bucket.
  const std::vector<host::ChartSpec> charts = out->Charts();
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].title, "Age Analysis: # of Items By Age");
  EXPECT_EQ(charts[0].categoryTitle, "Range: 0 - 90 days old");
  EXPECT_EQ(charts[0].valueTitle, "# of Items");
  ASSERT_EQ(charts[0].series.size(), 1u);
  // The chart covers block rows 3 to 8, from "<= 0" through "Errors/Blanks"; the Totals row is
  // left out.
  EXPECT_EQ(charts[0].series[0].categories, (host::Area{3, 1, 8, 1}));
  EXPECT_EQ(charts[0].series[0].values, (host::Area{3, 2, 8, 2}));
}

TEST_F(AgingTest, IntervalsAndOptionsAreChecked) {
  auto form = Open();
  ASSERT_TRUE(form);
  struct Case {
    std::vector<std::string> limits;
    std::string says;
  };
  // A limit equal to or below the one before it is refused, as is a first limit of 0 or less, no
  // limits at all, or a box that is not a number, which the message quotes.
  const Case cases[] = {
      {{"30", "30"}, "Each interval must be greater than the previous interval"},
      {{"60", "30"}, "Each interval must be greater than the previous interval"},
      {{"0", "30"}, "The first interval must be > 0"},
      {{"-5"}, "The first interval must be > 0"},
      {{}, "You must specify at least 1 interval"},
      {{"30", "many"}, "An interval must be a number of days: \"many\""},
  };
  for (const Case& c : cases) {
    Intervals(*form, c.limits);
    // Clearing the record leaves only this run's message to compare.
    ui.ClearRecord();
    form->Run("cmdDone");
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{c.says});
  }
  // A zero box ends the list: the boxes after it are not read.
  Intervals(*form, {"30", "0", "10"});
  form->Get("chkGroup").SetValue(Variant(1));
  ui.ClearRecord();
  form->Run("cmdDone");
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"You must select at least one group column."});
  // Nothing was written: the book still holds only the source sheet.
  EXPECT_EQ(book->WorksheetCount(), 1);
}

TEST_F(AgingTest, EachGroupHasItsBlockAndChart) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("dtAgeDate").SetText("3/31/2023");
  Intervals(*form, {"30", "60", "90"});
  form->Get("chkGroup").SetValue(Variant(1));
  form->Get("cmbPSortCol").SetText("Region");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  const host::WorksheetPtr out = book->FindWorksheet("Age Of Sales");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Range("A1").Value(), Variant("Age Analysis for East"));
  EXPECT_EQ(out->Range("C2").Value(), Variant("% Total"));
  // With no total column chosen, each block has three columns.
  EXPECT_TRUE(out->Range("D2").Value().IsEmpty());  // no total column: three columns
  // B9 is the Totals count of East's block; East has 4 rows, the blank date included.
  EXPECT_EQ(out->Range("B9").Value(), Variant(4));   // East: 4 rows
  const std::vector<host::ChartSpec> charts = out->Charts();
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts[1].title, "Age Analysis: West By Age");
  // The second chart starts level with the second block's title row, and that block's Totals row
  // is 8 rows further down; West has 3 rows.
  const std::int32_t second = charts[1].placement.row1;
  EXPECT_EQ(out->Range("A" + std::to_string(second)).Value(), Variant("Age Analysis for West"));
  EXPECT_EQ(out->Range("B" + std::to_string(second + 8)).Value(), Variant(3));
  EXPECT_GE(second, charts[0].placement.row2 + 1);  // charts do not overlap
  // The source keeps its order.
  EXPECT_EQ(sheet->Range("A4").Value(), Variant("West"));
  // The output sheet was added and no working sheet was left behind.
  EXPECT_EQ(book->WorksheetCount(), 2);
}

TEST_F(AgingTest, AtMost256Groups) {
  // 257 distinct groups, one row each, all with the same date and amount.
  Block rows(257, 3);
  for (std::int32_t r = 1; r <= 257; ++r) {
    rows(r, 1) = Variant("G" + std::to_string(r));
    rows(r, 2) = Variant::Date(45000);
    rows(r, 3) = Variant(1);
  }
  sheet->Range("A9:C265").SetValues(rows);
  // The rows go below the fixture's rows, and deleting A2:C8 shifts them up, so the list is the
  // header plus the 257 new rows.
  sheet->Range("A2:C8").Delete(host::Shift::Up);
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("chkGroup").SetValue(Variant(1));
  form->Get("cmbPSortCol").SetText("Region");
  form->Run("cmdDone");
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::string>{"Your worksheet contains 257 groups. Only 256 groups can be analyzed."});
  // A refusal at 257 groups happens before any sheet is kept.
  EXPECT_EQ(book->WorksheetCount(), 1);  // no output and no working sheet left
}

TEST_F(AgingTest, OpeningNeedsADateColumn) {
  // The form reads the current worksheet, which here is this added sheet with no date column.
  host::WorksheetPtr words = book->AddWorksheet();
  words->Range("A1:B2").SetValues([] {
    Block b(2, 2);
    b(1, 1) = "Name";
    b(1, 2) = "Amount";
    b(2, 1) = "Ann";
    b(2, 2) = 5;
    return b;
  }());
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"The current worksheet does not contain any date columns or\n"
                                                        "is not in Excel list (database) format."});
}

TEST(AgingBucketTest, LimitsAreInclusive) {
  const std::vector<double> limits = {30, 60, 90};
  // Limits are inclusive: an age of 0 or less goes to 0, 1 to 30 goes to 1, 31 to 60 goes to 2, 61
  // to 90 goes to 3, and with these three limits a later age gives 7.
  const std::pair<double, int> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {90, 3}, {91, 7}};
  for (const auto& [age, bucket] : cases) EXPECT_EQ(clsAging::Bucket(age, limits), bucket) << age;
}

}  // namespace
}  // namespace tf::test

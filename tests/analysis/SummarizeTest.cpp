/*
 * Drives clsSummarize end to end over a four-row Sales sheet whose Region keys include a case
 * variant and whose Amount column holds a #N/A. Each test goes through the fixture's Run. Run
 * builds a fresh schema for Sales, finds or creates the sheet Out, adds Region as an ascending key
 * and each named column with totals on, then calls Summarize and returns its success flag. The
 * tests then read back Out's used area, the object's counters and Out's formats. Together they
 * check grouping, totals, statistics, appending below earlier content, cancelling and merging two
 * summaries.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisFixture.h"
#include "addin/host/Font.h"
#include "addin/modPerUser.h"
#include "analysis/clsSummarize.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

class SummarizeTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Fill({{"Region", "Amount", "Qty"},
          {"A", 10, 1},
          {"B", 5, 2},
          {"a", Variant::Error(ErrorCode::NA), 3},
          {"A", 2.5, 4}});
    // Source number formats are set here so the tests can check that totals and statistics copy
    // them onto Out.
    sheet->Range("B2:B5").SetNumberFormat("#,##0.00");
    sheet->Range("C2:C5").SetNumberFormat("0");
  }
  // Summarises Region by the named total columns into a new sheet "Out".
  bool Run(clsSummarize& s, std::initializer_list<const char*> totals, bool sortFirst, bool addTotals, bool addStats) {
    schema_ = std::make_unique<clsWorksheetSchema>();
    // A failed schema build returns before any key or column is added, and Run reports failure.
    if (!schema_->Init(std::string(), "Sales", false, true)) return false;
    // An existing Out is reused, so a test can prepare it beforehand, as the appending test does
    // with a value in A1.
    out = book->FindWorksheet("Out");
    if (!out) {
      out = book->AddWorksheet();
      out->SetName("Out");
    }
    s.Keys.Add(schema_->ColumnNumber("Region"), clsSortColumns::kAscending, Variant(), "Region");
    for (const char* t : totals) {
      s.Columns.Add(schema_->ColumnNumber(t));
      // After Add, Count() is the position of the column just added, so totals are switched on for
      // each named column in turn.
      s.Columns.SetTotals(s.Columns.Count(), true);
    }
    s.Schema = schema_.get();
    s.OutputSheet = out;
    bool ok = false;
    s.Summarize(sortFirst, addTotals, addStats, ok);
    return ok;
  }
  Block Written() const { return out->GetValues(out->UsedArea()); }

  std::unique_ptr<clsWorksheetSchema> schema_;
  host::WorksheetPtr out;
};

TEST_F(SummarizeTest, SortedGroupsWithTotalsLeaveErrorsOut) {
  clsSummarize s;
  // Sorted, with a totals row and no statistics. a and A compare equal, so group A holds three
  // rows and sums 10 + 2.5 = 12.5, leaving the #N/A out of the sum while still counting its row.
  ASSERT_TRUE(Run(s, {"Amount", "Qty"}, true, true, false));
  const Block v = Written();
  ASSERT_EQ(v.Rows(), 4);
  ASSERT_EQ(v.Cols(), 4);
  const std::vector<std::vector<Variant>> want = {{"Region", "Amount", "Qty", "Count"},
                                                  {"A", 12.5, 8, 3},  // #N/A is not added
                                                  {"B", 5, 2, 1},
                                                  {"Totals", 17.5, 10, 4}};
  for (std::int32_t r = 1; r <= 4; ++r) {
    for (std::int32_t c = 1; c <= 4; ++c) EXPECT_EQ(v(r, c), want[r - 1][c - 1]) << r << "," << c;
  }
  EXPECT_EQ(s.GroupRows(), 2);
  EXPECT_EQ(s.DataRows(), 4);
  EXPECT_EQ(s.OutputArea(), (host::Area{1, 1, 4, 4}));
  // Totals show as their source columns; the totals row is bold.
  EXPECT_EQ(out->Range("B2:B4").NumberFormat(), "#,##0.00");
  EXPECT_EQ(out->Range("C2:C4").NumberFormat(), "0");
  EXPECT_EQ(out->Range("A4").Font().Bold(), true);
  EXPECT_NE(out->Range("A3").Font().Bold(), true);
  // The working sheet is gone and the source is as it was.
  EXPECT_EQ(book->WorksheetCount(), 2);
  EXPECT_EQ(sheet->Range("A4").Value(), Variant("a"));
}

TEST_F(SummarizeTest, WithoutSortingAKeyThatComesBackIsAGroupAgain) {
  // A, B, a, A in sheet order: A (1 row), B, A (2 rows: a and A compare equal).
  clsSummarize s;
  // Unsorted, with Qty only, the columns are Region, Qty and Count. The last group shows the key
  // of its first row, a, and sums Qty 3 + 4 = 7 over its two rows.
  ASSERT_TRUE(Run(s, {"Qty"}, false, false, false));
  const Block v = Written();
  ASSERT_EQ(v.Rows(), 4);  // no totals row
  EXPECT_EQ(v(2, 1), Variant("A"));
  EXPECT_EQ(v(2, 3), Variant(1));
  EXPECT_EQ(v(3, 1), Variant("B"));
  EXPECT_EQ(v(4, 1), Variant("a"));
  EXPECT_EQ(v(4, 2), Variant(7));
  EXPECT_EQ(v(4, 3), Variant(2));
}

TEST_F(SummarizeTest, StatisticsPerGroupCountErrorsAndNameTheirColumn) {
  clsSummarize s;
  s.Selection = StatsSelection{};
  // Selection is indexed by the stat constants. Three are chosen, so each of the two total columns
  // gains three columns after Count, each named after the stat and then the column.
  for (int i : {kStatMeanValue, kStatMedianValue, kStatErrors}) s.Selection[static_cast<std::size_t>(i)] = true;
  ASSERT_TRUE(Run(s, {"Amount", "Qty"}, true, true, true));
  const Block v = Written();
  ASSERT_EQ(v.Cols(), 4 + 6);
  const char* headers[] = {"Mean Value_Amount", "Median Value_Amount", "Errors_Amount",
                           "Mean Value_Qty",    "Median Value_Qty",    "Errors_Qty"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(v(1, 5 + i), Variant(headers[i]));
  // Group A: 10, #N/A, 2.5. The mean divides by every row; the host's MEDIAN fails on an
  // error value and leaves the median empty; the error is counted.
  EXPECT_NEAR(v(2, 5).Number(), 12.5 / 3, 1e-12);
  EXPECT_TRUE(v(2, 6).IsEmpty());
  EXPECT_EQ(v(2, 7), Variant(1));
  // Amount's statistics take columns 5 to 7 and Qty's take 8 to 10, so column 9 is the Qty median.
  EXPECT_EQ(v(2, 9), Variant(3));  // median of 1, 3, 4
  EXPECT_EQ(v(3, 6), Variant(5));
  EXPECT_EQ(v(3, 7), Variant(0));
  EXPECT_TRUE(v(4, 5).IsEmpty());  // the totals row has no statistics
  // Statistic columns take the number format of the column they describe.
  EXPECT_EQ(out->Range("E2").NumberFormat(), "#,##0.00");
  EXPECT_EQ(out->Range("H2").NumberFormat(), "0");
}

TEST_F(SummarizeTest, AppendsTwoRowsBelowAndKeepsTotalsFinite) {
  // Fills A6:C8 directly below the original rows. The data therefore holds a second header text,
  // Region, that acts as a key, plus two amounts whose sum exceeds the largest double.
  Fill({{"Region", "Amount", "Qty"}, {"Z", 1e308, 1}, {"Z", 1e308, 1}}, "A6");
  host::WorksheetPtr target = book->AddWorksheet();
  target->SetName("Out");
  target->Range("A1").SetValue(Variant("earlier"));
  clsSummarize s;
  ASSERT_TRUE(Run(s, {"Amount"}, true, true, false));
  // Out already uses A1, so the summary begins at row 3 and leaves one blank row between.
  EXPECT_EQ(s.OutputArea().row1, 3);
  const Block v = Written();
  EXPECT_EQ(v(3, 1), Variant("Region"));
  // Rows 6 to 8 of the source: a header text "Region" is a group, and two huge amounts overflow.
  const Block all = out->GetValues(s.OutputArea());
  bool sawNum = false;
  for (const Variant& cell : all.Cells()) {
    // The overflowed sum must appear as #NUM! rather than as an infinite number.
    EXPECT_FALSE(cell.IsNumber() && !std::isfinite(cell.Number()));
    sawNum = sawNum || cell == Variant::Error(ErrorCode::Num);
  }
  EXPECT_TRUE(sawNum);
}

TEST_F(SummarizeTest, ACancelKeepsTheGroupsDone) {
  // 300 distinct keys, K1001 to K1300, each with Qty 1, make many groups. The cancel that the fake
  // UI reports after three polls therefore lands partway through.
  Block rows(300, 3);
  for (std::int32_t r = 1; r <= 300; ++r) {
    rows(r, 1) = Variant("K" + std::to_string(1000 + r));
    rows(r, 2) = Variant(r);
    rows(r, 3) = Variant(1);
  }
  sheet->Range("A6:C305").SetValues(rows);
  ui.CancelAfterPolls(3);
  clsSummarize s;
  ASSERT_TRUE(Run(s, {"Amount"}, true, true, false));
  EXPECT_TRUE(s.Cancelled());
  EXPECT_GT(s.GroupRows(), 0);
  // 302 would be every group: A and B from the first rows plus the 300 new keys.
  EXPECT_LT(s.GroupRows(), 302);
  const Block v = Written();
  // The sheet still gets its header row and its totals row around the groups finished before the
  // cancel.
  ASSERT_EQ(v.Rows(), s.GroupRows() + 2);
  EXPECT_EQ(v(v.Rows(), 1), Variant("Totals"));
  // The totals row counts the rows of the groups written, not the rows never reached.
  double rowsDone = 0;
  for (std::int32_t r = 2; r < v.Rows(); ++r) rowsDone += v(r, 3).Number();
  EXPECT_EQ(v(v.Rows(), 3), Variant(rowsDone));
}

TEST_F(SummarizeTest, NothingToSummariseIsNoSuccess) {
  clsSummarize s;
  // With no total columns the call reports failure and leaves Out's A1 empty, even though the
  // Region key was added.
  EXPECT_FALSE(Run(s, {}, true, true, false));
  EXPECT_TRUE(out->GetValues(host::Area{1, 1, 1, 1})(1, 1).IsEmpty());
}

TEST_F(SummarizeTest, MergeSetsTwoSummariesSideBySide) {
  clsSummarize left;
  // The left summary has no totals row, so its rows are the header, A and B.
  ASSERT_TRUE(Run(left, {"Amount"}, true, false, false));
  // The second sheet: regions B and C.
  host::WorksheetPtr second = book->AddWorksheet();
  second->SetName("Budget");
  second->Range("A1:B3").SetValues([] {
    Block b(3, 2);
    b(1, 1) = "Region";
    b(1, 2) = "Plan";
    b(2, 1) = "C";
    b(2, 2) = 7;
    b(3, 1) = "b";
    b(3, 2) = 4;
    return b;
  }());
  clsWorksheetSchema budget;
  ASSERT_TRUE(budget.Init(std::string(), "Budget", false, true));
  host::WorksheetPtr out2 = book->AddWorksheet();
  clsSummarize right;
  // Built by hand on column numbers because Run works only on Sales. Column 2 is added without a
  // SetTotals call.
  right.Keys.Add(1, clsSortColumns::kAscending);
  right.Columns.Add(2);
  right.Schema = &budget;
  right.OutputSheet = out2;
  bool ok = false;
  right.Summarize(true, true, false, ok);
  ASSERT_TRUE(ok);
  // The summed key list holds b at index 1, in the lower case the sheet has.
  EXPECT_EQ(right.LoadSummedKey(1)[1], Variant("b"));

  // Merge lines up the two summaries on their keys. B and b join into one row showing the left's
  // B. A key found on one side only leaves the other side's columns empty. The right summary's
  // totals row is not among the four rows.
  const Block m = left.Merge(right);
  ASSERT_EQ(m.Rows(), 4);
  ASSERT_EQ(m.Cols(), 5);
  const std::vector<std::vector<Variant>> want = {{"Region", "Amount", "Count", "Plan", "Count"},
                                                  {"A", 12.5, 3, Variant(), Variant()},
                                                  {"B", 5, 1, 4, 1},
                                                  {"C", Variant(), Variant(), 7, 1}};
  for (std::int32_t r = 1; r <= 4; ++r) {
    for (std::int32_t c = 1; c <= 5; ++c) EXPECT_EQ(m(r, c), want[r - 1][c - 1]) << r << "," << c;
  }
}

}  // namespace
}  // namespace tf::test

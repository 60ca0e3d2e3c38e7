#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "analysis/StratifyBandLimits.h"
#include "analysis/clsStratify.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

class StratifyTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Fill({{"Id", "Amount", "Paid"}, {1, 100, 10}, {2, -5, 1}, {3, 200, 20}, {4, 50, 5},
          {5, 150, 15}, {6, 99.5, 9}, {7, 250, 25}, {8, Variant(), 0}});
    ASSERT_TRUE(schema.Init());
  }
  void Bands(clsStratify& s, std::int32_t total = 0) {
    s.Init(2, {Variant(0.0), Variant(100.0)}, {Variant(100.0), Variant(200.0)}, 2, false, total, schema);
  }
  clsWorksheetSchema schema;
};

TEST_F(StratifyTest, ValuesFallInTheirBandsAndTheTableAddsUp) {
  clsStratify s;
  Bands(s);
  EXPECT_EQ(s.StratumOf(Variant(100.0)), 2);   // a lower limit belongs to its band
  EXPECT_EQ(s.StratumOf(Variant(200.0)), 3);   // the last upper limit is "above"
  EXPECT_EQ(s.StratumOf(Variant(-5.0)), 0);    // "below"
  EXPECT_EQ(s.StratumOf(Variant()), 1);        // an empty cell compares as 0
  ASSERT_TRUE(s.Stratify(false));
  EXPECT_EQ(s.Strata(), (std::vector<int>{2, 0, 3, 1, 2, 1, 3, 1}));
  const Block& t = s.Output();
  ASSERT_EQ(t.Rows(), 6);
  EXPECT_EQ(t(1, 5), Variant("StratumTotal.Amount"));
  // below: -5; [0,100): 50, 99.5, empty; [100,200): 100, 150; above: 200, 250.
  const double counts[] = {1, 3, 2, 2}, totals[] = {-5, 149.5, 250, 450};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t(i + 2, 3), Variant(counts[i])) << i;
    EXPECT_EQ(t(i + 2, 5), Variant(totals[i])) << i;
    EXPECT_DOUBLE_EQ(t(i + 2, 4).Number(), counts[i] / 8) << i;
  }
  EXPECT_TRUE(t(2, 1).IsEmpty());
  EXPECT_EQ(t(2, 2), Variant(0.0));    // band 1's lower limit
  EXPECT_EQ(t(5, 1), Variant(200.0));  // band N's upper limit
  EXPECT_TRUE(t(5, 2).IsEmpty());
  EXPECT_EQ(t(6, 1), Variant("Totals"));
  EXPECT_EQ(t(6, 3), Variant(8.0));
  EXPECT_EQ(t(6, 5), Variant(844.5));
  EXPECT_EQ(t(2, 6), Variant(0.0 + std::min(1.0, -5 / 844.5)));
  // The open strata carry the smallest and largest values that fell in them.
  EXPECT_EQ(s.Bands(3).Lower, Variant(200));
  EXPECT_EQ(s.Bands(3).Upper, Variant(250));
  EXPECT_EQ(s.Bands(4).Count, 8);
  // A separate total column.
  clsStratify paid;
  Bands(paid, 3);
  ASSERT_TRUE(paid.Stratify(false));
  EXPECT_EQ(paid.Output()(3, 5), Variant(14.0));
  EXPECT_EQ(paid.Output()(1, 5), Variant("StratumTotal.Paid"));
}

TEST_F(StratifyTest, SamplesAreRepeatableAndAFullSizeTakesTheWholeBand) {
  clsStratify s;
  Bands(s);
  ASSERT_TRUE(s.Stratify(false));
  s.Bands(1).SampleSize = 3;  // every row of [0, 100)
  s.Bands(3).SampleSize = 1;
  const auto first = s.Sample(77, false);
  ASSERT_EQ(first.size(), 4u);
  std::vector<std::int32_t> band1;
  for (const auto& x : first) {
    if (x.stratum == 1) band1.push_back(x.row);
    if (x.stratum == 3) {
      EXPECT_TRUE(x.row == 4 || x.row == 8);
    }
  }
  EXPECT_EQ(band1, (std::vector<std::int32_t>{5, 7, 9}));  // in sheet order
  const auto again = s.Sample(77, false);
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i].row, first[i].row);
  s.Bands(2).SampleSize = 3;  // above the band's count: nothing is drawn from it
  for (const auto& x : s.Sample(77, false)) {
    EXPECT_NE(x.stratum, 2);
  }
}

TEST(StratifyBandLimits, AutoFillAndFixedIntervals) {
  // A negative Low: the bands start there and reach High with a whole width.
  BandLimits b = AutoFillBands(ColumnRange{false, true, -1000, 50}, 4, 0);
  ASSERT_EQ(b.lowers.size(), 4u);
  EXPECT_EQ(b.lowers[0], -1000);
  EXPECT_EQ(b.uppers[3], -1000 + 4 * 263);
  EXPECT_GT(b.uppers[3], 50);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(b.lowers[i], b.uppers[i - 1]);
  b = AutoFillBands(ColumnRange{false, true, 0, 99}, 2, 0);
  EXPECT_EQ(b.uppers, (std::vector<double>{50, 100}));
  b = AutoFillBands(ColumnRange{false, true, 10, 90}, 2, 0);  // Low > 0: width Int(100 / 2) + 1
  EXPECT_EQ(b.uppers, (std::vector<double>{51, 102}));
  b = AutoFillBands(ColumnRange{true, false, 45000, 45010}, 5, 0);  // dates: Int(10 / 5) + 1 days
  EXPECT_EQ(b.lowers[0], 45000);
  EXPECT_EQ(b.uppers[4], 45015);
  b = AutoFillBands(ColumnRange{false, false, 0, 0}, 3, 7);  // neither: the increment
  EXPECT_EQ(b.uppers[2], 21);
  // Fixed interval: an upper limit equal to High is followed by one more band.
  b = FixedIntervalBands(ColumnRange{false, true, 5, 300}, 100, 64);
  EXPECT_EQ(b.uppers, (std::vector<double>{100, 200, 300, 400}));
  EXPECT_FALSE(b.truncated);
  b = FixedIntervalBands(ColumnRange{false, true, 0, 6399}, 100, 64);
  EXPECT_EQ(b.uppers.size(), 64u);
  EXPECT_FALSE(b.truncated);  // 64 bands are enough
  b = FixedIntervalBands(ColumnRange{false, true, 0, 6400}, 100, 64);
  EXPECT_EQ(b.uppers.size(), 64u);
  EXPECT_TRUE(b.truncated);  // a 65th would be needed
}

}  // namespace
}  // namespace tf::test

#include <gtest/gtest.h>

#include <cmath>

#include "SamplingFixture.h"
#include "audit/clsMUS.h"
#include "base/RandomGenerator.h"

namespace tf::test {
namespace {

Block Column(std::initializer_list<Variant> values) {
  Block b(static_cast<std::int32_t>(values.size()), 1);
  std::int32_t r = 1;
  for (const Variant& v : values) b(r++, 1) = v;
  return b;
}

TEST(MUSTables, RiskLookupFallsBackToOnePercentAndTheMendedFactor) {
  EXPECT_EQ(clsMUS::RiskIndex(15), 4);
  EXPECT_EQ(clsMUS::RiskIndex(7), 1);  // not a level: the 1% column
  EXPECT_DOUBLE_EQ(clsMUS::ExpansionFactor(7), 1.9);
  EXPECT_DOUBLE_EQ(clsMUS::ReliabilityFactor(0, 5), 3.00);
  EXPECT_DOUBLE_EQ(clsMUS::ReliabilityFactor(20, 20), 24.73);
  // The Poisson limit for 6 errors at 15% risk is 9.7031: the factor never understates it.
  EXPECT_DOUBLE_EQ(clsMUS::ReliabilityFactor(6, 15), 9.71);
  for (int e = 0; e < clsMUS::kMaxErrors; ++e) {
    for (int i = 1; i <= clsMUS::kRiskLevels; ++i) {
      const double risk = clsMUS::RiskLevel(i);
      EXPECT_LT(clsMUS::ReliabilityFactor(e, risk), clsMUS::ReliabilityFactor(e + 1, risk)) << e << " " << risk;
      if (i > 1) {
        EXPECT_LT(clsMUS::ReliabilityFactor(e, risk), clsMUS::ReliabilityFactor(e, clsMUS::RiskLevel(i - 1)));
      }
    }
  }
}

TEST(MUSPlan, IntervalAndBasicPrecision) {
  clsMUS mus;
  // 5%: (50,000 - 10,000 x 1.6) / 3.00.
  EXPECT_NEAR(mus.CalculateSamplingInterval(5, 50000, 10000), 11333.3333333, 1e-6);
  EXPECT_NEAR(mus.BasicPrecision(), 34000, 1e-6);
  EXPECT_NEAR(mus.CalculateSampleSize(20, 16100, 0), 10000, 1e-9);
  EXPECT_NEAR(mus.BasicPrecision(), 34000, 1e-6);  // the size alone stores nothing
}

TEST(MUSSample, UnitIntervalHitsEveryUnitAndRepeatsLargeItems) {
  // With an interval of 1 the start is unit 1 whatever the seed: every unit is hit.
  clsMUS mus;
  ASSERT_TRUE(mus.Sample(Column({Variant(2.0), Variant("text"), Variant(1.0)}), 1, 99, true));
  const auto& hits = mus.Hits();
  ASSERT_EQ(hits.size(), 3u);
  const std::int32_t rows[] = {2, 2, 4};
  const double point[] = {1, 2, 3}, excess[] = {1, 0, 0}, target[] = {1, 2, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(hits[i].OriginalRow, rows[i]);
    EXPECT_EQ(hits[i].HitPoint, point[i]);
    EXPECT_EQ(hits[i].ExcessValue, excess[i]);
    EXPECT_EQ(hits[i].TargetValue, target[i]);
    EXPECT_EQ(hits[i].CellLowerBound, point[i]);
    EXPECT_EQ(hits[i].CellUpperBound, point[i]);
  }
}

TEST(MUSSample, FixedIntervalFromASeededStart) {
  const Block values = Column({Variant(100.0), Variant(2500.0), Variant(50.0), Variant(900.0), Variant(400.0)});
  for (const bool fixed : {true, false}) {
    clsMUS mus;
    ASSERT_TRUE(mus.Sample(values, 1000, 7, fixed));
    const double start = std::trunc(1000 * RandomGenerator(7).NextDouble() + 1);
    const auto& hits = mus.Hits();
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].HitPoint, fixed ? start : hits[0].HitPoint);
    int onLarge = 0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const clsMUSHit& h = hits[i];
      // Every unit lies in its item and in its own cell of the interval.
      EXPECT_LE(h.AccumulatedValue - h.Value, h.HitPoint - 1 + 1e-9);
      EXPECT_GE(h.AccumulatedValue, h.HitPoint);
      EXPECT_EQ(h.CellLowerBound, 1 + 1000.0 * static_cast<double>(i));
      EXPECT_GE(h.HitPoint, h.CellLowerBound);
      EXPECT_LE(h.HitPoint, h.CellUpperBound);
      if (fixed) {
        EXPECT_EQ(h.HitPoint, start + 1000.0 * static_cast<double>(i));
      }
      if (h.OriginalRow == 3) ++onLarge;
    }
    // 3,950 units: four cells of 1,000 (the start decides whether the last is reached).
    EXPECT_EQ(hits.size(), fixed ? static_cast<std::size_t>((3950 - start) / 1000) + 1 : hits.size());
    EXPECT_GE(onLarge, 2);  // an item of at least twice the interval is hit at least twice
    // The same seed gives the same units.
    clsMUS again;
    ASSERT_TRUE(again.Sample(values, 1000, 7, fixed));
    ASSERT_EQ(again.Hits().size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(again.Hits()[i].HitPoint, hits[i].HitPoint);
  }
}

TEST(MUSSample, StopsAfterTenThousandHits) {
  clsMUS mus;
  EXPECT_FALSE(mus.Sample(Column({Variant(20000.0)}), 1, 1, true));
  EXPECT_TRUE(mus.HitLimitReached());
  EXPECT_EQ(mus.Hits().size(), 10000u);
  clsMUS exact;
  EXPECT_TRUE(exact.Sample(Column({Variant(10000.0)}), 1, 1, true));  // exactly the limit is a sample
  EXPECT_EQ(exact.Hits().size(), 10000u);
}

class MUSEvaluationTest : public SamplingTest {};

TEST_F(MUSEvaluationTest, ProjectionAllowancesAndTheUpperLimit) {
  // SI 10,000 at 5%: BP = 30,000. Errors: (2,000 -> 1,000) taint .5 projects 5,000 and takes
  // factor 4.75 (increment .75, allowance 3,750); (15,000 -> 12,000) is above the interval and
  // counts its 3,000 whole; (5,000 -> 4,000) taint .2 projects 2,000 with factor 6.30
  // (increment .55, allowance 1,100). The understatement (100 -> 150) is no error.
  const Block book = Column({Variant(5000.0), Variant(2000.0), Variant(15000.0), Variant(100.0)});
  const Block audited = Column({Variant(4000.0), Variant(1000.0), Variant(12000.0), Variant(150.0)});
  clsMUS mus;
  ASSERT_TRUE(mus.EvaluateSample(book, audited, "musBookValue", "musAuditedValue", "Sample Of Sales", 10000, 5, sheet));
  EXPECT_DOUBLE_EQ(mus.BasicPrecision(), 30000);
  EXPECT_DOUBLE_EQ(mus.TotalProjectedMisstatement(), 10000);
  EXPECT_DOUBLE_EQ(mus.TotalIncrementalAllowance(), 4850);
  EXPECT_DOUBLE_EQ(mus.AllowanceForSamplingRisk(), 34850);
  EXPECT_DOUBLE_EQ(mus.UpperLimitOnMisstatement(), 44850);
  const Block t = sheet->GetValues(host::Area{1, 1, 6, 11});
  EXPECT_EQ(t(1, 1), Variant("PPS/MUS Sample Evaluation"));
  EXPECT_EQ(t(1, 9), Variant("ReliabiltyFactor"));
  EXPECT_EQ(t(2, 9), Variant(3.0));
  // Sorted by projected misstatement: 5,000, 3,000, 2,000.
  EXPECT_EQ(t(3, 7), Variant(5000.0));
  EXPECT_EQ(t(3, 9), Variant(4.75));
  EXPECT_DOUBLE_EQ(t(3, 10).Number(), 0.75);
  EXPECT_EQ(t(3, 11), Variant(3750.0));
  EXPECT_EQ(t(4, 7), Variant(3000.0));
  EXPECT_TRUE(t(4, 9).IsEmpty());  // above the interval: no factor, no allowance
  EXPECT_TRUE(t(4, 11).IsEmpty());
  EXPECT_EQ(t(5, 9), Variant(6.3));
  EXPECT_EQ(t(5, 11), Variant(1100.0));
  EXPECT_EQ(t(6, 1), Variant("Totals"));
  EXPECT_EQ(t(6, 7), Variant(10000.0));
  EXPECT_EQ(t(6, 11), Variant(4850.0));
  const Block s = sheet->GetValues(host::Area{8, 1, 17, 2});
  EXPECT_EQ(s(1, 2), Variant("musBookValue"));
  EXPECT_EQ(s(4, 2), Variant(0.05));
  EXPECT_EQ(s(9, 1), Variant("Upper Limit On Misstatement"));
  EXPECT_EQ(s(9, 2), Variant(44850.0));
  EXPECT_EQ(s(10, 2), Variant("There is a 95% confidence that the upper error limit on misstatement does not exceed 44,850.00"));
  const auto comment = mus.EvaluationComment("Sample Of Sales", "B", "A");
  EXPECT_EQ(comment.back(), "# Rows: 3");
  EXPECT_EQ(comment[9], "= Upper Limit On Misstatement: 44850");
}

TEST_F(MUSEvaluationTest, BookEqualToTheIntervalIsTaintedAndNoErrorsLeaveBasicPrecision) {
  clsMUS mus;
  ASSERT_TRUE(mus.Evaluate(Column({Variant(10000.0)}), Column({Variant(5000.0)}), 10000, 5));
  EXPECT_DOUBLE_EQ(mus.TotalProjectedMisstatement(), 5000);
  EXPECT_DOUBLE_EQ(mus.TotalIncrementalAllowance(), 3750);  // it takes a factor increment
  ASSERT_TRUE(mus.Evaluate(Column({Variant(10000.01)}), Column({Variant(5000.01)}), 10000, 5));
  EXPECT_DOUBLE_EQ(mus.TotalIncrementalAllowance(), 0);  // above the interval it does not
  // No errors: only the stage 0 and totals rows; ASR = ULM = BP.
  clsMUS clean;
  ASSERT_TRUE(clean.EvaluateSample(Column({Variant(10.0), Variant(5.0)}), Column({Variant(10.0), Variant(7.0)}), "B", "A",
                                   "S", 1000, 10, sheet));
  EXPECT_DOUBLE_EQ(clean.AllowanceForSamplingRisk(), 2310);
  EXPECT_DOUBLE_EQ(clean.UpperLimitOnMisstatement(), 2310);
  EXPECT_EQ(At(sheet, "A3"), Variant("Totals"));
  EXPECT_TRUE(At(sheet, "A4").IsEmpty());
}

TEST_F(MUSEvaluationTest, MoreThanTwentyErrorsAreRefusedBeforeAnythingIsWritten) {
  Block book(21, 1), audited(21, 1);
  for (std::int32_t r = 1; r <= 21; ++r) {
    book(r, 1) = Variant(100.0);
    audited(r, 1) = Variant(50.0);
  }
  clsMUS mus;
  EXPECT_FALSE(mus.EvaluateSample(book, audited, "B", "A", "S", 1000, 5, sheet));
  EXPECT_TRUE(mus.TooManyErrors());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "The maximum number of misstatement errors must be 20 or less.");
  EXPECT_TRUE(At(sheet, "A1").IsEmpty());
  book(21, 1) = Variant(50.0);  // twenty errors are evaluated
  EXPECT_TRUE(mus.EvaluateSample(book, audited, "B", "A", "S", 1000, 5, sheet));
}

TEST_F(MUSEvaluationTest, ACancelKeepsTheStagesDoneBeforeIt) {
  Block book(3, 1), audited(3, 1);
  for (std::int32_t r = 1; r <= 3; ++r) {
    book(r, 1) = Variant(100.0 * r);
    audited(r, 1) = Variant(50.0 * r);
  }
  ui.CancelAfterPolls(2);  // the first stage is written, then the cancel arrives
  clsMUS mus;
  EXPECT_FALSE(mus.EvaluateSample(book, audited, "B", "A", "S", 1000, 5, sheet));
  EXPECT_TRUE(mus.Cancelled());
  EXPECT_EQ(At(sheet, "B3"), Variant(1.0));
  EXPECT_TRUE(At(sheet, "B4").IsEmpty());
  EXPECT_TRUE(At(sheet, "A4").IsEmpty());  // no totals for a cut evaluation
}

}  // namespace
}  // namespace tf::test

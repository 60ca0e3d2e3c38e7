#pragma once
// Monetary unit (probability proportional to size) sampling: the planning arithmetic, the
// selection of monetary units from a column of amounts and the evaluation of an audited
// sample. The risk levels, expansion factors and reliability factors are fixed tables, filled
// when an instance is made.
//
// The reliability factors are the Poisson upper limits for 0..20 errors at confidence
// 1 - risk, rounded up to two decimals. The one for 6 errors at 15% risk is 9.71 (the Poisson
// limit is 9.7031): a smaller factor would understate the upper limit on misstatement.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"
#include "audit/clsMUSHit.h"
#include "base/Block.h"

namespace tf {

class clsMUS {
 public:
  static constexpr int kRiskLevels = 5;
  static constexpr int kMaxErrors = 20;
  static constexpr std::int32_t kMaxHits = 10000;

  // One overstatement of an evaluated sample.
  struct Misstatement {
    std::int32_t row = 0;  // the sheet row
    double book = 0;
    double audited = 0;
    double difference = 0;  // book - audited
    double taint = 0;       // difference / book
    double projected = 0;   // the difference when book > SI, else Round(taint x SI, 2)
  };

  clsMUS();
  ~clsMUS();
  clsMUS(const clsMUS&) = delete;
  clsMUS& operator=(const clsMUS&) = delete;

  // The risk levels in percent, index 1..5: 1, 5, 10, 15, 20.
  static double RiskLevel(int index);
  // Index 1..5 of the level equal to the risk taken as a whole number; 1 when none is.
  static int RiskIndex(double risk);
  static double ExpansionFactor(double risk);
  // The table value for 0..20 errors (clamped into that range) at the risk.
  static double ReliabilityFactor(int errors, double risk);

  double BasicPrecision() const { return basicPrecision_; }
  double Risk() const { return risk_; }
  double SamplingInterval() const { return samplingInterval_; }

  void SetEvaluationParameters(double risk, double samplingInterval);
  // (materiality - expected x expansion factor) / zero-error factor, unrounded; stores the
  // risk, the factors, the interval and the basic precision.
  double CalculateSamplingInterval(double risk, double materiality, double expected);
  // The same quotient without storing anything.
  double CalculateSampleSize(double risk, double materiality, double expected) const;

  // Selects monetary units from values (n rows x 1; row i is sheet row firstRow + i - 1) with
  // the interval and seed: at a fixed interval from a random start, or one random unit in
  // each cell of the interval. Appends to Hits(). True when every row was passed; false when
  // stopped at the hit limit (HitLimitReached()) or by a cancel request (Cancelled()).
  bool Sample(const Block& values, double samplingInterval, std::int64_t seed, bool fixedInterval,
              std::int32_t firstRow = 2);
  const std::vector<clsMUSHit>& Hits() const { return hits_; }
  std::int32_t Items() const { return items_; }
  std::int64_t Seed() const { return seed_; }
  bool HitLimitReached() const { return hitLimit_; }

  // Finds the overstatements among the rows of book and audited values (n rows x 1 each,
  // sheet rows firstRow...), sorted by projected misstatement, largest first, and works out the
  // totals. False with more than 20 errors (TooManyErrors()).
  bool Evaluate(const Block& book, const Block& audited, double samplingInterval, double risk,
                std::int32_t firstRow = 2);
  // Evaluate, then the evaluation table and summary written from A1 of output (a blank
  // sheet). False when there are more than 20 errors (told to the user, nothing written) or
  // when cancelled (the rows written so far are kept).
  bool EvaluateSample(const Block& book, const Block& audited, const std::string& bookName,
                      const std::string& auditedName, const std::string& sourceSheet, double samplingInterval,
                      double risk, const host::WorksheetPtr& output);
  const std::vector<Misstatement>& Errors() const { return errors_; }
  bool TooManyErrors() const { return tooManyErrors_; }
  double TotalProjectedMisstatement() const { return totalProjected_; }
  double TotalIncrementalAllowance() const { return totalAllowance_; }
  double AllowanceForSamplingRisk() const { return allowanceForSamplingRisk_; }
  double UpperLimitOnMisstatement() const { return upperLimit_; }
  // The lines of the evaluation sheet's comment.
  std::vector<std::string> EvaluationComment(const std::string& sourceSheet, const std::string& bookName,
                                             const std::string& auditedName) const;

  bool Cancelled() const { return cancelled_; }

 private:
  double risk_ = 0;
  double samplingInterval_ = 0;
  std::int64_t seed_ = 0;
  double randomStart_ = 0;
  double expansionFactor_ = 0;
  double reliabilityFactor0_ = 0;
  double basicPrecision_ = 0;
  std::int32_t items_ = 0;
  std::vector<clsMUSHit> hits_;
  bool hitLimit_ = false;
  std::vector<Misstatement> errors_;
  bool tooManyErrors_ = false;
  double totalProjected_ = 0;
  double totalAllowance_ = 0;
  double allowanceForSamplingRisk_ = 0;
  double upperLimit_ = 0;
  bool cancelled_ = false;
};

}  // namespace tf

#pragma once
// One stratum of a stratification: its limits, the rows that fell in it (count, total and
// statistics of the total column) and, for a stratified sample, how many of its rows to draw
// and which.

#include <cstdint>
#include <vector>

#include "analysis/clsStats.h"
#include "base/Variant.h"

namespace tf {

class RandomGenerator;

class clsStratifyBand {
 public:
  clsStratifyBand();
  ~clsStratifyBand();
  clsStratifyBand(const clsStratifyBand&) = delete;
  clsStratifyBand& operator=(const clsStratifyBand&) = delete;

  Variant Lower;  // numbers or dates
  Variant Upper;
  std::int32_t Count = 0;
  double Total = 0;
  clsStats Stats;
  std::int32_t SampleSize = 0;
  // The chosen record numbers: 1-based positions of rows within the stratum, in draw order.
  std::vector<std::int32_t> vSampleRecs;

  // SampleSize distinct record numbers in 1 .. Count: each r = Int(Count x u + 1), drawn again
  // while already chosen. Nothing when SampleSize is 0 or above Count.
  void GenerateSampleRecordNos(RandomGenerator& random);
};

}  // namespace tf

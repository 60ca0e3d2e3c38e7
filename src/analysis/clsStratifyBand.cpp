/*
 * Draws a band's sample as distinct 1-based positions within the band, redrawing each repeat.
 */
#include "analysis/clsStratifyBand.h"

#include <unordered_set>

#include "addin/TraceLog.h"
#include "base/RandomGenerator.h"
#include "base/Rounding.h"

namespace tf {

clsStratifyBand::clsStratifyBand() { Log("+clsStratifyBand"); }

clsStratifyBand::~clsStratifyBand() { Log("-clsStratifyBand"); }

void clsStratifyBand::GenerateSampleRecordNos(RandomGenerator& random) {
  vSampleRecs.clear();
  // The bounds guarantee enough distinct positions exist, so the loop below can fill SampleSize.
  if (SampleSize <= 0 || SampleSize > Count) return;
  std::unordered_set<std::int32_t> chosen;
  while (static_cast<std::int32_t>(vSampleRecs.size()) < SampleSize) {
    // Out-of-range positions and repeats are rejected and drawn again.
    const auto r = static_cast<std::int32_t>(Int(Count * random.NextDouble() + 1));
    if (r < 1 || r > Count || !chosen.insert(r).second) continue;
    vSampleRecs.push_back(r);
  }
}

}  // namespace tf

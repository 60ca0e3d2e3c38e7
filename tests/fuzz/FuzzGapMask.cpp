// Any bytes as a gap mask, its first line the mask and the next lines the start values of its
// varying components: parsing never fails, a mask it accepts has at most 16 components that
// cover it exactly, and the sequence of one item (each end equal to its start) is built or
// refused with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "audit/modGaps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string mask;
  std::getline(in, mask);
  tf::modGaps::MaskParse parsed = tf::modGaps::ParseMask(mask);
  if (!parsed.error.empty()) {
    if (!parsed.components.empty()) std::abort();
    return 0;
  }
  if (parsed.components.size() > static_cast<std::size_t>(tf::modGaps::kMaxComponents)) std::abort();
  std::size_t covered = 0;
  for (auto& c : parsed.components) {
    if (c.position != static_cast<int>(covered)) std::abort();
    covered += static_cast<std::size_t>(c.length);
    if (!tf::modGaps::IsVarying(c.type)) continue;
    std::string start;
    if (std::getline(in, start)) c.start = start;
    c.end = c.start;
  }
  if (covered != mask.size()) std::abort();
  const tf::modGaps::Sequence seq = tf::modGaps::MaskSequence(parsed.components, 1);
  if (seq.error.empty() == seq.items.empty()) std::abort();
  return 0;
}

#include "addin/host/WorksheetFunction.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "addin/host/HostError.h"

namespace tf::host {

namespace {
// The numbers of a block as the host's worksheet functions see an array argument.
std::vector<double> Numbers(const Block& values, const char* function) {
  std::vector<double> out;
  out.reserve(values.Cells().size());
  for (const Variant& v : values.Cells()) {
    if (v.IsError()) {
      throw HostError(std::string("Unable to get the ") + function +
                      " property of the WorksheetFunction class (the values hold an error value)");
    }
    if (v.IsNumber()) out.push_back(v.Number());
  }
  return out;
}
}  // namespace

double WorksheetFunction::Median(const Block& values) const {
  std::vector<double> n = Numbers(values, "Median");
  if (n.empty()) throw HostError("Unable to get the Median property of the WorksheetFunction class (no numbers)");
  return MedianOf(n);
}

double WorksheetFunction::Mode(const Block& values) const {
  const std::vector<double> n = Numbers(values, "Mode");
  const std::optional<double> mode = ModeOf(n);
  if (!mode) throw HostError("Unable to get the Mode property of the WorksheetFunction class (#N/A: no value repeats)");
  return *mode;
}

double WorksheetFunction::MedianOf(std::vector<double>& n) {
  if (n.empty()) return 0.0;
  const std::size_t mid = n.size() / 2;
  std::nth_element(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(mid), n.end());
  const double upper = n[mid];
  if (n.size() % 2 == 1) return upper;
  const double lower = *std::max_element(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2.0;
}

std::optional<double> WorksheetFunction::ModeOf(const std::vector<double>& n) {
  std::unordered_map<double, std::size_t> counts;
  counts.reserve(n.size());
  std::size_t best = 0;
  for (double x : n) best = std::max(best, ++counts[x == 0.0 ? 0.0 : x]);  // -0 and 0 are one value
  if (best < 2) return std::nullopt;
  // Among numbers of equal frequency the host reports the one that comes first.
  for (double x : n) {
    if (counts[x == 0.0 ? 0.0 : x] == best) return x;
  }
  return std::nullopt;
}

}  // namespace tf::host

/*
 * Computes MEDIAN and MODE over value blocks. Numbers collects the numeric cells and fails on the
 * first error value, ArrayFunctions does the arithmetic, and any outcome the host reports as an
 * error value becomes a HostError.
 */
#include "addin/host/WorksheetFunction.h"

#include <optional>
#include <vector>

#include "addin/host/ArrayFunctions.h"
#include "addin/host/HostError.h"

namespace tf::host {

namespace {
// The numbers of a block as the host's worksheet functions see an array argument.
std::vector<double> Numbers(const Block& values, const char* function) {
  std::vector<double> out;
  out.reserve(values.Cells().size());
  // Text, booleans and empty cells are skipped without notice. Only an error value stops the scan,
  // and the message then carries the calling function's name.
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
  // No numbers at all, from an empty block or one holding only text, is the #NUM! case.
  if (n.empty()) throw HostError("Unable to get the Median property of the WorksheetFunction class (no numbers)");
  return ArrayFunctions::MedianOf(n);
}

double WorksheetFunction::Mode(const Block& values) const {
  const std::vector<double> n = Numbers(values, "Mode");
  // Unlike Median, there is no empty check here: an empty list goes to ModeOf, and an empty
  // optional from it becomes the #N/A error.
  const std::optional<double> mode = ArrayFunctions::ModeOf(n);
  if (!mode) throw HostError("Unable to get the Mode property of the WorksheetFunction class (#N/A: no value repeats)");
  return *mode;
}

}  // namespace tf::host

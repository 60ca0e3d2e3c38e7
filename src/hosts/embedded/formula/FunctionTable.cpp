#include "hosts/embedded/formula/FunctionTable.h"

#include <cassert>
#include <string>

namespace tf::formula {

namespace {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

ArgKind KindOf(char letter) {
  switch (letter) {
    case 'r': return ArgKind::Range;
    case 'R': return ArgKind::MultiRange;
    case 'a': return ArgKind::ArrayMode;
    case 'x': return ArgKind::Address;
    default: return ArgKind::Scalar;
  }
}

}  // namespace

const FunctionTable& FunctionTable::Instance() {
  static const FunctionTable table;
  return table;
}

FunctionTable::FunctionTable() {
  for (auto group : {MathFunctions(), StatisticalFunctions(), DistributionFunctions(), ConditionalFunctions(), LogicalFunctions(),
                     InfoFunctions(), TextFunctions(), DateFunctions(), LookupFunctions(), ReferenceFunctions(),
                     ArrayFunctions(), FinanceFunctions(), AddinFunctions()}) {
    for (const FunctionSpec& spec : group) {
      assert(!byName_.count(std::string(spec.name)));
      byName_.emplace(std::string(spec.name), static_cast<std::uint16_t>(specs_.size()));
      specs_.push_back(spec);
      Signature sig;
      bool repeating = false;
      for (char letter : spec.args) {
        if (letter == '|') {
          repeating = true;
          continue;
        }
        (repeating ? sig.repeat : sig.fixed).push_back(KindOf(letter));
      }
      signatures_.push_back(std::move(sig));
    }
  }
}

ArgKind FunctionTable::Arg(std::uint16_t id, std::size_t i) const {
  if (id >= signatures_.size()) return ArgKind::Range;
  const Signature& sig = signatures_[id];
  if (i < sig.fixed.size()) return sig.fixed[i];
  if (sig.repeat.empty()) return sig.fixed.empty() ? ArgKind::Scalar : sig.fixed.back();
  return sig.repeat[(i - sig.fixed.size()) % sig.repeat.size()];
}

std::uint16_t FunctionTable::Find(std::string_view name) const {
  std::string key = UpperAscii(name);
  // Files store functions newer than the old file format as "_xlfn.NAME".
  for (std::string_view prefix : {"_XLFN.", "_XLWS."})
    if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) key.erase(0, prefix.size());
  const auto it = byName_.find(key);
  return it == byName_.end() ? kUnknownFunction : it->second;
}

const FunctionSpec& FunctionTable::At(std::uint16_t id) const {
  static const FunctionSpec kUnknown{"", 0, 255, nullptr, "|r"};
  return id < specs_.size() ? specs_[id] : kUnknown;
}

}  // namespace tf::formula

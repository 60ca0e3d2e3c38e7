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

}  // namespace

const FunctionTable& FunctionTable::Instance() {
  static const FunctionTable table;
  return table;
}

FunctionTable::FunctionTable() {
  for (auto group : {MathFunctions(), StatisticalFunctions(), LogicalFunctions(), InfoFunctions(), TextFunctions(),
                     DateFunctions(), LookupFunctions(), AddinFunctions()}) {
    for (const FunctionSpec& spec : group) {
      assert(!byName_.count(std::string(spec.name)));
      byName_.emplace(std::string(spec.name), static_cast<std::uint16_t>(specs_.size()));
      specs_.push_back(spec);
    }
  }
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
  static const FunctionSpec kUnknown{"", 0, 255, nullptr};
  return id < specs_.size() ? specs_[id] : kUnknown;
}

}  // namespace tf::formula

/*
 * Holds one named table of texts by key and can substitute variables into a text using the
 * variable table it was given when it was built.
 */
#include "resources/clsStringTable.h"

#include <utility>

#include "addin/TraceLog.h"
#include "resources/clsResourceVariables.h"

namespace tf {

clsStringTable::clsStringTable(std::string name, std::shared_ptr<const clsResourceVariables> mainVariables)
    : name_(std::move(name)), main_(std::move(mainVariables)) {
  Log("+clsStringTable");
}

clsStringTable::~clsStringTable() { Log({"-clsStringTable(", name_, ")"}); }

void clsStringTable::Add(std::string key, std::string text) { items_.Add(std::move(key), std::move(text)); }

std::string clsStringTable::Item(std::string_view key) const {
  const std::string* v = items_.Find(key);
  // A missing key and a key whose text is empty both come back as an empty string, so a caller
  // cannot tell them apart.
  return v ? *v : std::string();
}

std::string clsStringTable::m(std::string_view text) const {
  return main_ ? main_->SubstituteVariables(text) : std::string(text);
}

}  // namespace tf

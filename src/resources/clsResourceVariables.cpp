#include "resources/clsResourceVariables.h"

#include <utility>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/modPerUser.h"
#include "base/Text.h"

namespace tf {

namespace {

// A variable whose value names itself ("x=%x%", or "x=a%x%") would otherwise be expanded
// forever; no real chain of variables is anywhere near this deep.
constexpr int kMaxPasses = 32;
// Values that hold their own name several times ("x=%x%%x%") double the text with every pass;
// past this length substitution stops and the text is left as it has become.
constexpr std::size_t kMaxLength = 1u << 20;

// Replaces every occurrence of what (compared without regard to ASCII case) by with.
std::string ReplaceNoCase(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  const std::string lowerWhat = ToLower(what);
  std::size_t pos = 0;
  while (pos + what.size() <= text.size()) {
    std::size_t found = std::string::npos;
    for (std::size_t i = text.find('%', pos); i != std::string::npos && i + what.size() <= text.size();
         i = text.find('%', i + 1)) {
      if (ToLower(std::string_view(text).substr(i, what.size())) == lowerWhat) {
        found = i;
        break;
      }
    }
    if (found == std::string::npos) break;
    text.replace(found, what.size(), with);
    pos = found + with.size();
  }
  return text;
}

}  // namespace

clsResourceVariables::clsResourceVariables(std::string name) : name_(std::move(name)) { Log("+clsResourceVariables"); }

clsResourceVariables::~clsResourceVariables() { Log({"-clsResourceVariables(", name_, ")"}); }

void clsResourceVariables::Add(std::string name, std::string value) { items_.Add(std::move(name), std::move(value)); }

std::string clsResourceVariables::GetItemValue(std::string_view itemName) const {
  const std::string* v = items_.Find(itemName);
  return v ? *v : std::string();
}

std::string clsResourceVariables::SubstituteVariables(std::string_view srcString) const {
  const ProgramState& state = gState();
  std::string text(srcString);
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    text = ReplaceNoCase(std::move(text), "%app.path%", state.sProgramFolder);
    text = ReplaceNoCase(std::move(text), "%app.major%", std::to_string(state.nVersionMajor));
    text = ReplaceNoCase(std::move(text), "%app.minor%", std::to_string(state.nVersionMinor));
    text = ReplaceNoCase(std::move(text), "%app.revision%", std::to_string(state.nBuild));

    bool replaced = false;
    std::size_t p1 = text.find('%');
    std::size_t p2 = p1 == std::string::npos ? std::string::npos : text.find('%', p1 + 1);
    while (p1 != std::string::npos && p2 != std::string::npos && text.size() <= kMaxLength) {
      const std::string name = text.substr(p1 + 1, p2 - p1 - 1);
      const std::string* value = nullptr;
      std::string affid;
      if (EqualsNoCase(name, "affid")) {
        affid = modPerUser::Affid();
        value = &affid;
      } else {
        value = items_.Find(name);
      }
      if (value) {
        text.replace(p1, p2 - p1 + 1, *value);
        replaced = true;
      }
      // The search goes on after the second "%" as it stood before any replacement.
      p1 = p2 + 1 <= text.size() ? text.find('%', p2 + 1) : std::string::npos;
      p2 = p1 == std::string::npos ? std::string::npos : text.find('%', p1 + 1);
    }
    if (!replaced || text.size() > kMaxLength) break;
    const std::size_t first = text.find('%');
    if (first == std::string::npos || text.find('%', first + 1) == std::string::npos) break;
  }
  return text;
}

}  // namespace tf

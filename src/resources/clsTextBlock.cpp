/*
 * Collects a named block's lines two ways: as one text with each line followed by CR LF, and as a
 * list of the lines IsResourceComment does not flag.
 */
#include "resources/clsTextBlock.h"

#include <utility>

#include "addin/TraceLog.h"
#include "resources/ResourceLines.h"

namespace tf {

clsTextBlock::clsTextBlock(std::string name) : name_(std::move(name)) { Log("+clsTextBlock"); }

clsTextBlock::~clsTextBlock() { Log({"-clsTextBlock(", name_, ")"}); }

void clsTextBlock::AddLine(std::string_view line) {
  text_ += line;
  text_ += "\r\n";
  if (!IsResourceComment(line)) items_.emplace_back(line);
}

const std::string& clsTextBlock::Item(int i) const {
  // The function-local static gives out-of-range calls a reference that stays valid after the call
  // returns.
  static const std::string empty;
  if (i < 1 || i > Count()) return empty;
  return items_[static_cast<std::size_t>(i - 1)];
}

}  // namespace tf

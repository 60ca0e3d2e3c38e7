#include "table/TableSettings.h"

#include <optional>

#include "addin/ProgramState.h"
#include "addin/modPerUser.h"

namespace tf {

namespace {
std::optional<std::string>& HeldTagMark() {
  static std::optional<std::string>* mark = new std::optional<std::string>;
  return *mark;
}
}  // namespace

std::string TagColumnName() { return modPerUser::TagColumnName(); }

const std::string& TagMark() {
  std::optional<std::string>& mark = HeldTagMark();
  if (!mark) mark = modPerUser::TagColumnIndicator();
  return *mark;
}

void ForgetTagMark() { HeldTagMark().reset(); }

std::string OutputDateFormat() {
  const std::string& format = gState().sDateFormat;
  return format.empty() ? std::string(kHostDateFormat) : format;
}

}  // namespace tf

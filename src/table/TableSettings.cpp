/*
 * Reads the tag and date preferences through the per-user module and the program-wide state. Only
 * the tag mark is held between calls; the tag column name and the date format are read again on
 * each call.
 */
#include "table/TableSettings.h"

#include <optional>

#include "addin/ProgramState.h"
#include "addin/PreferencesStore.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "resources/modLanguage.h"

namespace tf {

namespace {
std::optional<std::string>& HeldTagMark() {
  // The held mark is allocated once and never deleted, so it is never destroyed at exit and the
  // reference TagMark returns stays valid.
  static std::optional<std::string>* mark = new std::optional<std::string>;
  return *mark;
}
}  // namespace

std::string TagColumnName() { return modPerUser::TagColumnName(); }

const std::string& TagMark() {
  std::optional<std::string>& mark = HeldTagMark();
  // The preference is read only while nothing is held; an empty mark is held as it is, because
  // only a missing value triggers another read.
  if (!mark) mark = modPerUser::TagColumnIndicator();
  return *mark;
}

void ForgetTagMark() { HeldTagMark().reset(); }

std::string TagSettingsProblem() {
  const std::string file = modPerUser::UserStore().Path();
  // The name is checked first, so only the first unusable preference is reported; the name counts
  // as empty when it is only spaces, but the mark only when it has no characters at all.
  if (Trim(modPerUser::TagColumnName()).empty()) {
    return Msg(1104, "The tag column has no name: the preference \"TagColumnName\" (section \"Settings\") is empty in ") +
           file + Msg(1105, ". Give it a name again, for example \"Tags\".");
  }
  if (modPerUser::TagColumnIndicator().empty()) {
    return Msg(1106, "The tag mark is empty: the preference \"TagColumnIndicator\" (section \"Settings\") is empty in ") +
           file + Msg(1107, ". Set it again in the Preferences dialog, for example to \"+\".");
  }
  return std::string();
}

std::string OutputDateFormat() {
  const std::string& format = gState().sDateFormat;
  return format.empty() ? std::string(kHostDateFormat) : format;
}

}  // namespace tf

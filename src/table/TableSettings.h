#pragma once
// The preferences the table model reads, in one place:
//  - the tag column's header, "TagColumnName" (section "Settings", default "Tags"), read anew
//    each time, so a changed preference applies to the next schema;
//  - the tag mark, "TagColumnIndicator" (default "+"), read once and then held for the rest of
//    the run (ForgetTagMark makes the next use read it again);
//  - the date format of written dates, "DateFormat", read once at start-up into the
//    program-wide state; empty there means the host's own default date format.

#include <string>

namespace tf {

std::string TagColumnName();
const std::string& TagMark();
void ForgetTagMark();

// Why the tag preferences cannot be used (one of them is empty, as only a hand-edited file
// makes it), naming the preference and the file; empty when they can.
std::string TagSettingsProblem();

// The host's default date format, used when the preference is empty.
inline constexpr const char* kHostDateFormat = "m/d/yyyy";
std::string OutputDateFormat();

}  // namespace tf

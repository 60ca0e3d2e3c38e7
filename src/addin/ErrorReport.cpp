/*
 * Builds the error text for the program's message box and writes the matching trace-log line, the
 * latter only while the trace log is active.
 */
#include "addin/ErrorReport.h"

#include "addin/TraceLog.h"

namespace tf {

std::string ErrorReportText(long number, std::string_view description) {
  std::string text = "An error occurred: \nError #:";
  text += std::to_string(number);
  text += '\n';
  text += description;
  return text;
}

void LogErrorReport(int instance, std::string_view text) {
  if (!LogActive()) return;
  Log({"Addin Error(Instance=", std::to_string(instance), "): ", text});
}

}  // namespace tf

/*
 * Deletes a command's own sheet without prompting, so that a refused deletion does not end the
 * command.
 */
#include "analysis/WorkingSheet.h"

#include <string>

#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "table/TableHost.h"

namespace tf {

void DeleteWorkingSheet(const host::WorksheetPtr& sheet, std::string_view owner) {
  if (!sheet || !sheet->Exists()) return;
  host::Application& app = HostApp();
  const bool alerts = app.DisplayAlerts();
  // Alerts go off so no confirmation holds the deletion, and their earlier setting returns after
  // either outcome.
  app.SetDisplayAlerts(false);
  try {
    sheet->Delete();
  } catch (const host::HostError& e) {
    Log({"*** Error: ", std::string(owner), ": the working sheet stays: ", e.what()});
  }
  app.SetDisplayAlerts(alerts);
}

}  // namespace tf

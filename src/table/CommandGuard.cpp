/*
 * Runs a command body and turns a HostError or any other std::exception into a trace-log entry and
 * a message box. The command then reports failure with false.
 */
#include "table/CommandGuard.h"

#include <exception>
#include <string>

#include "addin/TraceLog.h"
#include "addin/host/HostError.h"
#include "table/TableHost.h"

namespace tf {

bool RunGuarded(std::string_view name, const std::function<bool()>& body) {
  try {
    return body();
  } catch (const host::HostError& e) {
    Log({"*** Error: ", name, ": ", e.what()});
    std::string where;
    // Reading the selection can fail too; the message then names no range.
    try {
      where = HostApp().Selection().Address();
    } catch (const host::HostError&) {
    }
    ShowMessage("An error occurred while trying to access data in range " + where + "\n" + e.what());
  } catch (const std::exception& e) {
    Log({"*** Error: ", name, ": ", e.what()});
    ShowMessage("An error occurred while running " + std::string(name) + "\n" + e.what());
  }
  return false;
}

}  // namespace tf

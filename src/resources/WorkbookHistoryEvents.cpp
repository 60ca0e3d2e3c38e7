#include "resources/WorkbookHistoryEvents.h"

#include <exception>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "resources/clsResources.h"

namespace tf {

namespace {

void Record(const host::WorkbookPtr& book) {
  clsResources* res = gState().resources.get();
  if (!res || !book) return;
  try {
    if (book->Path().empty()) return;  // a new workbook: nothing to open again later
    const std::string path = book->FullName();
    res->UpdateWorkbookHistory(path);
    Log({"  UpdateWorkbookHistory ", path, " Done"});
  } catch (const std::exception& e) {
    Log({"UpdateWorkbookHistory Error ", e.what()});
  }
}

}  // namespace

WorkbookHistoryEvents& WorkbookHistoryEvents::Instance() {
  static WorkbookHistoryEvents* events = new WorkbookHistoryEvents;  // lives as long as the process
  return *events;
}

void WorkbookHistoryEvents::WorkbookOpen(const host::WorkbookPtr& book) { Record(book); }

void WorkbookHistoryEvents::WorkbookBeforeClose(const host::WorkbookPtr& book, bool&) { Record(book); }

}  // namespace tf

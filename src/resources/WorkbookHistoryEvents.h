#pragma once
// Keeps the workbook history current from the host's events, as the add-in's event handlers do:
// a workbook opened is recorded, and so is a workbook about to close, under the path it has
// then (a save under another name has moved it there). Workbooks that never had a file are not
// recorded. Subscribe the one instance to the host application.

#include "addin/host/ApplicationEvents.h"

namespace tf {

class WorkbookHistoryEvents : public host::ApplicationEvents {
 public:
  static WorkbookHistoryEvents& Instance();

  void WorkbookOpen(const host::WorkbookPtr& book) override;
  void WorkbookBeforeClose(const host::WorkbookPtr& book, bool& cancel) override;
};

}  // namespace tf

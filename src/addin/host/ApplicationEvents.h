#pragma once
// The host application's events, delivered to every subscribed listener in the order of
// subscription. Handlers run inside the host operation that raised them; setting cancel
// stops the host's own action (the double-click edit, the save, the close). A handler that
// throws is treated as one that did nothing.

#include "addin/host/HostTypes.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"

namespace tf::host {

class ApplicationEvents {
 public:
  virtual ~ApplicationEvents() = default;

  virtual void SheetBeforeDoubleClick(const WorksheetPtr& /*sheet*/, const Range& /*target*/, bool& /*cancel*/) {}
  virtual void SheetBeforeRightClick(const WorksheetPtr& /*sheet*/, const Range& /*target*/, bool& /*cancel*/) {}
  virtual void SheetSelectionChange(const WorksheetPtr& /*sheet*/, const Range& /*target*/) {}
  virtual void SheetActivate(const WorksheetPtr& /*sheet*/) {}
  virtual void SheetFollowHyperlink(const WorksheetPtr& /*sheet*/, const HyperlinkInfo& /*link*/) {}
  virtual void WorkbookOpen(const WorkbookPtr& /*book*/) {}
  virtual void NewWorkbook(const WorkbookPtr& /*book*/) {}
  virtual void WorkbookActivate(const WorkbookPtr& /*book*/) {}
  virtual void WorkbookBeforeClose(const WorkbookPtr& /*book*/, bool& /*cancel*/) {}
  virtual void WorkbookBeforeSave(const WorkbookPtr& /*book*/, bool /*saveAsUI*/, bool& /*cancel*/) {}
  virtual void WorkbookNewSheet(const WorkbookPtr& /*book*/, const WorksheetPtr& /*sheet*/) {}
};

}  // namespace tf::host

#pragma once
// The host application: open workbooks, the active workbook, sheet, window and selection,
// application switches (screen updating, alerts, status bar, calculation), navigation,
// worksheet functions, command bars and events. The add-in holds one Application for its life.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addin/host/ApplicationEvents.h"
#include "addin/host/CommandBars.h"
#include "addin/host/Range.h"
#include "addin/host/Window.h"
#include "addin/host/Workbook.h"
#include "addin/host/WorksheetFunction.h"

namespace tf::host {

class Application {
 public:
  virtual ~Application() = default;

  virtual std::string Name() const = 0;
  virtual std::string Version() const = 0;  // "16.0": a host of version 12 or later (big grid)

  // ---- Active objects (nullptr / Nothing when there is no workbook) ---------------------
  virtual WorkbookPtr ActiveWorkbook() const = 0;
  virtual WorksheetPtr ActiveSheet() const = 0;
  virtual WindowPtr ActiveWindow() const = 0;
  virtual Range Selection() const = 0;   // the active sheet's selection
  virtual Range ActiveCell() const = 0;

  // ---- Workbooks (Application.Workbooks) ------------------------------------------------
  virtual std::int32_t WorkbookCount() const = 0;
  virtual WorkbookPtr WorkbookAt(std::int32_t index) const = 0;  // 1-based; HostError 9 outside
  // By name ("Book1.xlsx", without regard to case); nullptr when none is open.
  virtual WorkbookPtr FindWorkbook(const std::string& name) const = 0;
  // Opens a file (raises WorkbookOpen); a workbook of that full name already open is
  // activated and returned. Throws HostError naming the file and the reason on failure.
  virtual WorkbookPtr OpenWorkbook(const std::string& path) = 0;
  // A new workbook "BookN" with one empty sheet (raises NewWorkbook).
  virtual WorkbookPtr AddWorkbook() = 0;

  // ---- Switches -------------------------------------------------------------------------
  virtual bool ScreenUpdating() const = 0;
  virtual void SetScreenUpdating(bool on) = 0;
  virtual bool DisplayAlerts() const = 0;
  virtual void SetDisplayAlerts(bool on) = 0;
  virtual bool EnableEvents() const = 0;
  virtual void SetEnableEvents(bool on) = 0;
  // The status bar: a text, or Boolean false for the host's own text.
  virtual Variant StatusBar() const = 0;
  virtual void SetStatusBar(const Variant& text) = 0;
  virtual Calculation CalculationMode() const = 0;
  virtual void SetCalculationMode(Calculation mode) = 0;
  virtual void Calculate() = 0;
  // True while the user is editing a cell (the add-in refuses commands then).
  virtual bool IsEditing() const = 0;

  // ---- Navigation -----------------------------------------------------------------------
  // Activates the range's sheet and selects the range; with scroll, the range's first cell
  // becomes the window's top-left cell.
  virtual void Goto(const Range& reference, bool scroll = false) = 0;
  // The same for a reference text: A1 ("Sheet1!A1", "B2:C3") or R1C1 ("R1C1", "R2C3:R4C5").
  virtual void Goto(const std::string& reference, bool scroll = false) = 0;
  // Runs a procedure of the host's macro language; this host has none, so it throws
  // HostError ("... is not available on this host").
  virtual Variant Run(const std::string& procedure, const std::vector<Variant>& arguments) = 0;

  // The range most recently copied without a destination (Range.Copy()), Nothing when none.
  virtual Range CopiedRange() const = 0;
  virtual void SetCopiedRange(const Range& range) = 0;  // Nothing: CutCopyMode = False

  const WorksheetFunction& Functions() const { return functions_; }

  // ---- Menus and toolbars (Application.CommandBars) -------------------------------------
  virtual host::CommandBars& CommandBars() = 0;

  // ---- Events ---------------------------------------------------------------------------
  virtual void Subscribe(ApplicationEvents* listener) = 0;
  virtual void Unsubscribe(ApplicationEvents* listener) = 0;

 private:
  WorksheetFunction functions_;
};

using ApplicationPtr = std::shared_ptr<Application>;

}  // namespace tf::host

#pragma once
// LibreOffice Calc as the add-in's host application: the office's desktop and its spreadsheet
// documents over UNO. The add-in's command bars are the engine's in-memory model; the
// extension shows them in the office's menu and toolbar. Events arrive through the Raise*
// calls of the office listeners that the extension installs.

#include <memory>
#include <string>
#include <vector>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "addin/host/Application.h"

namespace tf::embedded {
class EmbeddedCommandBars;
}

namespace tf::calc {

class CalcWorkbook;

class CalcApplication final : public host::Application, public std::enable_shared_from_this<CalcApplication> {
 public:
  // hidden: documents opened or made by the add-in get no window (tests, benchmarks).
  CalcApplication(css::uno::Reference<css::uno::XComponentContext> context, bool hidden);
  ~CalcApplication() override;

  const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context_; }
  // The handle of an open document (made on first sight).
  std::shared_ptr<CalcWorkbook> Handle(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& doc);
  void SetActive(const std::shared_ptr<CalcWorkbook>& book) { active_ = book; }
  void Forget(const CalcWorkbook* book);
  const std::vector<host::ApplicationEvents*>& Listeners() const { return listeners_; }
  bool Hidden() const { return hidden_; }
  // Events from the office's listeners, raised into the add-in's handlers as the engine
  // raises them. DoubleClick answers whether a handler cancelled the office's own action.
  bool DoubleClick(const host::WorksheetPtr& sheet, std::int32_t row, std::int32_t col);
  void SelectionChange(const host::WorksheetPtr& sheet, const host::Range& target);

  std::string Name() const override;
  std::string Version() const override;
  host::WorkbookPtr ActiveWorkbook() const override;
  host::WorksheetPtr ActiveSheet() const override;
  host::WindowPtr ActiveWindow() const override;
  host::Range Selection() const override;
  host::Range ActiveCell() const override;
  std::int32_t WorkbookCount() const override;
  host::WorkbookPtr WorkbookAt(std::int32_t index) const override;
  host::WorkbookPtr FindWorkbook(const std::string& name) const override;
  host::WorkbookPtr OpenWorkbook(const std::string& path) override;
  host::WorkbookPtr AddWorkbook() override;
  bool ScreenUpdating() const override { return screenUpdating_; }
  void SetScreenUpdating(bool on) override;
  bool DisplayAlerts() const override { return displayAlerts_; }
  void SetDisplayAlerts(bool on) override { displayAlerts_ = on; }
  bool EnableEvents() const override { return enableEvents_; }
  void SetEnableEvents(bool on) override { enableEvents_ = on; }
  Variant StatusBar() const override { return statusBar_; }
  void SetStatusBar(const Variant& text) override { statusBar_ = text; }
  host::Calculation CalculationMode() const override;
  void SetCalculationMode(host::Calculation mode) override;
  void Calculate() override;
  bool IsEditing() const override { return false; }
  void Goto(const host::Range& reference, bool scroll) override;
  void Goto(const std::string& reference, bool scroll) override;
  Variant Run(const std::string& procedure, const std::vector<Variant>& arguments) override;
  host::Range CopiedRange() const override { return copied_; }
  void SetCopiedRange(const host::Range& range) override { copied_ = range; }
  host::CommandBars& CommandBars() override;
  void Subscribe(host::ApplicationEvents* listener) override;
  void Unsubscribe(host::ApplicationEvents* listener) override;

 private:
  // The spreadsheet documents open in the office, in the desktop's order.
  std::vector<std::shared_ptr<CalcWorkbook>> Books() const;
  host::WorkbookPtr Load(const std::string& url);

  css::uno::Reference<css::uno::XComponentContext> context_;
  css::uno::Reference<css::frame::XDesktop2> desktop_;
  bool hidden_;
  mutable std::vector<std::shared_ptr<CalcWorkbook>> books_;
  std::weak_ptr<CalcWorkbook> active_;
  std::vector<host::ApplicationEvents*> listeners_;
  std::unique_ptr<embedded::EmbeddedCommandBars> commandBars_;
  host::Range copied_;
  Variant statusBar_ = Variant(false);
  bool screenUpdating_ = true;
  bool displayAlerts_ = true;
  bool enableEvents_ = true;
};

}  // namespace tf::calc

#pragma once
// The embedded engine's application: the host interface's Application over a list of open
// workbooks. Front ends (the command-line program, tests) create it with
// CreateEmbeddedApplication and drive the user's gestures through DoubleClick / RightClick.

#include <memory>
#include <string>
#include <vector>

#include "addin/host/Application.h"
#include "hosts/embedded/EngineServices.h"

namespace tf::embedded {

class EmbeddedCommandBars;
class EmbeddedWorkbook;
class EmbeddedWorksheet;

class EmbeddedApplication final : public host::Application, public std::enable_shared_from_this<EmbeddedApplication> {
 public:
  explicit EmbeddedApplication(EngineServices services);
  ~EmbeddedApplication() override;

  // ---- host::Application ----
  std::string Name() const override { return "Tallyframe Embedded Engine"; }
  std::string Version() const override { return "16.0"; }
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
  void SetScreenUpdating(bool on) override { screenUpdating_ = on; }
  bool DisplayAlerts() const override { return displayAlerts_; }
  void SetDisplayAlerts(bool on) override { displayAlerts_ = on; }
  bool EnableEvents() const override { return enableEvents_; }
  void SetEnableEvents(bool on) override { enableEvents_ = on; }
  Variant StatusBar() const override { return statusBar_; }
  void SetStatusBar(const Variant& text) override;
  host::Calculation CalculationMode() const override { return calculation_; }
  void SetCalculationMode(host::Calculation mode) override { calculation_ = mode; }
  void Calculate() override;
  bool IsEditing() const override { return false; }
  void Goto(const host::Range& reference, bool scroll = false) override;
  void Goto(const std::string& reference, bool scroll = false) override;
  Variant Run(const std::string& procedure, const std::vector<Variant>& arguments) override;
  host::Range CopiedRange() const override { return copied_; }
  void SetCopiedRange(const host::Range& range) override { copied_ = range; }
  void Subscribe(host::ApplicationEvents* listener) override;
  void Unsubscribe(host::ApplicationEvents* listener) override;
  host::CommandBars& CommandBars() override;

  // ---- Front ends ----
  // A double-click / right-click on a cell of a sheet: raises the event; true when a
  // listener cancelled the host's own action.
  bool DoubleClick(const host::WorksheetPtr& sheet, std::int32_t row, std::int32_t col);
  bool RightClick(const host::WorksheetPtr& sheet, std::int32_t row, std::int32_t col);
  void FollowHyperlink(const host::WorksheetPtr& sheet, const host::HyperlinkInfo& link);
  // Progress of opening and saving files (the command line draws a bar).
  void SetFileProgress(FileProgress progress) { progress_ = std::move(progress); }
  const FileProgress& Progress() const { return progress_; }
  // What the file layer reported it could not keep, from the last open or save.
  const std::vector<std::string>& LastFileWarnings() const { return warnings_; }
  void SetLastFileWarnings(std::vector<std::string> warnings) { warnings_ = std::move(warnings); }
  // Sheets of a new workbook (the host's SheetsInNewWorkbook; 1 by default).
  std::int32_t SheetsInNewWorkbook() const { return sheetsInNewWorkbook_; }
  void SetSheetsInNewWorkbook(std::int32_t n);
  const EngineServices& Services() const { return services_; }
  // Wraps a new Book (formula service installed) as an open workbook, without events.
  std::shared_ptr<EmbeddedWorkbook> AdoptBook(std::unique_ptr<class Book> book);

  // ---- For the engine's workbooks and sheets ----
  void ActivateWorkbook(EmbeddedWorkbook* book);
  void RemoveWorkbook(EmbeddedWorkbook* book);
  std::shared_ptr<EmbeddedWorkbook> Shared(EmbeddedWorkbook* book) const;
  // Calls f(listener) for each subscriber while events are enabled; a throwing handler counts
  // as one that did nothing.
  template <class F>
  void Raise(F&& f) {
    if (!enableEvents_) return;
    const std::vector<host::ApplicationEvents*> listeners = listeners_;
    for (host::ApplicationEvents* l : listeners) {
      try {
        f(*l);
      } catch (...) {
      }
    }
  }
  // The next "BookN" name.
  std::string NextBookName();

 private:
  EngineServices services_;
  std::vector<std::shared_ptr<EmbeddedWorkbook>> books_;
  EmbeddedWorkbook* active_ = nullptr;
  std::vector<host::ApplicationEvents*> listeners_;
  bool screenUpdating_ = true;
  bool displayAlerts_ = true;
  bool enableEvents_ = true;
  Variant statusBar_ = Variant(false);
  host::Calculation calculation_ = host::Calculation::Automatic;
  host::Range copied_;
  FileProgress progress_;
  std::vector<std::string> warnings_;
  std::int32_t sheetsInNewWorkbook_ = 1;
  std::int32_t nextBook_ = 1;
  std::unique_ptr<EmbeddedCommandBars> commandBars_;  // made when first asked for
};

// The application of the embedded engine, with the services installed for the process
// (EngineServices::Defaults) unless others are given.
std::shared_ptr<EmbeddedApplication> CreateEmbeddedApplication();
std::shared_ptr<EmbeddedApplication> CreateEmbeddedApplication(EngineServices services);

}  // namespace tf::embedded

#pragma once
// The embedded engine's workbook: the host interface's Workbook over a Book of the model.
// It owns the Book and one handle per sheet (so handles to a sheet compare equal), and
// reaches the application for events and the file layer.

#include <map>
#include <memory>

#include "addin/host/Workbook.h"
#include "hosts/embedded/Book.h"

namespace tf::embedded {

class EmbeddedApplication;
class EmbeddedWindow;
class EmbeddedWorksheet;

class EmbeddedWorkbook final : public host::Workbook {
 public:
  EmbeddedWorkbook(std::weak_ptr<EmbeddedApplication> app, std::unique_ptr<tf::embedded::Book> book);
  ~EmbeddedWorkbook() override;

  // The model; throws HostError 424 once the workbook is closed.
  tf::embedded::Book& Model() const;
  // The one handle of a sheet of this workbook.
  std::shared_ptr<EmbeddedWorksheet> Handle(Sheet& sheet);
  // The application, or nullptr when it is gone.
  std::shared_ptr<EmbeddedApplication> App() const { return app_.lock(); }
  // Called by the worksheet handle when its sheet is removed.
  void ForgetSheet(std::uint32_t id);
  // Closes without events or saving (the application's part of Close).
  void MarkClosed();
  // Adds a sheet at a position (0-based) under a fresh "SheetN" name, without events.
  Sheet& NewSheet(std::int32_t position);

  // ---- host::Workbook ----
  std::string Name() const override;
  std::string Path() const override;
  std::string FullName() const override;
  bool Saved() const override;
  void SetSaved(bool saved) override;
  bool Exists() const override;
  void Activate() override;
  void Save() override;
  void SaveAs(const std::string& path) override;
  bool Close(bool saveChanges) override;
  std::int32_t WorksheetCount() const override;
  host::WorksheetPtr WorksheetAt(std::int32_t index) const override;
  host::WorksheetPtr Worksheet(const std::string& name) const override;
  host::WorksheetPtr FindWorksheet(const std::string& name) const override;
  host::WorksheetPtr AddWorksheet(const host::WorksheetPtr& before, const host::WorksheetPtr& after) override;
  host::WorksheetPtr ActiveSheet() const override;
  std::vector<SheetEntry> Sheets() const override;
  bool ProtectStructure() const override;
  bool ProtectWindows() const override;
  void Protect(const std::string& password, bool structure, bool windows) override;
  void Unprotect(const std::string& password) override;
  std::vector<host::DocumentProperty> BuiltinDocumentProperties() const override;
  void SetBuiltinDocumentProperty(const std::string& name, const Variant& value) override;
  std::vector<host::DocumentProperty> CustomDocumentProperties() const override;
  void SetCustomDocumentProperty(const std::string& name, const Variant& value) override;
  std::vector<std::pair<std::string, std::string>> Names() const override;
  void AddName(const std::string& name, const std::string& refersTo) override;
  host::WindowPtr Window() override;

  bool WindowVisible() const { return windowVisible_; }
  void SetWindowVisible(bool on) { windowVisible_ = on; }

 private:
  void SaveTo(const std::string& path, bool saveAs);

  std::weak_ptr<EmbeddedApplication> app_;
  std::unique_ptr<tf::embedded::Book> book_;
  std::map<std::uint32_t, std::shared_ptr<EmbeddedWorksheet>> handles_;
  std::shared_ptr<EmbeddedWindow> window_;
  bool open_ = true;
  bool windowVisible_ = true;
};

}  // namespace tf::embedded

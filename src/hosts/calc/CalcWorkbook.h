#pragma once
// A Calc spreadsheet document as the host's Workbook. It keeps one handle per sheet (so
// handles to a sheet compare equal) and reaches the application for events.

#include <memory>
#include <string>
#include <vector>

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include "addin/host/Workbook.h"

namespace tf::calc {

class CalcApplication;
class CalcWindow;
class CalcWorksheet;

class CalcWorkbook final : public host::Workbook {
 public:
  CalcWorkbook(std::weak_ptr<CalcApplication> app, css::uno::Reference<css::sheet::XSpreadsheetDocument> doc);
  ~CalcWorkbook() override;

  const css::uno::Reference<css::sheet::XSpreadsheetDocument>& Uno() const { return doc_; }
  // The document; throws HostError 424 once it is closed.
  const css::uno::Reference<css::sheet::XSpreadsheetDocument>& Document() const;
  std::shared_ptr<CalcWorksheet> Handle(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet) const;
  std::shared_ptr<CalcApplication> App() const { return app_.lock(); }
  // Called when the office closed the document behind the add-in's back.
  void MarkClosed() { closed_ = true; }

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

 private:
  // Stores the document to a file URL of the format of the path's extension.
  void StoreTo(const std::string& path);

  std::weak_ptr<CalcApplication> app_;
  css::uno::Reference<css::sheet::XSpreadsheetDocument> doc_;
  mutable std::vector<std::shared_ptr<CalcWorksheet>> handles_;
  std::shared_ptr<CalcWindow> window_;
  std::string untitledName_;
  bool closed_ = false;
};

}  // namespace tf::calc

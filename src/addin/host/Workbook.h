#pragma once
// A workbook of the host: its worksheets in order, its file, saved state, protection,
// document properties and defined names. Handles stay valid objects after the workbook is
// closed, but every call then throws HostError (number 424).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addin/host/HostTypes.h"
#include "addin/host/Worksheet.h"

namespace tf::host {

class Window;
using WindowPtr = std::shared_ptr<Window>;

class Workbook : public std::enable_shared_from_this<Workbook> {
 public:
  virtual ~Workbook() = default;

  virtual std::string Name() const = 0;      // file name with extension, "Book1" when new
  virtual std::string Path() const = 0;      // folder, empty while never saved
  virtual std::string FullName() const = 0;  // folder and name, the name alone while never saved
  virtual bool Saved() const = 0;
  virtual void SetSaved(bool saved) = 0;
  virtual bool Exists() const = 0;           // false once closed
  virtual void Activate() = 0;
  // Save writes to the workbook's own file (throws when it never had one); SaveAs to a new
  // path, the format by its extension (.xlsx, .xlsm, .csv). Both raise the before-save event.
  virtual void Save() = 0;
  virtual void SaveAs(const std::string& path) = 0;
  // Closes the workbook, saving first when asked; raises the before-close event (which may
  // cancel: then it returns false and the workbook stays open).
  virtual bool Close(bool saveChanges = false) = 0;

  // ---- Worksheets (Workbook.Worksheets) -------------------------------------------------
  virtual std::int32_t WorksheetCount() const = 0;
  // 1-based; throws HostError 9 ("Subscript out of range") outside 1..count.
  virtual WorksheetPtr WorksheetAt(std::int32_t index) const = 0;
  // By name without regard to case; throws HostError 9 when there is none.
  virtual WorksheetPtr Worksheet(const std::string& name) const = 0;
  // By name; nullptr when there is none.
  virtual WorksheetPtr FindWorksheet(const std::string& name) const = 0;
  // Worksheets.Add: a new sheet "SheetN" before or after a sheet (one given), or before the
  // active sheet when neither is; the new sheet becomes active.
  virtual WorksheetPtr AddWorksheet(const WorksheetPtr& before = nullptr, const WorksheetPtr& after = nullptr) = 0;
  virtual WorksheetPtr ActiveSheet() const = 0;

  // Workbook.Sheets: every sheet in workbook order, worksheets and the others (chart sheets,
  // "Chart"), each with its type name and name; `worksheet` is set for worksheets only. A host
  // that keeps worksheets alone lists those.
  struct SheetEntry {
    std::string typeName;
    std::string name;
    WorksheetPtr worksheet;
  };
  virtual std::vector<SheetEntry> Sheets() const {
    std::vector<SheetEntry> out;
    for (std::int32_t i = 1; i <= WorksheetCount(); ++i) {
      WorksheetPtr w = WorksheetAt(i);
      out.push_back({w->TypeName(), w->Name(), w});
    }
    return out;
  }

  virtual bool ProtectStructure() const = 0;
  virtual bool ProtectWindows() const = 0;
  virtual void Protect(const std::string& password, bool structure, bool windows) = 0;
  virtual void Unprotect(const std::string& password) = 0;

  // Every built-in property in the host's order (Empty where it has no value): ("Title", "Subject", "Author",
  // "Keywords", "Comments", "Template", "Last Author", "Revision Number", "Application Name",
  // "Last Print Date", "Creation Date", "Last Save Time", "Category", "Manager", "Company",
  // "Hyperlink Base", "Content Status").
  virtual std::vector<DocumentProperty> BuiltinDocumentProperties() const = 0;
  virtual void SetBuiltinDocumentProperty(const std::string& name, const Variant& value) = 0;
  virtual std::vector<DocumentProperty> CustomDocumentProperties() const = 0;
  virtual void SetCustomDocumentProperty(const std::string& name, const Variant& value) = 0;

  // Defined names of the workbook (both levels): name and formula text. AddName takes
  // "Sheet1!Name" (or "'My sheet'!Name") for a name of one sheet.
  virtual std::vector<std::pair<std::string, std::string>> Names() const = 0;
  virtual void AddName(const std::string& name, const std::string& refersTo) = 0;

  virtual WindowPtr Window() = 0;  // the workbook's window
};

// Workbook.Worksheets as a collection object.
class Worksheets {
 public:
  explicit Worksheets(WorkbookPtr book) : book_(std::move(book)) {}
  std::int32_t Count() const { return book_->WorksheetCount(); }
  WorksheetPtr Item(std::int32_t index) const { return book_->WorksheetAt(index); }
  WorksheetPtr Item(const std::string& name) const { return book_->Worksheet(name); }
  WorksheetPtr Add(const WorksheetPtr& before = nullptr, const WorksheetPtr& after = nullptr) const {
    return book_->AddWorksheet(before, after);
  }

 private:
  WorkbookPtr book_;
};

}  // namespace tf::host

/*
 * Presents a Calc spreadsheet document as a host workbook: its name and path, saving, closing,
 * sheets, protection, document properties, named ranges and window. Almost every method reaches
 * the document through Document(), which throws once Close has set closed_. Sheet objects are
 * cached in handles_ and matched by sheet position. Activate, saving, closing and adding a sheet
 * notify the application's listeners while events are enabled, and exceptions thrown by a listener
 * are swallowed.
 */
#include "hosts/calc/CalcWorkbook.h"

#include <cstdio>
#include <filesystem>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <osl/file.hxx>

#include "addin/host/HostError.h"
#include "base/TextCase.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcWindow.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// Case-insensitive comparison through FoldCase, used for sheet names and property names.
bool TextEqualsNoCase(const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); }

std::string SystemPath(const OUString& url) {
  OUString path;
  // Returns empty on a URL that is not a file URL, and FullName then reports the URL itself.
  if (osl::FileBase::getSystemPathFromFileURL(url, path) != osl::FileBase::E_None) return std::string();
  return FromOUString(path);
}
}  // namespace

CalcWorkbook::CalcWorkbook(std::weak_ptr<CalcApplication> app, Reference<css::sheet::XSpreadsheetDocument> doc)
    : app_(std::move(app)), doc_(std::move(doc)) {
  // A new document has no file; the office titles it "Untitled N", the host "BookN".
  static int untitled = 0;
  // The counter is shared by every workbook in the process and grows with each construction,
  // including documents that have a file. The first gives Book1, the second Book2, and numbers are
  // never reused.
  untitledName_ = std::string("Book") + std::to_string(++untitled);
}

CalcWorkbook::~CalcWorkbook() = default;

const Reference<css::sheet::XSpreadsheetDocument>& CalcWorkbook::Document() const {
  // Throws kObjectRequired after Close. Exists is the non-throwing check.
  if (closed_) throw host::HostError("The workbook is closed.", host::HostError::kObjectRequired);
  return doc_;
}

std::shared_ptr<CalcWorksheet> CalcWorkbook::Handle(const Reference<css::sheet::XSpreadsheet>& sheet) const {
  // The office gives a new object for each access to a sheet: handles are matched by the
  // sheet's position, and handles of deleted sheets are dropped.
  sal_Int16 pos = Reference<css::sheet::XCellRangeAddressable>(sheet, UNO_QUERY_THROW)->getRangeAddress().Sheet;
  // One look at each handle's position: handles of deleted sheets go, a match is returned.
  std::shared_ptr<CalcWorksheet> found;
  // Each handle is examined once: a handle whose Position throws is removed, and the first handle
  // at the wanted position is kept. Example: with handles at positions 0 and 2 plus one for a
  // deleted sheet, a request for position 2 returns the second handle and drops the third.
  std::erase_if(handles_, [&](const auto& h) {
    try {
      if (!found && h->Position() == pos) found = h;
      return false;
    } catch (const host::HostError&) {
      return true;
    } catch (const uno::Exception&) {
      return true;
    }
  });
  if (found) return found;
  // Requires this workbook to be owned by a shared_ptr; the const cast undoes the const of this
  // method.
  auto self = std::static_pointer_cast<CalcWorkbook>(std::const_pointer_cast<host::Workbook>(shared_from_this()));
  handles_.push_back(std::make_shared<CalcWorksheet>(self, sheet));
  return handles_.back();
}

std::string CalcWorkbook::Name() const {
  std::string full = FullName();
  // Splits at the last '/'. For example, "/home/u/data.ods" gives Name "data.ods" and Path
  // "/home/u", while "Book1" gives Name "Book1" and an empty Path.
  std::size_t slash = full.rfind('/');
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

std::string CalcWorkbook::Path() const {
  std::string full = FullName();
  std::size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

std::string CalcWorkbook::FullName() const {
  return Office("Workbook name", [&] {
    OUString url = Reference<css::frame::XModel>(Document(), UNO_QUERY_THROW)->getURL();
    // A document without a URL has never been saved and uses its BookN name.
    if (url.isEmpty()) return untitledName_;
    std::string path = SystemPath(url);
    return path.empty() ? FromOUString(url) : path;
  });
}

bool CalcWorkbook::Saved() const {
  // Saved is the inverse of the document's modified flag.
  return Office("Saved", [&] { return !Reference<css::util::XModifiable>(Document(), UNO_QUERY_THROW)->isModified(); });
}

void CalcWorkbook::SetSaved(bool saved) {
  Office("Saved", [&] { Reference<css::util::XModifiable>(Document(), UNO_QUERY_THROW)->setModified(!saved); });
}

bool CalcWorkbook::Exists() const {
  if (closed_) return false;
  try {
    // Probes the model with a harmless call; any UNO exception, for example from a disposed
    // document, counts as gone.
    Reference<css::frame::XModel> model(doc_, UNO_QUERY_THROW);
    model->getURL();
    return true;
  } catch (const uno::Exception&) {
    return false;
  }
}

void CalcWorkbook::Activate() {
  // Called only for its check, so a closed workbook throws here.
  Document();
  if (auto app = App()) {
    auto self = std::static_pointer_cast<CalcWorkbook>(shared_from_this());
    app->SetActive(self);
    // EnableEvents is checked before each listener, so a listener that turns events off stops the
    // remaining ones.
    for (auto* l : app->Listeners())
      if (app->EnableEvents()) {
        try {
          l->WorkbookActivate(self);
        } catch (...) {
        }
      }
  }
}

void CalcWorkbook::StoreTo(const std::string& path) {
  std::filesystem::path target(path);
  std::string ext = target.extension().string();
  // The extension is lowercased, so ".XLSX" selects the same filter. An unknown extension throws
  // before any listener is told.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string filter;
  if (ext == ".xlsx") filter = "Calc MS Excel 2007 XML";
  else if (ext == ".xlsm") filter = "Calc MS Excel 2007 VBA XML";
  else if (ext == ".csv") filter = "Text - txt - csv (StarCalc)";
  else if (ext == ".ods") filter = "calc8";
  else throw host::HostError(std::string("Cannot save \"") + path + "\": the file type must be .xlsx, .xlsm, .csv or .ods.");
  bool cancel = false;
  auto self = std::static_pointer_cast<CalcWorkbook>(shared_from_this());
  if (auto app = App(); app && app->EnableEvents())
    for (auto* l : app->Listeners()) {
      try {
        // cancel is shared by all listeners: any of them may set it, and the ones after still run
        // and see it.
        l->WorkbookBeforeSave(self, false, cancel);
      } catch (...) {
      }
    }
  // A cancelled save returns without error and writes nothing.
  if (cancel) return;
  // Written beside the target, then renamed over it: a failed save leaves the user's file.
  std::filesystem::path temp = target;
  // The temporary name keeps the real extension; for example, "report.xlsx" becomes
  // "report.xlsx.tf-saving.xlsx".
  temp += std::string(".tf-saving") + ext;
  Office("Save", [&] {
    OUString url;
    // A relative path is made absolute against the process's current directory before it is turned
    // into a file URL.
    osl::FileBase::getFileURLFromSystemPath(ToOUString(std::filesystem::absolute(temp).string()), url);
    uno::Sequence<css::beans::PropertyValue> args(2);
    auto* a = args.getArray();
    a[0].Name = "FilterName";
    a[0].Value <<= ToOUString(filter);
    a[1].Name = "Overwrite";
    a[1].Value <<= true;
    // storeToURL writes a copy and leaves the document's own URL and modified flag alone.
    Reference<css::frame::XStorable>(Document(), UNO_QUERY_THROW)->storeToURL(url, args);
  });
  std::error_code ec;
  // Rename replaces the target. When it fails, the temporary file is removed and the original
  // target is left as it was.
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw host::HostError(std::string("Cannot save \"") + path + "\": the file could not be replaced.");
  }
}

void CalcWorkbook::Save() {
  std::string full = FullName();
  // An empty Path means the workbook has no file yet, as for BookN, so there is nothing to save
  // to.
  if (Path().empty()) throw host::HostError(std::string("The workbook \"") + Name() + "\" was never saved: use SaveAs.");
  StoreTo(full);
  // Needed because storeToURL does not clear the modified flag.
  SetSaved(true);
}

void CalcWorkbook::SaveAs(const std::string& path) {
  // After the copy is written, attachResource moves the document to the new URL, so FullName, Name
  // and later Save calls use the new path.
  StoreTo(path);
  // The document now belongs to the new file, as after the host's Save As.
  Office("Save As", [&] {
    OUString url;
    osl::FileBase::getFileURLFromSystemPath(ToOUString(std::filesystem::absolute(path).string()), url);
    uno::Sequence<css::beans::PropertyValue> args;
    Reference<css::frame::XModel>(Document(), UNO_QUERY_THROW)->attachResource(url, args);
  });
  SetSaved(true);
}

bool CalcWorkbook::Close(bool saveChanges) {
  // Closing twice is a no-op that reports success.
  if (closed_) return true;
  auto self = std::static_pointer_cast<CalcWorkbook>(shared_from_this());
  auto app = App();
  bool cancel = false;
  if (app && app->EnableEvents())
    for (auto* l : app->Listeners()) {
      try {
        l->WorkbookBeforeClose(self, cancel);
      } catch (...) {
      }
    }
  // A cancelled close returns false and leaves the document open.
  if (cancel) return false;
  // Saves only when asked to and when the document is modified; an untitled workbook throws here
  // before anything is closed.
  if (saveChanges && !Saved()) Save();
  // Uses doc_ directly, because Document() is still valid at this point anyway. close(true) hands
  // ownership of closing to the office.
  Office("Close", [&] { Reference<css::util::XCloseable>(doc_, UNO_QUERY_THROW)->close(true); });
  // Set only after the office closed the document; the application then drops this workbook.
  closed_ = true;
  if (app) app->Forget(this);
  return true;
}

std::int32_t CalcWorkbook::WorksheetCount() const {
  return Office("Worksheets", [&] {
    return static_cast<std::int32_t>(Reference<css::container::XIndexAccess>(Document()->getSheets(), UNO_QUERY_THROW)->getCount());
  });
}

host::WorksheetPtr CalcWorkbook::WorksheetAt(std::int32_t index) const {
  // Indexes are 1-based: 0, or anything above the sheet count, throws kSubscriptOutOfRange.
  if (index < 1 || index > WorksheetCount()) throw host::HostError("Subscript out of range", host::HostError::kSubscriptOutOfRange);
  return Office("Worksheets", [&] {
    Reference<css::container::XIndexAccess> sheets(Document()->getSheets(), UNO_QUERY_THROW);
    return std::static_pointer_cast<host::Worksheet>(
        Handle(Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(index - 1), UNO_QUERY_THROW)));
  });
}

host::WorksheetPtr CalcWorkbook::FindWorksheet(const std::string& name) const {
  // Linear, case-insensitive scan that returns the first match, or null when no sheet has the
  // name. The count is read once, before the loop.
  for (std::int32_t i = 1, n = WorksheetCount(); i <= n; ++i) {
    auto w = WorksheetAt(i);
    if (TextEqualsNoCase(w->Name(), name)) return w;
  }
  return nullptr;
}

host::WorksheetPtr CalcWorkbook::Worksheet(const std::string& name) const {
  auto w = FindWorksheet(name);
  // Unlike FindWorksheet, a missing name throws.
  if (!w) throw host::HostError("Subscript out of range", host::HostError::kSubscriptOutOfRange);
  return w;
}

host::WorksheetPtr CalcWorkbook::AddWorksheet(const host::WorksheetPtr& before, const host::WorksheetPtr& after) {
  // Protected structure refuses before any name is chosen.
  if (ProtectStructure()) throw host::HostError("The workbook is protected: sheets cannot be added.");
  std::string name;
  // The search starts at count + 1: with 3 sheets it tries Sheet4, then Sheet5 if Sheet4 exists,
  // and so on.
  for (int n = WorksheetCount() + 1;; ++n) {
    name = std::string("Sheet") + std::to_string(n);
    if (!FindWorksheet(name)) break;
  }
  sal_Int16 pos;
  // The office's insert position is 0-based. Before sheet 2 gives 1, after sheet 2 gives 2, and
  // with neither the new sheet goes before the active sheet.
  if (before) pos = static_cast<sal_Int16>(before->Index() - 1);
  else if (after) pos = static_cast<sal_Int16>(after->Index());
  else pos = static_cast<sal_Int16>(ActiveSheet()->Index() - 1);
  Office("Add sheet", [&] { Document()->getSheets()->insertNewByName(ToOUString(name), pos); });
  // Looked up by its unique name after insertion, then activated, and listeners receive this
  // handle.
  auto sheet = Worksheet(name);
  sheet->Activate();
  auto self = std::static_pointer_cast<CalcWorkbook>(shared_from_this());
  if (auto app = App(); app && app->EnableEvents())
    for (auto* l : app->Listeners()) {
      try {
        l->WorkbookNewSheet(self, sheet);
      } catch (...) {
      }
    }
  return sheet;
}

host::WorksheetPtr CalcWorkbook::ActiveSheet() const {
  return Office("Active sheet", [&]() -> host::WorksheetPtr {
    Reference<css::frame::XModel> model(Document(), UNO_QUERY_THROW);
    Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), uno::UNO_QUERY);
    // Falls back to the first sheet when the current controller is not a spreadsheet view, or
    // there is none.
    if (view.is()) return Handle(view->getActiveSheet());
    return WorksheetAt(1);
  });
}

bool CalcWorkbook::ProtectStructure() const {
  return Office("Protection", [&] { return Reference<css::util::XProtectable>(Document(), UNO_QUERY_THROW)->isProtected(); });
}

// Window protection is never reported, and Protect ignores its windows argument.
bool CalcWorkbook::ProtectWindows() const { return false; }

void CalcWorkbook::Protect(const std::string& password, bool structure, bool) {
  // Only structure protection reaches the office; with structure false nothing happens.
  if (!structure) return;
  Office("Protect workbook", [&] { Reference<css::util::XProtectable>(Document(), UNO_QUERY_THROW)->protect(ToOUString(password)); });
}

void CalcWorkbook::Unprotect(const std::string& password) {
  try {
    Reference<css::util::XProtectable>(Document(), UNO_QUERY_THROW)->unprotect(ToOUString(password));
  } catch (const uno::Exception&) {
    // Any UNO failure is reported as a wrong password. A HostError from Document() on a closed
    // workbook is not a UNO exception, so it passes through unchanged.
    throw host::HostError("The password you supplied is not correct.");
  }
}

std::vector<host::DocumentProperty> CalcWorkbook::BuiltinDocumentProperties() const {
  return Office("Document properties", [&] {
    auto p = Reference<css::document::XDocumentPropertiesSupplier>(Document(), UNO_QUERY_THROW)->getDocumentProperties();
    // Empty text becomes an empty Variant rather than an empty string.
    auto text = [](const OUString& s) { return s.isEmpty() ? Variant() : Variant(FromOUString(s)); };
    std::vector<host::DocumentProperty> out;
    out.push_back({"Title", text(p->getTitle())});
    out.push_back({"Subject", text(p->getSubject())});
    out.push_back({"Author", text(p->getAuthor())});
    std::string keywords;
    // Keywords are joined with ", ", and no keywords give an empty Variant.
    for (const OUString& k : p->getKeywords()) keywords += (keywords.empty() ? "" : ", ") + FromOUString(k);
    out.push_back({"Keywords", keywords.empty() ? Variant() : Variant(keywords)});
    out.push_back({"Comments", text(p->getDescription())});
    out.push_back({"Template", text(p->getTemplateName())});
    out.push_back({"Last Author", text(p->getModifiedBy())});
    out.push_back({"Revision Number", Variant(static_cast<double>(p->getEditingCycles()))});
    out.push_back({"Application Name", text(p->getGenerator())});
    // These names always come back empty, so the list holds 17 entries in a fixed order.
    for (const char* n : {"Last Print Date", "Creation Date", "Last Save Time", "Category", "Manager", "Company",
                          "Hyperlink Base", "Content Status"})
      out.push_back({n, Variant()});
    return out;
  });
}

void CalcWorkbook::SetBuiltinDocumentProperty(const std::string& name, const Variant& value) {
  Office("Document properties", [&] {
    auto p = Reference<css::document::XDocumentPropertiesSupplier>(Document(), UNO_QUERY_THROW)->getDocumentProperties();
    // A value that is not a string clears the property to empty text.
    OUString v = ToOUString(value.IsString() ? value.Text() : std::string());
    // Only Title, Subject, Author and Comments, in any case, can be set; any other name throws.
    if (TextEqualsNoCase(name, "Title")) p->setTitle(v);
    else if (TextEqualsNoCase(name, "Subject")) p->setSubject(v);
    else if (TextEqualsNoCase(name, "Author")) p->setAuthor(v);
    else if (TextEqualsNoCase(name, "Comments")) p->setDescription(v);
    else throw host::HostError(std::string("The document property \"") + name + "\" cannot be set on this host.");
  });
}

// There are never any custom properties, and setting one always throws.
std::vector<host::DocumentProperty> CalcWorkbook::CustomDocumentProperties() const { return {}; }

void CalcWorkbook::SetCustomDocumentProperty(const std::string& name, const Variant&) {
  throw host::HostError(std::string("The custom document property \"") + name + "\" cannot be set on this host.");
}

std::vector<std::pair<std::string, std::string>> CalcWorkbook::Names() const {
  return Office("Names", [&] {
    Reference<css::beans::XPropertySet> props(Document(), UNO_QUERY_THROW);
    Reference<css::sheet::XNamedRanges> names(props->getPropertyValue("NamedRanges"), UNO_QUERY_THROW);
    std::vector<std::pair<std::string, std::string>> out;
    for (const OUString& n : names->getElementNames()) {
      Reference<css::sheet::XNamedRange> r(names->getByName(n), UNO_QUERY_THROW);
      // The office's content gets a leading "=" for conversion, which is then stripped and added
      // back, so every result starts with "=".
      out.emplace_back(FromOUString(n), std::string("=") + FormulaFromOffice(std::string("=") + FromOUString(r->getContent())).substr(1));
    }
    return out;
  });
}

void CalcWorkbook::AddName(const std::string& name, const std::string& refersTo) {
  // Names containing '!' would be sheet-level names and are refused.
  if (name.find('!') != std::string::npos) throw host::HostError("Names of one sheet are not available on this host.");
  Office("Add name", [&] {
    Reference<css::beans::XPropertySet> props(Document(), UNO_QUERY_THROW);
    Reference<css::sheet::XNamedRanges> names(props->getPropertyValue("NamedRanges"), UNO_QUERY_THROW);
    // The office stores the content without its "=": one is added when missing, the text is
    // converted, and the first character is dropped.
    std::string content = FormulaToOffice(refersTo.empty() || refersTo[0] != '=' ? std::string("=") + refersTo : refersTo).substr(1);
    // An existing name is replaced by removing it and adding it again, based at sheet 0, cell A1,
    // with type 0.
    if (names->hasByName(ToOUString(name))) names->removeByName(ToOUString(name));
    names->addNewByName(ToOUString(name), ToOUString(content), css::table::CellAddress(0, 0, 0), 0);
  });
}

host::WindowPtr CalcWorkbook::Window() {
  // Created on first use and reused after that; it holds only a weak link back to this workbook.
  if (!window_) window_ = std::make_shared<CalcWindow>(std::static_pointer_cast<CalcWorkbook>(shared_from_this()));
  return window_;
}

}  // namespace tf::calc

/*
 * Implements the host's Workbook over a model Book that this object owns. Most methods first call
 * Model(), which throws once the workbook is closed, then read or change the Book and clear its
 * saved flag. Worksheet handles are made lazily by Handle() and cached by sheet id, so every
 * lookup of a sheet returns the same object; ForgetSheet, MarkClosed and the destructor mark them
 * deleted. Operations the application observes (save, close, add sheet) raise its events through
 * App(), which may be null. Save and SaveAs both end in SaveTo, which writes through the
 * application's file layer.
 */
#include "hosts/embedded/EmbeddedWorkbook.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "addin/host/HostError.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWindow.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/FormulaService.h"
#include "hosts/embedded/PasswordHash.h"

namespace tf::embedded {

using host::HostError;

EmbeddedWorkbook::EmbeddedWorkbook(std::weak_ptr<EmbeddedApplication> app, std::unique_ptr<tf::embedded::Book> book)
    : app_(std::move(app)), book_(std::move(book)) {}

// Handles may still be held by callers after this object is gone, so each one is marked deleted
// before the Book it points into is destroyed along with this object.
EmbeddedWorkbook::~EmbeddedWorkbook() {
  for (auto& [id, handle] : handles_) handle->MarkDeleted();
}

// Every accessor of the model goes through here, so after MarkClosed any call on the workbook
// throws instead of touching the reset Book.
tf::embedded::Book& EmbeddedWorkbook::Model() const {
  if (!open_ || !book_) throw HostError("Object required: the workbook has been closed", HostError::kObjectRequired);
  return *book_;
}

// Returns the cached handle for the sheet's id, or creates one that holds a weak reference back to
// this workbook. shared_from_this requires this workbook to be owned by a shared_ptr.
std::shared_ptr<EmbeddedWorksheet> EmbeddedWorkbook::Handle(Sheet& sheet) {
  auto it = handles_.find(sheet.Id());
  if (it != handles_.end()) return it->second;
  auto self = std::static_pointer_cast<EmbeddedWorkbook>(shared_from_this());
  auto handle = std::make_shared<EmbeddedWorksheet>(self, &sheet);
  handles_.emplace(sheet.Id(), handle);
  return handle;
}

// An id without a handle is ignored. Otherwise the handle is marked deleted and dropped from the
// cache, so a later Handle() call for that id would build a new one.
void EmbeddedWorkbook::ForgetSheet(std::uint32_t id) {
  auto it = handles_.find(id);
  if (it == handles_.end()) return;
  it->second->MarkDeleted();
  handles_.erase(it);
}

// Afterwards open_ is false and book_ is empty. Exists() then returns false, and Model() throws
// for this object and, through their Owner() check, for its worksheet handles.
void EmbeddedWorkbook::MarkClosed() {
  for (auto& [id, handle] : handles_) handle->MarkDeleted();
  handles_.clear();
  open_ = false;
  book_.reset();
}

// Numbering starts at nextSheetNumber (at least 1) and skips names already taken. With
// nextSheetNumber 3 and a Sheet3 present, the sheet is named Sheet4 and the counter becomes 5.
Sheet& EmbeddedWorkbook::NewSheet(std::int32_t position) {
  tf::embedded::Book& b = Model();
  std::int32_t n = std::max(1, b.nextSheetNumber);
  while (b.FindSheet("Sheet" + std::to_string(n))) ++n;
  b.nextSheetNumber = n + 1;
  return b.AddSheet("Sheet" + std::to_string(n), position);
}

std::string EmbeddedWorkbook::Name() const { return Model().name; }
std::string EmbeddedWorkbook::Path() const { return Model().path; }
std::string EmbeddedWorkbook::FullName() const { return Model().FullName(); }
bool EmbeddedWorkbook::Saved() const { return Model().saved; }
void EmbeddedWorkbook::SetSaved(bool saved) { Model().saved = saved; }
bool EmbeddedWorkbook::Exists() const { return open_ && book_ != nullptr; }

void EmbeddedWorkbook::Activate() {
  // Model() is called only for its check, so a closed workbook throws before the application is
  // asked to activate it.
  Model();
  if (auto app = App()) app->ActivateWorkbook(this);
}

void EmbeddedWorkbook::Save() {
  const tf::embedded::Book& b = Model();
  // A book with no path has never been written. Save refuses it rather than invent a file name, so
  // SaveAs must be used first.
  if (b.path.empty()) {
    throw HostError("Save method of Workbook class failed: \"" + b.name + "\" has never been saved; give it a file name first");
  }
  SaveTo(b.FullName(), false);
}

void EmbeddedWorkbook::SaveAs(const std::string& path) {
  if (path.empty()) throw HostError("SaveAs method of Workbook class failed: no file name");
  std::error_code ec;
  // This overload reports failure through ec instead of throwing; in that case the path is saved
  // exactly as given.
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  SaveTo(ec ? path : full.string(), true);
}

// Shared by Save and SaveAs. A listener may set cancel in WorkbookBeforeSave, which makes this
// return without writing or error. Without an application there is no file layer, so the save
// throws. On success, a SaveAs renames the book to the file's name and folder, and the stamp from
// the file layer and the saved flag are recorded. On failure the book is left unchanged.
void EmbeddedWorkbook::SaveTo(const std::string& path, bool saveAs) {
  tf::embedded::Book& b = Model();
  auto app = App();
  auto self = std::static_pointer_cast<EmbeddedWorkbook>(shared_from_this());
  bool cancel = false;
  if (app) app->Raise([&](host::ApplicationEvents& l) { l.WorkbookBeforeSave(self, false, cancel); });
  if (cancel) return;
  WorkbookFileIo* io = app ? app->Services().fileIo : nullptr;
  if (!io) throw HostError("Cannot save \"" + path + "\": this host has no file layer installed");
  const FileResult result = io->Save(b, path, app ? app->Progress() : FileProgress());
  // The warnings are handed over before the result is checked, so they are available after a
  // failed save too.
  if (app) app->SetLastFileWarnings(result.warnings);
  if (!result.ok) {
    throw HostError(result.message.empty() ? "Cannot save \"" + path + "\"" : result.message);
  }
  if (saveAs) {
    const std::filesystem::path p(path);
    b.name = p.filename().string();
    b.path = p.parent_path().string();
  }
  b.source = result.stamp;
  b.saved = true;
}

// Returns false only when a WorkbookBeforeClose listener cancels. With saveChanges, a dirty book
// is saved first; if Save throws (for example, on a never-saved book), the exception leaves the
// workbook open. Otherwise the book is removed from the application and closed through MarkClosed.
bool EmbeddedWorkbook::Close(bool saveChanges) {
  Model();
  auto app = App();
  auto self = std::static_pointer_cast<EmbeddedWorkbook>(shared_from_this());
  bool cancel = false;
  if (app) app->Raise([&](host::ApplicationEvents& l) { l.WorkbookBeforeClose(self, cancel); });
  if (cancel) return false;
  if (saveChanges && !Model().saved) Save();
  if (app) app->RemoveWorkbook(this);
  MarkClosed();
  return true;
}

std::int32_t EmbeddedWorkbook::WorksheetCount() const { return Model().SheetCount(); }

// Chart sheets exist only as entries in chartSheets and are interleaved here: each chart goes just
// before the worksheet whose id is its beforeSheetId. For worksheets A and B and a chart whose
// beforeSheetId is B's id, the list is A, Chart, B. Chart entries carry no worksheet pointer.
std::vector<host::Workbook::SheetEntry> EmbeddedWorkbook::Sheets() const {
  const tf::embedded::Book& b = Model();
  std::vector<SheetEntry> out;
  std::vector<bool> placed(b.chartSheets.size(), false);
  for (std::int32_t i = 0; i < b.SheetCount(); ++i) {
    const std::uint32_t id = b.SheetAt(i).Id();
    for (std::size_t c = 0; c < b.chartSheets.size(); ++c) {
      if (b.chartSheets[c].beforeSheetId == id) {
        out.push_back({"Chart", b.chartSheets[c].name, nullptr});
        placed[c] = true;
      }
    }
    host::WorksheetPtr w = WorksheetAt(i + 1);
    out.push_back({w->TypeName(), w->Name(), w});
  }
  // After the last worksheet, and where the worksheet a chart stood before has gone.
  for (std::size_t c = 0; c < b.chartSheets.size(); ++c) {
    if (!placed[c]) out.push_back({"Chart", b.chartSheets[c].name, nullptr});
  }
  return out;
}

host::WorksheetPtr EmbeddedWorkbook::WorksheetAt(std::int32_t index) const {
  tf::embedded::Book& b = Model();
  // index is 1-based. Handle() fills the handle cache, which is why this const method casts away
  // const.
  if (index < 1 || index > b.SheetCount()) {
    throw HostError("Subscript out of range: there is no worksheet " + std::to_string(index), HostError::kSubscriptOutOfRange);
  }
  return const_cast<EmbeddedWorkbook*>(this)->Handle(b.SheetAt(index - 1));
}

host::WorksheetPtr EmbeddedWorkbook::Worksheet(const std::string& name) const {
  auto sheet = FindWorksheet(name);
  if (!sheet) {
    throw HostError("Subscript out of range: there is no worksheet named \"" + name + "\" in " + Model().name,
                    HostError::kSubscriptOutOfRange);
  }
  return sheet;
}

host::WorksheetPtr EmbeddedWorkbook::FindWorksheet(const std::string& name) const {
  Sheet* s = Model().FindSheet(name);
  if (!s) return nullptr;
  return const_cast<EmbeddedWorkbook*>(this)->Handle(*s);
}

// Without an anchor the sheet goes at the active sheet's index, so it lands before the active
// sheet: with the third sheet active (index 2), the new sheet becomes index 2. An anchor must be a
// sheet of this same Book, and "after" places the new sheet one index later. The new sheet is
// activated, then WorkbookNewSheet is raised.
host::WorksheetPtr EmbeddedWorkbook::AddWorksheet(const host::WorksheetPtr& before, const host::WorksheetPtr& after) {
  tf::embedded::Book& b = Model();
  if (b.protection.structure) throw HostError("Add method of Sheets class failed: the workbook's structure is protected");
  std::int32_t position = b.activeSheet;
  const host::WorksheetPtr& anchor = before ? before : after;
  if (anchor) {
    auto* other = dynamic_cast<EmbeddedWorksheet*>(anchor.get());
    if (!other || &other->Model().Parent() != &b) {
      throw HostError("Add method of Sheets class failed: the sheet to place it by is not in " + b.name);
    }
    position = b.IndexOf(other->Model()) + (before ? 0 : 1);
  }
  // An empty book takes the sheet at 0, whatever activeSheet holds.
  if (b.SheetCount() == 0) position = 0;
  Sheet& sheet = NewSheet(position);
  b.saved = false;
  if (FormulaService* service = b.Formulas()) service->SheetAdded(sheet.Id());
  auto handle = Handle(sheet);
  handle->Activate();
  auto self = std::static_pointer_cast<EmbeddedWorkbook>(shared_from_this());
  if (auto app = App()) app->Raise([&](host::ApplicationEvents& l) { l.WorkbookNewSheet(self, handle); });
  return handle;
}

host::WorksheetPtr EmbeddedWorkbook::ActiveSheet() const {
  tf::embedded::Book& b = Model();
  if (b.SheetCount() == 0) return nullptr;
  // activeSheet is clamped into range, so a stale index still yields a sheet instead of throwing.
  const std::int32_t i = std::clamp(b.activeSheet, 0, b.SheetCount() - 1);
  return const_cast<EmbeddedWorkbook*>(this)->Handle(b.SheetAt(i));
}

bool EmbeddedWorkbook::ProtectStructure() const { return Model().protection.structure; }
bool EmbeddedWorkbook::ProtectWindows() const { return Model().protection.windows; }

// Only the legacy hash is stored. The algorithm, hash and salt fields are cleared so that
// Unprotect can check this password.
void EmbeddedWorkbook::Protect(const std::string& password, bool structure, bool windows) {
  tf::embedded::Book& b = Model();
  b.protection.structure = structure;
  b.protection.windows = windows;
  b.protection.legacyHash = LegacyPasswordHash(password);
  b.protection.algorithm.clear();
  b.protection.hashValue.clear();
  b.protection.saltValue.clear();
  b.saved = false;
}

// A book with neither flag set is left as is, whatever the password. A book protected with an
// algorithm hash (hashValue present) cannot be checked here and throws. Otherwise the legacy hash
// of the given password must match before all protection is reset.
void EmbeddedWorkbook::Unprotect(const std::string& password) {
  tf::embedded::Book& b = Model();
  if (!b.protection.structure && !b.protection.windows) return;
  if (!b.protection.hashValue.empty()) {
    throw HostError("The password of " + b.name + " uses a hash this host cannot check; remove the protection in the program that set it");
  }
  if (b.protection.legacyHash != LegacyPasswordHash(password)) {
    throw HostError("The password you supplied is not correct for " + b.name);
  }
  b.protection = BookProtection{};
  b.saved = false;
}

namespace {
// Exactly one of text and value is set in each table entry: text for string properties, value for
// the three date ones.
struct PropertyField {
  const char* name;
  std::string DocumentProperties::*text;
  Variant DocumentProperties::*value;
};

// The built-in properties the file formats carry, in the host's order.
const PropertyField kProperties[] = {
    {"Title", &DocumentProperties::title, nullptr},
    {"Subject", &DocumentProperties::subject, nullptr},
    {"Author", &DocumentProperties::author, nullptr},
    {"Keywords", &DocumentProperties::keywords, nullptr},
    {"Comments", &DocumentProperties::comments, nullptr},
    {"Template", &DocumentProperties::templateName, nullptr},
    {"Last Author", &DocumentProperties::lastAuthor, nullptr},
    {"Revision Number", &DocumentProperties::revision, nullptr},
    {"Application Name", &DocumentProperties::application, nullptr},
    {"Last Print Date", nullptr, &DocumentProperties::lastPrinted},
    {"Creation Date", nullptr, &DocumentProperties::created},
    {"Last Save Time", nullptr, &DocumentProperties::modified},
    {"Category", &DocumentProperties::category, nullptr},
    {"Manager", &DocumentProperties::manager, nullptr},
    {"Company", &DocumentProperties::company, nullptr},
    {"Hyperlink Base", &DocumentProperties::hyperlinkBase, nullptr},
    {"Content Status", &DocumentProperties::contentStatus, nullptr},
};
}  // namespace

// An empty text property is reported as an Empty Variant rather than an empty string; date
// properties are returned as stored.
std::vector<host::DocumentProperty> EmbeddedWorkbook::BuiltinDocumentProperties() const {
  const DocumentProperties& p = Model().properties;
  std::vector<host::DocumentProperty> out;
  for (const PropertyField& f : kProperties) {
    Variant v;
    if (f.text && !(p.*f.text).empty()) v = Variant(p.*f.text);
    if (f.value) v = p.*f.value;
    out.push_back({f.name, v});
  }
  return out;
}

// Names match without regard to case. Text properties take the display text of any value; date
// properties accept only a date or Empty. An unknown name throws only after the whole table has
// been searched.
void EmbeddedWorkbook::SetBuiltinDocumentProperty(const std::string& name, const Variant& value) {
  DocumentProperties& p = Model().properties;
  for (const PropertyField& f : kProperties) {
    if (!EqualsNoCase(name, f.name)) continue;
    if (f.text) {
      p.*f.text = DisplayText(value);
    } else {
      if (!value.IsDate() && !value.IsEmpty()) {
        throw HostError("The document property \"" + name + "\" takes a date");
      }
      p.*f.value = value;
    }
    Model().saved = false;
    return;
  }
  throw HostError("There is no built-in document property named \"" + name + "\"", 5);
}

std::vector<host::DocumentProperty> EmbeddedWorkbook::CustomDocumentProperties() const {
  std::vector<host::DocumentProperty> out;
  for (const CustomProperty& c : Model().properties.custom) out.push_back({c.name, c.value});
  return out;
}

// A blank or all-space name is refused, and only text, number or boolean Variants are stored. A
// name already present (compared without case) has its value replaced and keeps its stored
// spelling; a new name is appended.
void EmbeddedWorkbook::SetCustomDocumentProperty(const std::string& name, const Variant& value) {
  auto& custom = Model().properties.custom;
  if (Trim(name).empty()) throw HostError("A document property needs a name");
  if (!(value.IsString() || value.IsNumber() || value.IsBoolean())) {
    throw HostError("The document property \"" + name + "\" takes a text, a number, a date or a boolean");
  }
  for (CustomProperty& c : custom) {
    if (EqualsNoCase(c.name, name)) {
      c.value = value;
      Model().saved = false;
      return;
    }
  }
  custom.push_back({name, value});
  Model().saved = false;
}

// A name scoped to a sheet is reported with the quoted sheet name as a prefix. If that sheet id no
// longer resolves, the bare name is reported.
std::vector<std::pair<std::string, std::string>> EmbeddedWorkbook::Names() const {
  const tf::embedded::Book& b = Model();
  std::vector<std::pair<std::string, std::string>> out;
  for (const DefinedName& n : b.names) {
    std::string name = n.name;
    if (n.scopeSheet != 0) {
      if (const Sheet* s = b.SheetById(n.scopeSheet)) name = QuoteSheetName(s->Name()) + name;
    }
    out.emplace_back(name, n.refersTo);
  }
  return out;
}

void EmbeddedWorkbook::AddName(const std::string& fullName, const std::string& refersTo) {
  tf::embedded::Book& b = Model();
  // "Sheet1!Local" (or "'My sheet'!Local") defines a name of that sheet, as Names.Add does.
  std::string name = fullName;
  std::uint32_t scope = 0;
  // The last '!' splits the sheet from the name, and that sheet must exist in this book.
  if (const std::size_t bang = fullName.rfind('!'); bang != std::string::npos) {
    std::string sheetName = fullName.substr(0, bang);
    // A quoted sheet name is unwrapped, and each doubled apostrophe inside becomes one: 'It''s'!
    // gives the sheet It's.
    if (sheetName.size() >= 2 && sheetName.front() == '\'' && sheetName.back() == '\'') {
      std::string unquoted;
      for (std::size_t i = 1; i + 1 < sheetName.size(); ++i) {
        unquoted += sheetName[i];
        if (sheetName[i] == '\'' && sheetName[i + 1] == '\'') ++i;
      }
      sheetName = unquoted;
    }
    const Sheet* sheet = b.FindSheet(sheetName);
    if (!sheet) throw HostError("The name \"" + fullName + "\" refers to no sheet of this workbook");
    scope = sheet->Id();
    name = fullName.substr(bang + 1);
  }
  // A valid name has 1 to 255 characters and starts with a letter, underscore or backslash. It
  // contains none of the listed punctuation and cannot be read as a cell reference, so A1 and R1C1
  // are refused.
  const bool valid = !name.empty() && name.size() <= 255 &&
                     (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_' || name[0] == '\\') &&
                     name.find_first_of(" !\"#$%&'()*+,-/:;<=>@[]^`{|}~") == std::string::npos &&
                     !ParseA1(name) && !ParseR1C1(name);
  if (!valid) throw HostError("The name \"" + name + "\" is not valid for a defined name");
  // A leading '=' is added to refersTo when missing; an empty refersTo stays empty.
  const std::string text = refersTo.empty() || refersTo[0] == '=' ? refersTo : "=" + refersTo;
  // A name with the same scope and the same spelling, ignoring case, is redefined rather than
  // added twice. The same name in another scope is a separate entry.
  for (DefinedName& n : b.names) {
    if (n.scopeSheet == scope && EqualsNoCase(n.name, name)) {
      n.refersTo = text;
      b.saved = false;
      return;
    }
  }
  b.names.push_back(DefinedName{name, text, scope, false, {}});
  b.saved = false;
}

// The window is created on the first call and kept, so each later call returns the same object
// while the workbook is open.
host::WindowPtr EmbeddedWorkbook::Window() {
  Model();
  if (!window_) window_ = std::make_shared<EmbeddedWindow>(std::static_pointer_cast<EmbeddedWorkbook>(shared_from_this()));
  return window_;
}

}  // namespace tf::embedded

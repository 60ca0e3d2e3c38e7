/*
 * Holds the engine's open workbooks as shared pointers and the active one as a raw pointer that is
 * always resolved back through that list. Opening and adding a workbook both go through AdoptBook,
 * then raise the open or new-workbook event, then activate the book. Workbooks call RemoveWorkbook
 * when they close, which drops the copied range tied to that book and passes activation to the
 * last book in the list. Events go to subscribed listeners through Raise, which does nothing while
 * events are disabled. Front ends feed double-clicks, right-clicks and hyperlinks in as events.
 */
#include "hosts/embedded/EmbeddedApplication.h"

#include <algorithm>
#include <filesystem>

#include "addin/host/HostError.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "hosts/embedded/EmbeddedCommandBars.h"
#include "hosts/embedded/EmbeddedWorkbook.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/FormulaService.h"

namespace tf::embedded {

using host::HostError;

EmbeddedApplication::EmbeddedApplication(EngineServices services) : services_(std::move(services)) {}

EmbeddedApplication::~EmbeddedApplication() {
  // Workbooks that outlive the application are marked closed, so they stop acting as open ones.
  for (auto& book : books_) book->MarkClosed();
}

std::shared_ptr<EmbeddedApplication> CreateEmbeddedApplication() { return CreateEmbeddedApplication(EngineServices::Defaults()); }

std::shared_ptr<EmbeddedApplication> CreateEmbeddedApplication(EngineServices services) {
  return std::make_shared<EmbeddedApplication>(std::move(services));
}

host::CommandBars& EmbeddedApplication::CommandBars() {
  // The command bars are built on first use and then kept for the life of the application.
  if (!commandBars_) commandBars_ = std::make_unique<EmbeddedCommandBars>();
  return *commandBars_;
}

// Resolving through the list gives null for a book that has already been removed, even if active_
// still pointed at it.
host::WorkbookPtr EmbeddedApplication::ActiveWorkbook() const { return active_ ? Shared(active_) : nullptr; }

host::WorksheetPtr EmbeddedApplication::ActiveSheet() const {
  auto book = ActiveWorkbook();
  return book ? book->ActiveSheet() : nullptr;
}

host::WindowPtr EmbeddedApplication::ActiveWindow() const {
  auto book = ActiveWorkbook();
  return book ? book->Window() : nullptr;
}

host::Range EmbeddedApplication::Selection() const {
  auto sheet = ActiveSheet();
  if (!sheet) return host::Range();
  return host::Range(sheet, sheet->SelectionAreas());
}

host::Range EmbeddedApplication::ActiveCell() const {
  auto sheet = ActiveSheet();
  if (!sheet) return host::Range();
  const CellRef c = sheet->ActiveCell();
  return host::Range(sheet, host::Area::Cell(c.row, c.col));
}

std::int32_t EmbeddedApplication::WorkbookCount() const { return static_cast<std::int32_t>(books_.size()); }

host::WorkbookPtr EmbeddedApplication::WorkbookAt(std::int32_t index) const {
  // The index is 1-based: with 2 books, 1 and 2 are valid, and 0 or 3 throws.
  if (index < 1 || index > WorkbookCount()) {
    throw HostError("Subscript out of range: there is no workbook " + std::to_string(index), HostError::kSubscriptOutOfRange);
  }
  return books_[index - 1];
}

host::WorkbookPtr EmbeddedApplication::FindWorkbook(const std::string& name) const {
  for (const auto& b : books_) {
    // The match ignores case and may be either the short name or the full path.
    if (EqualsNoCase(b->Name(), name) || EqualsNoCase(b->FullName(), name)) return b;
  }
  return nullptr;
}

std::shared_ptr<EmbeddedWorkbook> EmbeddedApplication::AdoptBook(std::unique_ptr<Book> book) {
  // A formula service already installed is kept. Otherwise the service factory, when there is one,
  // supplies it.
  if (!book->Formulas() && services_.formulas) book->InstallFormulaService(services_.formulas(*book));
  auto wb = std::make_shared<EmbeddedWorkbook>(weak_from_this(), std::move(book));
  books_.push_back(wb);
  return wb;
}

host::WorkbookPtr EmbeddedApplication::OpenWorkbook(const std::string& path) {
  if (path.empty()) throw HostError("Open method of Workbooks class failed: no file name");
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  // If the path cannot be made absolute, it is used as given.
  const std::string fullName = ec ? path : full.lexically_normal().string();
  for (const auto& b : books_) {
    // Opening a path that is already open reloads nothing: that book is activated and returned.
    if (b->FullName() == fullName) {
      b->Activate();
      return b;
    }
  }
  const std::string fileName = std::filesystem::path(fullName).filename().string();
  for (const auto& b : books_) {
    // Two books with the same file name from different folders cannot both be open.
    if (EqualsNoCase(b->Name(), fileName)) {
      throw HostError("Cannot open \"" + fullName + "\": a workbook named " + fileName +
                      " is already open; close it first");
    }
  }
  if (!services_.fileIo) throw HostError("Cannot open \"" + fullName + "\": this host has no file layer installed");
  auto book = std::make_unique<Book>();
  if (services_.formulas) book->InstallFormulaService(services_.formulas(*book));
  const FileResult result = services_.fileIo->Load(fullName, *book, progress_);
  // The warnings are recorded before the result is checked, so they remain even when the open
  // fails.
  warnings_ = result.warnings;
  if (!result.ok) throw HostError(result.message.empty() ? "Cannot open \"" + fullName + "\"" : result.message);
  if (book->SheetCount() == 0) throw HostError("Cannot open \"" + fullName + "\": the workbook holds no sheets");
  // A default "Book…" name from the loader is replaced by the file name.
  if (book->name.empty() || book->name.rfind("Book", 0) == 0) book->name = fileName;
  if (book->path.empty()) book->path = std::filesystem::path(fullName).parent_path().string();
  // Keeps the active sheet index within the loaded sheets, from 0 to count−1.
  book->activeSheet = std::clamp(book->activeSheet, 0, book->SheetCount() - 1);
  book->saved = true;
  auto wb = AdoptBook(std::move(book));
  if (FormulaService* service = wb->Model().Formulas()) {
    service->WorkbookLoaded();
    // Formulas that could not be read or calculated are reported with the file's warnings.
    for (std::string& problem : service->Problems()) warnings_.push_back(std::move(problem));
  }
  // Set again after the formula service's load step, so the book opens as saved whatever that step
  // left in the flag.
  wb->Model().saved = true;
  // The open event comes before the activate event, as in OpenWorkbook's order.
  Raise([&](host::ApplicationEvents& l) { l.WorkbookOpen(wb); });
  ActivateWorkbook(wb.get());
  return wb;
}

std::string EmbeddedApplication::NextBookName() {
  for (;;) {
    // The counter only grows and skips names in use. With nextBook_ at 3 and "Book3" open, this
    // returns "Book4" and leaves the counter at 5.
    const std::string name = "Book" + std::to_string(nextBook_++);
    if (!FindWorkbook(name)) return name;
  }
}

host::WorkbookPtr EmbeddedApplication::AddWorkbook() {
  auto book = std::make_unique<Book>();
  book->name = NextBookName();
  auto wb = AdoptBook(std::move(book));
  // Each of the sheetsInNewWorkbook_ sheets is added with -1 as its position.
  for (std::int32_t i = 0; i < sheetsInNewWorkbook_; ++i) wb->NewSheet(-1);
  wb->Model().activeSheet = 0;
  wb->Model().SheetAt(0).view.tabSelected = true;
  wb->Model().saved = true;
  if (FormulaService* service = wb->Model().Formulas()) {
    // After the sheets exist, the formula service is told about each one by id.
    for (std::int32_t i = 0; i < wb->Model().SheetCount(); ++i) service->SheetAdded(wb->Model().SheetAt(i).Id());
  }
  Raise([&](host::ApplicationEvents& l) { l.NewWorkbook(wb); });
  ActivateWorkbook(wb.get());
  return wb;
}

void EmbeddedApplication::SetSheetsInNewWorkbook(std::int32_t n) {
  // Accepts 1 to 255 sheets. Outside that range it throws and keeps the old value.
  if (n < 1 || n > 255) throw HostError("Unable to set SheetsInNewWorkbook: from 1 to 255 sheets");
  sheetsInNewWorkbook_ = n;
}

void EmbeddedApplication::SetStatusBar(const Variant& text) {
  // False hands the bar back to the host. Any other value is stored as its display text.
  if (text.IsBoolean() && !text.Bool()) {
    statusBar_ = Variant(false);
    return;
  }
  statusBar_ = Variant(DisplayText(text));
}

void EmbeddedApplication::Calculate() {
  for (const auto& b : books_) {
    // Every open book with a formula service is recalculated, whatever the calculation mode.
    if (FormulaService* service = b->Model().Formulas()) service->CalculateAll();
  }
}

void EmbeddedApplication::Goto(const host::Range& reference, bool scroll) {
  const host::WorksheetPtr& sheet = reference.Parent();
  sheet->Activate();
  reference.Select();
  if (scroll) {
    auto* embedded = dynamic_cast<EmbeddedWorksheet*>(sheet.get());
    if (embedded) {
      SheetView& v = embedded->Model().view;
      // Scrolling puts the range's first cell at the view's top-left. This applies only to the
      // engine's own sheets.
      v.topLeft = CellPos{reference.Row(), reference.Column()};
    }
  }
}

void EmbeddedApplication::Goto(const std::string& reference, bool scroll) {
  auto book = ActiveWorkbook();
  if (!book) throw HostError("Goto method of Application class failed: no workbook is open");
  std::optional<RangeRef> ref = ParseA1(reference);
  // A1 notation is tried first, then R1C1. A reference without a sheet name goes to the active
  // workbook's active sheet.
  if (!ref) ref = ParseR1C1(reference);
  if (!ref) throw HostError("Reference is not valid: \"" + reference + "\"");
  host::WorksheetPtr sheet = ref->sheet.empty() ? book->ActiveSheet() : book->FindWorksheet(ref->sheet);
  if (!sheet) throw HostError("Reference is not valid: there is no sheet named \"" + ref->sheet + "\"");
  Goto(host::Range(sheet, host::Area{ref->first.row, ref->first.col, ref->last.row, ref->last.col}), scroll);
}

Variant EmbeddedApplication::Run(const std::string& procedure, const std::vector<Variant>&) {
  // Always throws, whatever the procedure and arguments.
  throw HostError("Cannot run the macro \"" + procedure + "\": macros of the spreadsheet's own language are not available on this host");
}

void EmbeddedApplication::Subscribe(host::ApplicationEvents* listener) {
  // Null listeners and repeat subscriptions are ignored, so each listener hears an event once.
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void EmbeddedApplication::Unsubscribe(host::ApplicationEvents* listener) { std::erase(listeners_, listener); }

bool EmbeddedApplication::DoubleClick(const host::WorksheetPtr& sheet, std::int32_t row, std::int32_t col) {
  bool cancel = false;
  const host::Range target(sheet, host::Area::Cell(row, col));
  // All listeners share one cancel flag, and each sees it as earlier listeners left it.
  Raise([&](host::ApplicationEvents& l) { l.SheetBeforeDoubleClick(sheet, target, cancel); });
  return cancel;
}

bool EmbeddedApplication::RightClick(const host::WorksheetPtr& sheet, std::int32_t row, std::int32_t col) {
  bool cancel = false;
  // As the host does: a right-click inside the active sheet's selection keeps the selection
  // and targets all of it; anywhere else it first selects the clicked cell.
  host::Range target(sheet, host::Area::Cell(row, col));
  const host::Range selection = Selection();
  bool inside = false;
  if (!selection.IsNothing() && selection.Parent() == sheet) {
    for (const host::Area& a : selection.Areas()) inside = inside || a.Contains(row, col);
  }
  // Only on the active sheet does a click outside the selection move it. On another sheet, the
  // clicked cell is the target but nothing is selected.
  if (inside) {
    target = selection;
  } else if (ActiveSheet() == sheet) {
    target.Select();
  }
  Raise([&](host::ApplicationEvents& l) { l.SheetBeforeRightClick(sheet, target, cancel); });
  return cancel;
}

void EmbeddedApplication::FollowHyperlink(const host::WorksheetPtr& sheet, const host::HyperlinkInfo& link) {
  Raise([&](host::ApplicationEvents& l) { l.SheetFollowHyperlink(sheet, link); });
}

void EmbeddedApplication::ActivateWorkbook(EmbeddedWorkbook* book) {
  // Activating the current book again raises no event.
  if (active_ == book) return;
  active_ = book;
  // The event is raised only for a book still in the list.
  if (auto wb = Shared(book)) Raise([&](host::ApplicationEvents& l) { l.WorkbookActivate(wb); });
}

void EmbeddedApplication::RemoveWorkbook(EmbeddedWorkbook* book) {
  std::erase_if(books_, [&](const std::shared_ptr<EmbeddedWorkbook>& b) { return b.get() == book; });
  if (copied_.AreaCount() > 0) {
    auto* sheet = dynamic_cast<EmbeddedWorksheet*>(copied_.Parent().get());
    // The copied range is dropped when its sheet is not an engine sheet, no longer exists, or
    // belongs to the closing book.
    if (!sheet || !sheet->Exists() || sheet->Parent().get() == book) copied_ = host::Range();
  }
  if (active_ == book) {
    active_ = nullptr;
    // The most recently adopted remaining book becomes active and raises its activate event. With
    // no books left, nothing is active.
    if (!books_.empty()) ActivateWorkbook(books_.back().get());
  }
}

std::shared_ptr<EmbeddedWorkbook> EmbeddedApplication::Shared(EmbeddedWorkbook* book) const {
  // Linear search by address. Returns null for a book that is not in the list.
  for (const auto& b : books_) {
    if (b.get() == book) return b;
  }
  return nullptr;
}

}  // namespace tf::embedded

/*
 * Implements the host application over LibreOffice Calc through UNO, with the desktop serving
 * document lists, the current document and loading. Each spreadsheet document gets one
 * CalcWorkbook wrapper, cached in books_ and found by its UNO document. Books re-lists the
 * desktop's documents, marks wrappers whose document is gone as closed, and drops them from the
 * cache. The active workbook, sheet, window, selection and active cell each derive from the one
 * before. Opening and adding workbooks go through Load, which makes the result active; subscribed
 * listeners are then told when events are enabled, and their exceptions are swallowed.
 */
#include "hosts/calc/CalcApplication.h"

#include <algorithm>
#include <filesystem>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <osl/file.hxx>

#include "addin/host/HostError.h"
#include "base/Address.h"
#include "base/TextCase.h"
#include "hosts/calc/CalcWindow.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"
#include "hosts/embedded/EmbeddedCommandBars.h"

namespace tf::calc {

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY_THROW;

CalcApplication::CalcApplication(Reference<uno::XComponentContext> context, bool hidden)
    : context_(std::move(context)), hidden_(hidden) {
  desktop_ = css::frame::Desktop::create(context_);
}

CalcApplication::~CalcApplication() = default;

std::string CalcApplication::Name() const { return "LibreOffice Calc"; }
// The commands ask for a host of the big grid (version 12 or later); Calc has it.
std::string CalcApplication::Version() const { return "16.0"; }

// Returns the cached wrapper for doc or makes one; weak_from_this yields an empty pointer unless
// this application is owned by a shared_ptr.
std::shared_ptr<CalcWorkbook> CalcApplication::Handle(const Reference<css::sheet::XSpreadsheetDocument>& doc) {
  for (const auto& b : books_)
    if (b->Uno() == doc) return b;
  books_.push_back(std::make_shared<CalcWorkbook>(weak_from_this(), doc));
  return books_.back();
}

// Drops the wrapper at this address from the cache.
void CalcApplication::Forget(const CalcWorkbook* book) {
  std::erase_if(books_, [&](const auto& b) { return b.get() == book; });
}

std::vector<std::shared_ptr<CalcWorkbook>> CalcApplication::Books() const {
  std::vector<std::shared_ptr<CalcWorkbook>> out;
  Office("Workbooks", [&] {
    // Every component the desktop holds is enumerated; those that are not spreadsheet documents
    // fail the UNO_QUERY and are skipped.
    Reference<css::container::XEnumeration> e = desktop_->getComponents()->createEnumeration();
    while (e->hasMoreElements()) {
      Reference<css::sheet::XSpreadsheetDocument> doc(e->nextElement(), uno::UNO_QUERY);
      // Handle updates the cache, hence the const_cast in this const method.
      if (doc.is()) out.push_back(const_cast<CalcApplication*>(this)->Handle(doc));
    }
  });
  // Documents the office no longer lists were closed there.
  for (const auto& b : books_)
    if (std::find(out.begin(), out.end(), b) == out.end()) b->MarkClosed();
  // After being marked closed, unlisted wrappers leave the cache, so it holds only documents the
  // office still lists.
  std::erase_if(books_, [&](const auto& b) { return std::find(out.begin(), out.end(), b) == out.end(); });
  // The desktop lists the most recent first; the host's collection is in opening order.
  std::reverse(out.begin(), out.end());
  return out;
}

host::WorkbookPtr CalcApplication::ActiveWorkbook() const {
  // A book made active by Load wins while it still exists; next comes the desktop's current
  // component if it is a spreadsheet, then the last book in opening order.
  if (auto a = active_.lock(); a && a->Exists()) return a;
  Reference<css::sheet::XSpreadsheetDocument> doc(desktop_->getCurrentComponent(), uno::UNO_QUERY);
  if (doc.is()) return const_cast<CalcApplication*>(this)->Handle(doc);
  auto books = Books();
  // nullptr when no spreadsheet is open.
  return books.empty() ? nullptr : books.back();
}

host::WorksheetPtr CalcApplication::ActiveSheet() const {
  auto book = ActiveWorkbook();
  return book ? book->ActiveSheet() : nullptr;
}

host::WindowPtr CalcApplication::ActiveWindow() const {
  auto book = ActiveWorkbook();
  return book ? book->Window() : nullptr;
}

host::Range CalcApplication::Selection() const {
  auto sheet = ActiveSheet();
  // With no active sheet, an empty Range.
  if (!sheet) return host::Range();
  return host::Range(sheet, sheet->SelectionAreas());
}

host::Range CalcApplication::ActiveCell() const {
  auto sheet = ActiveSheet();
  if (!sheet) return host::Range();
  CellRef c = sheet->ActiveCell();
  return host::Range(sheet, host::Area::Cell(c.row, c.col));
}

// Each call re-enumerates the desktop, so counts and indexes reflect documents closed in the
// office meanwhile.
std::int32_t CalcApplication::WorkbookCount() const { return static_cast<std::int32_t>(Books().size()); }

host::WorkbookPtr CalcApplication::WorkbookAt(std::int32_t index) const {
  auto books = Books();
  // The index is 1-based; 0 or anything past the count throws subscript out of range.
  if (index < 1 || index > static_cast<std::int32_t>(books.size()))
    throw host::HostError("Subscript out of range", host::HostError::kSubscriptOutOfRange);
  return books[static_cast<std::size_t>(index - 1)];
}

host::WorkbookPtr CalcApplication::FindWorkbook(const std::string& name) const {
  // Names are compared with case folded; the first match in opening order is returned.
  for (const auto& b : Books())
    if (FoldCase(b->Name()) == FoldCase(name)) return b;
  return nullptr;
}

host::WorkbookPtr CalcApplication::Load(const std::string& url) {
  auto book = Office("Open", [&] {
    Reference<css::frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
    // The one load argument, Hidden, comes from the constructor's flag.
    uno::Sequence<css::beans::PropertyValue> args(1);
    args.getArray()[0].Name = "Hidden";
    args.getArray()[0].Value <<= hidden_;
    // "_blank" loads into a new frame; a component that is not a spreadsheet fails the query and
    // becomes a host error.
    Reference<css::sheet::XSpreadsheetDocument> doc(loader->loadComponentFromURL(ToOUString(url), "_blank", 0, args), uno::UNO_QUERY);
    if (!doc.is()) throw host::HostError("LibreOffice Calc did not open it as a spreadsheet.");
    return Handle(doc);
  });
  // The loaded book takes priority in ActiveWorkbook for as long as it exists.
  active_ = book;
  return book;
}

host::WorkbookPtr CalcApplication::OpenWorkbook(const std::string& path) {
  std::error_code ec;
  // The path is made absolute and normalized so it compares with FullName; a book that is already
  // open is activated instead of being loaded again.
  std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
  for (const auto& b : Books())
    if (b->FullName() == full) {
      b->Activate();
      return b;
    }
  // A missing file throws before anything is loaded.
  if (!std::filesystem::is_regular_file(full, ec)) throw host::HostError(std::string("Cannot open \"") + path + "\": there is no such file.");
  OUString url;
  // Calc loads by URL, so the system path is turned into a file URL.
  osl::FileBase::getFileURLFromSystemPath(ToOUString(full), url);
  host::WorkbookPtr book;
  try {
    book = Load(FromOUString(url));
  } catch (const host::HostError& e) {
    // The load error is rethrown with the path named.
    throw host::HostError(std::string("Cannot open \"") + path + "\": " + e.what());
  }
  if (enableEvents_)
    for (auto* l : listeners_) {
      try {
        l->WorkbookOpen(book);
      } catch (...) {
      }
    }
  return book;
}

host::WorkbookPtr CalcApplication::AddWorkbook() {
  // The factory URL makes a new empty spreadsheet through the same Load, so the new book is active
  // too.
  host::WorkbookPtr book = Load("private:factory/scalc");
  if (enableEvents_)
    for (auto* l : listeners_) {
      try {
        l->NewWorkbook(book);
      } catch (...) {
      }
    }
  return book;
}

void CalcApplication::SetScreenUpdating(bool on) {
  // Returning early when unchanged keeps the document from being locked twice; turning updating on
  // unlocks until no lock remains, and only the active book is touched.
  if (on == screenUpdating_) return;
  screenUpdating_ = on;
  // The office repaints after each change unless the document's controllers are locked.
  auto book = std::dynamic_pointer_cast<CalcWorkbook>(ActiveWorkbook());
  if (!book) return;
  try {
    Reference<css::frame::XModel> model(book->Document(), UNO_QUERY_THROW);
    if (on) {
      while (model->hasControllersLocked()) model->unlockControllers();
    } else {
      model->lockControllers();
    }
  } catch (const uno::Exception&) {
  }
}

host::Calculation CalcApplication::CalculationMode() const {
  auto book = std::dynamic_pointer_cast<CalcWorkbook>(ActiveWorkbook());
  // With no workbook, the mode is reported as Automatic.
  if (!book) return host::Calculation::Automatic;
  return Office("Calculation", [&] {
    bool automatic = Reference<css::sheet::XCalculatable>(book->Document(), UNO_QUERY_THROW)->isAutomaticCalculationEnabled();
    return automatic ? host::Calculation::Automatic : host::Calculation::Manual;
  });
}

void CalcApplication::SetCalculationMode(host::Calculation mode) {
  // The mode is set on every open spreadsheet, while CalculationMode reads only the active one.
  for (const auto& b : Books())
    Office("Calculation", [&] {
      Reference<css::sheet::XCalculatable>(b->Document(), UNO_QUERY_THROW)
          ->enableAutomaticCalculation(mode != host::Calculation::Manual);
    });
}

void CalcApplication::Calculate() {
  for (const auto& b : Books())
    Office("Calculate", [&] { Reference<css::sheet::XCalculatable>(b->Document(), UNO_QUERY_THROW)->calculateAll(); });
}

void CalcApplication::Goto(const host::Range& reference, bool scroll) {
  const host::WorksheetPtr& sheet = reference.Parent();
  // The sheet is activated before selecting; with scroll, the reference's first row and column go
  // to the window's top left.
  sheet->Activate();
  reference.Select();
  if (scroll) {
    auto window = sheet->Parent()->Window();
    window->SetScrollRow(reference.Row());
    window->SetScrollColumn(reference.Column());
  }
}

void CalcApplication::Goto(const std::string& reference, bool scroll) {
  auto book = ActiveWorkbook();
  if (!book) throw host::HostError("Goto method of Application class failed: no workbook is open");
  // A1 is tried first, then R1C1; a reference without a sheet uses the active book's active sheet,
  // and an unknown sheet throws.
  std::optional<RangeRef> ref = ParseA1(reference);
  if (!ref) ref = ParseR1C1(reference);
  if (!ref) throw host::HostError(std::string("Reference is not valid: \"") + reference + "\"");
  host::WorksheetPtr sheet = ref->sheet.empty() ? book->ActiveSheet() : book->FindWorksheet(ref->sheet);
  if (!sheet) throw host::HostError(std::string("Reference is not valid: there is no sheet named \"") + ref->sheet + "\"");
  Goto(host::Range(sheet, host::Area{ref->first.row, ref->first.col, ref->last.row, ref->last.col}), scroll);
}

Variant CalcApplication::Run(const std::string& procedure, const std::vector<Variant>&) {
  throw host::HostError(std::string("Cannot run the macro \"") + procedure + "\": the office's own macros are not run by the add-in");
}

host::CommandBars& CalcApplication::CommandBars() {
  // Made on first use and kept for the application's life.
  if (!commandBars_) commandBars_ = std::make_unique<embedded::EmbeddedCommandBars>();
  return *commandBars_;
}

void CalcApplication::Subscribe(host::ApplicationEvents* listener) {
  // Null listeners and duplicates are ignored.
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void CalcApplication::Unsubscribe(host::ApplicationEvents* listener) { std::erase(listeners_, listener); }

bool CalcApplication::DoubleClick(const host::WorksheetPtr& sheet, std::int32_t row, std::int32_t col) {
  bool cancel = false;
  if (!enableEvents_) return cancel;
  const host::Range target(sheet, host::Area::Cell(row, col));
  // Iterates a copy, so listeners may subscribe or unsubscribe during the call; any of them may
  // set cancel, which is returned.
  for (auto* l : std::vector<host::ApplicationEvents*>(listeners_)) {
    try {
      l->SheetBeforeDoubleClick(sheet, target, cancel);
    } catch (...) {
    }
  }
  return cancel;
}

void CalcApplication::SelectionChange(const host::WorksheetPtr& sheet, const host::Range& target) {
  if (!enableEvents_) return;
  for (auto* l : std::vector<host::ApplicationEvents*>(listeners_)) {
    try {
      l->SheetSelectionChange(sheet, target);
    } catch (...) {
    }
  }
}

}  // namespace tf::calc

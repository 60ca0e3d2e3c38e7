/*
 * Keeps a workbook's sheets as owned pointers in tab order, with activeSheet as an index that
 * adding, removing and moving sheets keep pointing at a sheet. Sheet ids come from a counter that
 * only grows. Text reclamation scans the cells of every sheet, and the formula service is released
 * before the sheets.
 */
#include "hosts/embedded/Book.h"

#include <vector>

#include "base/Path.h"
#include "base/Text.h"
#include "hosts/embedded/FormulaService.h"

namespace tf::embedded {

Book::Book() = default;
Book::~Book() {
  // The service may hold references into the sheets: it goes first.
  formulas_.reset();
}

Sheet* Book::FindSheet(std::string_view name) {
  for (auto& s : sheets_) {
    // Linear scan; the first name equal without regard to case wins.
    if (EqualsNoCase(s->Name(), name)) return s.get();
  }
  return nullptr;
}

void Book::ReclaimTextsWhenDue() {
  if (!strings.ReclaimDue()) return;
  // Indexed by StringId; only String cell records mark a text, so a pool text that no cell record
  // refers to is dropped.
  std::vector<bool> used(strings.Size(), false);
  for (const auto& sheet : sheets_) {
    for (const std::vector<Cell>& column : sheet->Columns()) {
      for (const Cell& cell : column) {
        if (cell.kind == CellKind::String) used[cell.string] = true;
      }
    }
  }
  strings.Reclaim(used);
}

const Sheet* Book::FindSheet(std::string_view name) const { return const_cast<Book*>(this)->FindSheet(name); }

Sheet* Book::SheetById(std::uint32_t id) {
  for (auto& s : sheets_) {
    if (s->Id() == id) return s.get();
  }
  return nullptr;
}

const Sheet* Book::SheetById(std::uint32_t id) const { return const_cast<Book*>(this)->SheetById(id); }

std::int32_t Book::IndexOf(const Sheet& sheet) const {
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    if (sheets_[i].get() == &sheet) return static_cast<std::int32_t>(i);
  }
  return -1;
}

Sheet& Book::AddSheet(std::string name, std::int32_t position) {
  // The id is taken from a counter that only increases, so a removed sheet's id is never handed
  // out again.
  auto sheet = std::make_unique<Sheet>(*this, nextSheetId_++, std::move(name));
  Sheet& ref = *sheet;
  // A negative or too large position appends.
  if (position < 0 || position >= SheetCount()) {
    sheets_.push_back(std::move(sheet));
  } else {
    sheets_.insert(sheets_.begin() + position, std::move(sheet));
    // Inserting at or before the active sheet shifts it one to the right, so activeSheet keeps
    // naming the same sheet.
    if (activeSheet >= position && SheetCount() > 1) ++activeSheet;
  }
  return ref;
}

void Book::RemoveSheet(std::int32_t index) {
  if (index < 0 || index >= SheetCount()) return;
  sheets_.erase(sheets_.begin() + index);
  // An active sheet after the removed one steps back to keep its place; when the removed one was
  // the last and active, the one before it becomes active. Example: three sheets, active 2,
  // removing 2 leaves active 1.
  if (activeSheet > index || activeSheet >= SheetCount()) activeSheet = std::max(0, activeSheet - 1);
}

void Book::MoveSheet(std::int32_t from, std::int32_t to) {
  if (from < 0 || from >= SheetCount() || to < 0 || to >= SheetCount() || from == to) return;
  // The active sheet is remembered by pointer and found again after the move.
  const Sheet* active = activeSheet < SheetCount() ? sheets_[activeSheet].get() : nullptr;
  auto sheet = std::move(sheets_[from]);
  sheets_.erase(sheets_.begin() + from);
  sheets_.insert(sheets_.begin() + to, std::move(sheet));
  if (active) activeSheet = IndexOf(*active);
}

std::string Book::CheckSheetName(std::string_view name, const Sheet* self) const {
  if (name.empty()) return "A sheet name cannot be empty";
  // The limit of 31 counts with CharCount, not with bytes.
  if (CharCount(name) > 31) return "A sheet name cannot be longer than 31 characters: \"" + std::string(name) + "\"";
  for (char c : name) {
    if (c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']') {
      return "A sheet name cannot contain any of the characters : \\ / ? * [ ]: \"" + std::string(name) + "\"";
    }
  }
  if (name.front() == '\'' || name.back() == '\'') {
    return "A sheet name cannot begin or end with an apostrophe: \"" + std::string(name) + "\"";
  }
  for (const auto& s : sheets_) {
    if (s.get() != self && EqualsNoCase(s->Name(), name)) {
      return "The sheet name \"" + std::string(name) + "\" is already taken by another sheet";
    }
  }
  // Chart sheet names are taken too, although chart sheets are not in sheets_.
  for (const ChartSheet& c : chartSheets) {
    if (EqualsNoCase(c.name, name)) return "The sheet name \"" + std::string(name) + "\" is already taken by a chart sheet";
  }
  return std::string();
}

// A never-saved book has an empty path, so its full name is just its name.
std::string Book::FullName() const { return path.empty() ? name : PathJoin(path, name); }

void Book::InstallFormulaService(std::unique_ptr<FormulaService> service) { formulas_ = std::move(service); }

}  // namespace tf::embedded

/*
 * Picks a sheet name the workbook does not use yet and adds a sheet under it. CreateUniqueSheet
 * resolves the workbook and calls AddUniqueSheet, which asks UniqueSheetName for the name before
 * adding. Host errors end in a null sheet or an empty name instead of leaving these functions.
 */
#include "table/UniqueSheet.h"

#include "addin/TraceLog.h"
#include "addin/host/HostError.h"
#include "base/Text.h"
#include "table/TableHost.h"

namespace tf {

namespace {
constexpr int kMaxAlternatives = 254;
}  // namespace

std::string UniqueSheetName(const host::Workbook& book, std::string_view proposed, int maxLength) {
  // A limit of zero or less becomes 0, which cuts the base to nothing.
  const std::size_t limit = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
  const std::string base = Trim(LeftChars(proposed, limit));
  std::string candidate = base;
  // Stops at the first free name or after 254 alternatives; when all are taken, the "(254)"
  // candidate is returned even though that sheet exists, and adding under it then fails.
  for (int n = 1; book.FindWorksheet(candidate) != nullptr && n <= kMaxAlternatives; ++n) {
    std::string suffix = "(";
    suffix += std::to_string(n);
    suffix += ')';
    const std::size_t suffixChars = suffix.size();
    const std::size_t baseChars = CharCount(base);
    // Example with a limit of 30 and a 28-character base: "(1)" adds 3, 28 + 3 > 30, so the base
    // is cut to 27 characters and the whole is 30.
    candidate = (baseChars + suffixChars > limit ? LeftChars(base, limit > suffixChars ? limit - suffixChars : 0)
                                                 : base) +
                suffix;
  }
  return candidate;
}

host::WorksheetPtr AddUniqueSheet(host::Workbook& book, std::string_view proposed, int maxLength) {
  const std::string name = UniqueSheetName(book, proposed, maxLength);
  host::WorksheetPtr sheet;
  try {
    // The sheet is added first and named afterwards, so a refused name leaves an unnamed sheet
    // that the handler deletes.
    sheet = book.AddWorksheet(nullptr, book.ActiveSheet());
    sheet->SetName(name);
    return sheet;
  } catch (const host::HostError& e) {
    Log({"*** Error: AddUniqueSheet(", name, "): ", e.what()});
    if (sheet) {
      try {
        // A failing delete is ignored; the naming error is what was logged, and the result is
        // nullptr either way.
        sheet->Delete();
      } catch (const host::HostError&) {
      }
    }
    return nullptr;
  }
}

std::string CreateUniqueSheet(std::string_view proposed, const std::string& workbookName, int maxLength) {
  try {
    host::Application& app = HostApp();
    host::WorkbookPtr book = workbookName.empty() ? app.ActiveWorkbook() : app.FindWorkbook(workbookName);
    // A workbook name that is not found gives an empty result without adding anything.
    if (!book) return std::string();
    host::WorksheetPtr sheet = AddUniqueSheet(*book, proposed, maxLength);
    return sheet ? sheet->Name() : std::string();
  } catch (const host::HostError&) {
    return std::string();
  }
}

}  // namespace tf

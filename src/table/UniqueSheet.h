#pragma once
// Output sheets under unique names. A proposed name is cut to 30 characters and trimmed (the
// base); while a sheet of the candidate's name exists (names compared without regard to case),
// the next candidate is the base followed by "(n)", n counting from 1 up to 254, the base
// shortened from the right so that the whole stays within 30 characters:
//   "Summary" -> "Summary", then "Summary(1)", "Summary(2)" ...
// The sheet is added after the workbook's active sheet and becomes the active sheet.

#include <string>
#include <string_view>

#include "addin/host/Workbook.h"

namespace tf {

inline constexpr int kMaxOutputSheetName = 30;

// The name a new sheet would get in the workbook.
std::string UniqueSheetName(const host::Workbook& book, std::string_view proposed,
                            int maxLength = kMaxOutputSheetName);

// Adds the sheet to the workbook; nullptr when adding or naming fails (all 254 alternatives
// taken, a name the host refuses). A sheet that was added but could not be named is deleted
// again, so a failure leaves the workbook as it was.
host::WorksheetPtr AddUniqueSheet(host::Workbook& book, std::string_view proposed,
                                  int maxLength = kMaxOutputSheetName);

// The same in the workbook of that name (the active workbook when the name is empty); returns
// the new sheet's name, or an empty text on failure.
std::string CreateUniqueSheet(std::string_view proposed, const std::string& workbookName = std::string(),
                              int maxLength = kMaxOutputSheetName);

}  // namespace tf

#pragma once
// The sheets a command makes for its own work (a sorted copy, a table before it is appended)
// are deleted without the host's confirmation when the command ends, whatever its outcome.

#include <string_view>

#include "addin/host/Worksheet.h"

namespace tf {

// Deletes the sheet when it still exists, the host's alerts off for the moment. A refusal is
// logged under `owner` and the sheet stays: the command's result does not depend on it.
void DeleteWorkingSheet(const host::WorksheetPtr& sheet, std::string_view owner);

}  // namespace tf

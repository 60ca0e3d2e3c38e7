#pragma once
// The current output sheet: the workbook and sheet a command has just created or chosen for
// its result, held for the whole add-in. The schema's newSheet, CreateSheet and SelectSheet
// set it; other parts read it to find the sheet just written (for example to build a schema on
// it).

#include <string>

#include "addin/host/Worksheet.h"

namespace tf {

struct OutputSheetRef {
  std::string workbook;
  std::string sheet;
};

const OutputSheetRef& CurrentOutputSheet();
void SetCurrentOutputSheet(std::string workbook, std::string sheet);
// The sheet itself, or nullptr when it is not open (any more).
host::WorksheetPtr CurrentOutputWorksheet();

}  // namespace tf

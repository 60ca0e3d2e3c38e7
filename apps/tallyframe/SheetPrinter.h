#pragma once
// A worksheet's used range as an aligned text table: each cell as the sheet shows it (its value
// through its number format), numbers right-aligned, texts left-aligned, columns separated by
// two blanks.

#include <iosfwd>

#include "addin/host/Worksheet.h"

namespace tf::app {

void PrintSheetTable(std::ostream& out, host::Worksheet& sheet);

}  // namespace tf::app

#pragma once
// The summary sheet of Summarize from the groups a database computed (InPlaceSource::
// GroupTotals), written as clsSummarize writes it from a sheet's rows: a header of the key and
// total columns' headers and "Count", one row per group in the order of the keys (each key
// ascending or descending as chosen), and a bold "Totals" row on request. Groups whose keys
// the commands' comparison takes as equal ("ACME" and "Acme") are one group, as on a sheet.
// Totals out of range are #NUM!, never an infinite number.

#include <cstdint>
#include <vector>

#include "addin/host/Worksheet.h"
#include "analysis/InPlaceSource.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"

namespace tf {

class clsWorksheetSchema;

// Writes from row 1 of the (blank) output sheet; returns the number of group rows written.
std::int32_t WriteInPlaceSummary(std::vector<InPlaceGroup> groups, const clsSortColumns& keys, const clsColumns& totals,
                                 const clsWorksheetSchema& schema, bool addTotals, host::Worksheet& output);

// Gives the total columns (rows 2..lastRow) their source columns' number formats; again after
// the sheet's generic formatting, as Summarize does.
void FormatInPlaceSummary(const clsSortColumns& keys, const clsColumns& totals, const clsWorksheetSchema& schema,
                          std::int32_t lastRow, host::Worksheet& output);

}  // namespace tf

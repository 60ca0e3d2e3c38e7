#pragma once
// The WorksheetIndex command: writes the inventory of the active workbook into its sheet
// "Index" (reused when it exists, its cells deleted first): a row per sheet with a link, the
// kind and the used-range size and, with the extra measures, the audit counts of
// clsAuditSheet, a summary block (totals, averages, maxima and minima as values), the
// workbook's document and custom properties beside the table and a linked list of every cell
// comment below it. Progress on the status form; a cancel stops the measuring and writes the
// sheets measured so far.
//
// An empty workbook name stands for the active workbook; the sheets listed are always those of
// the active workbook. False when the index could not be written (the user has been told,
// except when the index sheet could not be created, which ends the command quietly).

#include <string>

namespace tf {

bool WorksheetIndex(const std::string& workbookName);

}  // namespace tf

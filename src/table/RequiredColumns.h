#pragma once
// The columns a recorded macro step needs in the sheet it is played on, taken from the key list
// or the column list the command used, with their types in the command's schema (the
// required-columns block of the step checks them before the step runs).

#include <vector>

#include "addin/ScriptEmission.h"

namespace tf {

class Control;
class clsColumns;
class clsSortColumns;
class clsWorksheetSchema;

// Appends each key column (in key order) that is not in the list yet.
void AddRequiredColumns(std::vector<RequiredColumn>& out, const clsSortColumns& keys, const clsWorksheetSchema& schema);
// Appends each listed column (in list order) that is not in the list yet.
void AddRequiredColumns(std::vector<RequiredColumn>& out, const clsColumns& columns, const clsWorksheetSchema& schema);
// Appends the column of each selected item of a column list (its item data is the column number).
void AddSelectedRequiredColumns(std::vector<RequiredColumn>& out, const Control& list, const clsWorksheetSchema& schema);
// Appends one column by its number.
void AddRequiredColumn(std::vector<RequiredColumn>& out, std::int32_t column, const clsWorksheetSchema& schema);

}  // namespace tf

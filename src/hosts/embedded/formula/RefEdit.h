#pragma once
// How references follow the cells they name when rows or columns are inserted or deleted, and
// when a sheet is renamed or deleted. (A copied formula needs no edit: its tree is the same,
// anchored at another cell, and references that would fall off the sheet write as #REF!.)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Address.h"
#include "hosts/embedded/formula/Ast.h"

namespace tf::formula {

enum class EditAxis : std::uint8_t { Rows, Cols };

// Rows (or columns) inserted before position at, or deleted from at on. Only the cells
// within span on the other axis shift (whole rows or columns unless narrowed); a reference
// shifts when all it names lies within that band.
struct SheetEdit {
  EditAxis axis = EditAxis::Rows;
  std::string sheet;
  std::int32_t at = 1;
  std::int32_t count = 0;  // > 0 inserted, < 0 deleted
  std::int32_t spanFirst = 1;
  std::int32_t spanLast = 0;  // 0: to the end of the sheet
};

// Where a cell of the edited sheet goes; false when the edit deletes it.
bool MoveCell(const SheetEdit& edit, std::int32_t& row, std::int32_t& col);

// Adjusts the references of a formula that sits on sheet formulaSheet, at (row, col) before
// the edit and at (newRow, newCol) after it. A reference whose cells were all deleted becomes
// #REF!; an area loses its deleted rows and grows by rows inserted inside it. True when any
// reference changed (in what it names or in its stored offsets); retargeted, when given, is
// set when one names other cells than before (so that the formula's text changes).
bool AdjustRefs(std::vector<RefNode>& refs, std::string_view formulaSheet, std::int32_t row, std::int32_t col,
                std::int32_t newRow, std::int32_t newCol, const SheetEdit& edit, bool* retargeted = nullptr);

// References and sheet-scoped names naming sheet oldName now name newName. True when any did.
bool RenameSheetRefs(Ast& ast, std::string_view oldName, std::string_view newName);
// References to a deleted sheet become #REF!. True when any did.
bool DropSheetRefs(Ast& ast, std::string_view name);

bool SameSheetName(std::string_view a, std::string_view b);

}  // namespace tf::formula

namespace tf::formula {

// Entire columns first..last cut and inserted before column `before` (Arrange Columns). A
// reference naming only moved cells follows them; one holding the moved columns and the place
// they go keeps its extent (the move only reorders its columns); any other reference changes as
// it would by inserting the columns at their new place and deleting them where they were.
struct ColumnMove {
  std::string sheet;
  std::int32_t first = 1, last = 1, before = 1;
};

// Where a cell of the moved sheet goes.
void MoveCell(const ColumnMove& move, std::int32_t& row, std::int32_t& col);

bool AdjustRefs(std::vector<RefNode>& refs, std::string_view formulaSheet, std::int32_t row, std::int32_t col,
                std::int32_t newRow, std::int32_t newCol, const ColumnMove& move, bool* retargeted = nullptr);

}  // namespace tf::formula

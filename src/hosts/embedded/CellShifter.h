#pragma once
// Inserting and deleting cells with shifting, on the model: cells (with their styles and
// formula flags), formula texts, comments, hyperlinks, merged cells, conditional-format
// areas, the auto-filter range, row and column attributes and page breaks all move with the
// cells. Formula references are not rewritten here (that is the formula service's part).
// Check* tells why an operation is impossible before anything changes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/embedded/Sheet.h"

namespace tf::embedded {

// Why inserting `area` (moving cells down, or right when !down) cannot be done: cells that
// are not empty would be pushed off the sheet, or a merged block would be cut. Empty when it can.
std::string CheckInsert(const Sheet& sheet, const Area& area, bool down);
// Inserts the cells of `area`. New cells take the format of the cell above (down) or to the
// left, as the host formats inserted cells from their neighbour; entire rows/columns also
// take that row's/column's format, and new columns its width.
void InsertCells(Sheet& sheet, const Area& area, bool down);

std::string CheckDelete(const Sheet& sheet, const Area& area, bool up);
// Deletes the cells of `area`, moving the cells below up (or the cells to the right left).
void DeleteCells(Sheet& sheet, const Area& area, bool up);

// Deletes entire rows (ascending, no repeats) in one pass over the sheet.
void DeleteRowSet(Sheet& sheet, const std::vector<std::int32_t>& rows);

// Moves a rectangle to where the shift puts it, or nothing when all of it is deleted. Areas
// that straddle the shifted band's columns (rows, for left/right shifts) stay as they are.
std::optional<Area> AreaAfterInsert(const Area& a, const Area& inserted, bool down);
std::optional<Area> AreaAfterDelete(const Area& a, const Area& deleted, bool up);

}  // namespace tf::embedded

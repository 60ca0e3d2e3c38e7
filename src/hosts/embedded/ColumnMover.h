#pragma once
// Moving entire columns within a sheet, on the model. The engine does it as the host does a
// cut and insert: empty columns are inserted where the columns go (CellShifter), the columns'
// contents are carried over into them (here), and the emptied columns are deleted
// (CellShifter again), so every part of the sheet follows the rules of insert and delete.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hosts/embedded/Sheet.h"

namespace tf::embedded {

// Why columns first..last cannot be moved before column `before`: a merged block, an array
// formula, a table or the filter range would be cut, or the sheet has no room for the move.
// Empty when they can.
std::string CheckMoveColumns(const Sheet& sheet, std::int32_t first, std::int32_t last, std::int32_t before);

// Carries `count` columns from `from` on into the empty columns from `to` on: cells, formula
// texts (unchanged), comments, links, merged blocks, conditional-format areas and column
// attributes lying wholly within the moved columns. The source columns are left to delete.
void CarryColumns(Sheet& sheet, std::int32_t from, std::int32_t to, std::int32_t count);

// Blocks (merged cells, links, conditional-format areas, tables, the filter range, runs of
// formatted cells) that hold the moved columns and the place they go: the move only reorders
// columns inside them, so each keeps its extent, which insert-then-delete would shift.
struct HeldBlocks {
  std::vector<std::pair<std::size_t, Area>> merged, hyperlinks, tables;
  std::vector<std::tuple<std::size_t, std::size_t, Area>> conditional;
  std::optional<Area> filter;
  std::vector<std::pair<std::int32_t, BlankRun>> runs;
};
HeldBlocks BlocksAround(const Sheet& sheet, std::int32_t first, std::int32_t last, std::int32_t before);

// After the move: the held blocks get their extent back, and the column lists of a table or
// the filter range the columns moved within (names, totals, filter fields) follow the columns.
void RestoreBlocks(Sheet& sheet, const HeldBlocks& held, std::int32_t first, std::int32_t last, std::int32_t before);

// The columns col1..col2 of a block of the moved sheet after the move, by the rule references
// follow: a block of moved columns only follows them, one holding the moved columns and the
// place they go keeps its extent, any other changes as by inserting the columns at their new
// place and deleting them where they were. False when no column of it is left.
bool MoveColumnSpan(Area& area, std::int32_t first, std::int32_t last, std::int32_t before);

// The chart series (of any sheet of the workbook) and pivot-table sources that name cells of
// the moved sheet follow the moved columns, as formulas do; so do the places of the charts and
// pivot tables that sit on it.
void MoveObjectRanges(Sheet& moved, std::int32_t first, std::int32_t last, std::int32_t before);

}  // namespace tf::embedded

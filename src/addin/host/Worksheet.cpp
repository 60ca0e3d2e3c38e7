/*
 * Builds the Range handles that Worksheet's non-virtual members return, each pairing
 * shared_from_this() with one or more areas, and gives MoveColumns a default that always refuses.
 * Because of shared_from_this(), these members need the sheet to be owned by a std::shared_ptr.
 */
#include "addin/host/Worksheet.h"

#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "base/Text.h"

namespace tf::host {

// This is the default for hosts that cannot move columns, so it always throws HostError; a host
// that can move them overrides it.
void Worksheet::MoveColumns(std::int32_t, std::int32_t, std::int32_t) {
  throw HostError("Cut method of Range class failed: this spreadsheet program cannot move columns");
}

tf::host::Range Worksheet::UsedRange() { return tf::host::Range(shared_from_this(), UsedArea()); }

tf::host::Range Worksheet::Cells() { return tf::host::Range(shared_from_this(), Area{1, 1, kMaxRows, kMaxCols}); }

tf::host::Range Worksheet::Cell(std::int32_t row, std::int32_t col) {
  return tf::host::Range(shared_from_this(), Area::Cell(row, col));
}

// Each comma-separated part is trimmed and parsed on its own, so "B2, D4" gives two areas. A part
// that names a sheet must name this one, compared without regard to case.
tf::host::Range Worksheet::Range(std::string_view address) {
  std::vector<Area> areas;
  for (const std::string& part : Split(address, ",")) {
    const std::string text = Trim(part);
    auto ref = ParseA1(text);
    if (!ref) throw HostError("Not a cell reference: \"" + std::string(address) + "\"");
    if (!ref->sheet.empty() && !EqualsNoCase(ref->sheet, Name())) {
      throw HostError("The reference \"" + std::string(address) + "\" names another sheet than " + Name());
    }
    areas.push_back(Area{ref->first.row, ref->first.col, ref->last.row, ref->last.col});
  }
  // When no part yields an area the address is refused, so the returned Range always holds at
  // least one area.
  if (areas.empty()) throw HostError("Not a cell reference: \"" + std::string(address) + "\"");
  return tf::host::Range(shared_from_this(), std::move(areas));
}

tf::host::Range Worksheet::Range(const Area& area) { return tf::host::Range(shared_from_this(), area); }

// The corners may come in either order: (5, 4, 2, 1) gives rows 2..5 and columns 1..4.
tf::host::Range Worksheet::Range(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2) {
  return tf::host::Range(shared_from_this(), Area{std::min(row1, row2), std::min(col1, col2), std::max(row1, row2),
                                                   std::max(col1, col2)});
}

tf::host::Range Worksheet::Rows(std::int32_t first, std::int32_t last) {
  return tf::host::Range(shared_from_this(), Area::Rows(first, last));
}

tf::host::Range Worksheet::Columns(std::int32_t first, std::int32_t last) {
  return tf::host::Range(shared_from_this(), Area::Columns(first, last));
}

}  // namespace tf::host

/*
 * Keeps the in-place source of the running command in one file-scoped pointer that scopes set and
 * restore, and maps the OriginalRow values of loaded rows back to whole-table rows.
 */
#include "analysis/InPlaceSource.h"

#include "base/Block.h"
#include "resources/Messages.h"

namespace tf {

namespace {
InPlaceSource* gSource = nullptr;
}

InPlaceSource::~InPlaceSource() = default;

void RenumberOriginalRows(host::Worksheet& out, std::int32_t rows, const std::vector<std::int64_t>& tableRows) {
  const host::Area used = out.UsedArea();
  const Variant caption(Msg(2289, "OriginalRow"));
  for (std::int32_t c = 1; c <= used.col2; ++c) {
    const std::int32_t header = used.row2 - rows;
    // Only the first column whose caption, just above the last `rows` rows, reads OriginalRow is
    // rewritten; the return ends the search.
    if (header < 1 || !(out.GetValues(host::Area::Cell(header, c))(1, 1) == caption)) continue;
    Block values = out.GetValues(host::Area{header + 1, c, used.row2, c});
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      const Variant& v = values(r, 1);
      if (!v.IsNumber()) continue;
      // The first loaded row is sheet row 2, so the value 5 reads tableRows[3]; numbers outside
      // the vector stay as they are.
      const auto at = static_cast<std::int64_t>(v.Number()) - 2;
      if (at >= 0 && at < static_cast<std::int64_t>(tableRows.size())) {
        values(r, 1) = Variant(static_cast<double>(tableRows[static_cast<std::size_t>(at)]));
      }
    }
    if (values.Rows() > 0) out.SetValues(host::Area{header + 1, c, used.row2, c}, values);
    return;
  }
}

InPlaceSource* CurrentInPlaceSource() { return gSource; }

// Scopes nest: each restores the source it replaced, so they must end in reverse order of
// creation.
InPlaceSourceScope::InPlaceSourceScope(InPlaceSource& source) : previous_(gSource) { gSource = &source; }

InPlaceSourceScope::~InPlaceSourceScope() { gSource = previous_; }

}  // namespace tf

#pragma once
// Range.Sort on the model: a stable sort of the rows of a block (or of its columns, for a
// left-to-right sort) by up to three keys, in the host's order: numbers (and dates) < text
// (without regard to case unless asked, in the collation of base/TextOrder.h) < FALSE <
// TRUE < error values (all equal), and empty cells last whatever the direction; a descending
// key reverses the order of everything but the empty cells. Cells move with their formats,
// formula texts, comments and one-cell hyperlinks, and a hidden row stays hidden with its
// cells when whole rows move; the caller rewrites the moved formulas' relative references
// (MovedFormulas) and tells the formula service.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/HostTypes.h"
#include "hosts/embedded/Sheet.h"

namespace tf::embedded {

struct SortResult {
  Area data;  // the block that was sorted (without the header)
  // For each moved formula: where it is now and how far it moved (new - old), so that the
  // caller can move its relative references as a copy would.
  struct Moved {
    CellPos now;
    std::int32_t rowOffset;
    std::int32_t colOffset;
  };
  std::vector<Moved> movedFormulas;
};

// Why the sort cannot be done (a key outside the block, more than three keys, merged cells
// of different sizes), or an empty text.
std::string CheckSort(const Sheet& sheet, const Area& area, const host::SortSpec& spec);
// Whether the host would take the block's first row for a header (SortHeader::Guess).
bool GuessHeader(const Sheet& sheet, const Area& area, const host::SortSpec& spec);
SortResult SortBlock(Sheet& sheet, const Area& area, const host::SortSpec& spec);

}  // namespace tf::embedded

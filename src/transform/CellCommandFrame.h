#pragma once
// The one frame of the clean-up and conversion commands and of Fill Cells: the selected cells
// (each area of the selection, cut to the sheet's used range unless the command fills the whole
// selection) are read in one block per area, each cell is given to the command's transform row
// by row, left to right, under the status form (whose cancel stops between rows and keeps the
// rows done), the command's number format is set on the cells the transform asks for, and the
// changed cells are written back in blocks (CellRuns.h). Cells holding formulas are left alone
// (their values are results, not data) unless the command replaces them.

#include <cstdint>
#include <functional>
#include <string>

#include "addin/host/TextCellRewriter.h"
#include "base/Variant.h"

namespace tf {

// What a transform did with one cell (cellflag bits of CellRuns.h): kChanged when it gave the
// cell a new value, kFormat when the cell takes the frame's number format, kFormat2 when it
// takes the second one.
using CellTransform = std::function<std::uint8_t(Variant& value)>;

struct CellFrameSpec {
  std::string command;       // the command's name, for the trace log
  std::string status;        // the status form's first line
  std::string numberFormat;  // set before the values are written back
  std::string secondFormat;  // for the cells flagged kFormat2
  bool wholeSelection = false;  // every selected cell, not only those in the used range
  bool formulaCells = false;    // the transform sees formula cells too, and may replace them
  CellTransform transform;
  // For a command that only rewrites texts (the transform then does the same through values,
  // leaves dates without format and gives every other cell the number format): a host that can
  // rewrite texts where it stores them runs this instead, with no block read or written.
  host::TextCellRewriter::Rewrite rewriteText;
};

// Runs the frame on the active sheet's selection. True when every row was done; false when the
// selection holds no used cell, a host call failed (the message names the range and the
// host's reason; a failed read changes nothing) or the user cancelled (the rows done stay).
bool RunCellFrame(const CellFrameSpec& spec);

}  // namespace tf

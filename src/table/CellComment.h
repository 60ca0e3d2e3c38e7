#pragma once
// The cell-comment operation every command uses: a text attached as the comment of one cell
// (the header cell of a new column, cell A1 of a result sheet), its lines separated by line
// feeds. A result sheet's description names the command on its first line as
// "Tallyframe " + the command's title, then how the result was made:
//   Tallyframe Digital Analysis
//   From Sales
//   Profiled Column Amount
// The drill-down from result rows and the worksheet index read it back (ReadCellComment).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/Range.h"
#include "addin/host/Worksheet.h"

namespace tf {

// "Tallyframe " + title, then each line, joined by line feeds.
std::string DescriptionText(std::string_view title, const std::vector<std::string>& lines);

// Attaches the text as the cell's comment, replacing a comment the cell had. With append, an
// existing comment is kept and the text follows it after an empty line (a result sheet that
// receives a second block of output then describes both). A host error is swallowed: the
// comment is a description, and failing to write it must not undo a finished result. Returns
// whether the comment was written.
bool AddCellComment(const host::Range& cell, std::string_view text, bool append = false);

// The description comment of a result sheet, at cell (row, col), A1 by default.
bool WriteDescriptionComment(host::Worksheet& sheet, std::string_view title, const std::vector<std::string>& lines,
                             std::int32_t row = 1, std::int32_t col = 1, bool append = false);

// The comment text of a cell, empty when it has none (or cannot be read).
std::string ReadCellComment(const host::Range& cell);

}  // namespace tf

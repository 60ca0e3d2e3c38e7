#pragma once
// Copying cells and whole sheets on the model, within a workbook or between two (texts and
// styles are re-interned in the target's pools). Formula texts are passed through `translate`
// with the offset of the move, so that a copy's relative references move as the host moves
// them; without one they are copied as they are.

#include <cstdint>
#include <functional>
#include <string>

#include "addin/host/Constants.h"
#include "hosts/embedded/Sheet.h"

namespace tf::embedded {

using TranslateFormula = std::function<std::string(std::string_view text, std::int32_t rowOffset, std::int32_t colOffset)>;

// Copies the block `from` of `src` to `dst` with its first cell at (destRow, destCol). `what`
// chooses values, formulas, formats, comments, column widths (PasteType); pasting all (or all
// but borders) brings the block's hyperlinks too. Overlapping source
// and destination on one sheet are handled (the source is read first). Returns the area written.
Area CopyCells(const Sheet& src, const Area& from, Sheet& dst, std::int32_t destRow, std::int32_t destCol,
               host::PasteType what, const TranslateFormula& translate);

// Copies everything of a sheet into an empty sheet (cells, formulas, comments, hyperlinks,
// merged cells, row and column attributes, view, page setup, protection, auto-filter,
// conditional formats, tab colour); not its name or visibility.
void CopySheetContents(const Sheet& src, Sheet& dst);

// The style id in `dst`'s workbook equal to style `id` of `src`'s workbook.
StyleId TranslateStyle(const Sheet& src, StyleId id, Sheet& dst);

}  // namespace tf::embedded

#pragma once
// Rewriting the texts of a range where the host stores them, for the commands that change texts
// one by one over many cells (the clean-ups): each text is handed over as a view, its new text
// is made in a buffer the caller reuses, and only the cells whose text changed are written, as
// literals (a text stays that text: LiteralValueWriter.h), and a text rewritten to nothing
// leaves its cell without value, whatever the cell's format. Numbers, dates, booleans, error
// values, empty cells and cells holding formulas are left as they are. A host whose worksheets
// can do so offers this interface beside Worksheet; for any other host the commands read and
// write blocks of values.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/Area.h"

namespace tf::host {

class Worksheet;

class TextCellRewriter {
 public:
  // Sets `out` to the new text of `text` and returns true when it differs from `text`. Cells of
  // one text may share one call. It must not touch the host: it may run on several threads at
  // once, each with its own `out`.
  using Rewrite = std::function<bool(std::string_view text, std::string& out)>;
  // Called after each step of rows but the last, with the number of the area's rows done so far;
  // false stops the rewrite after those rows. It must not touch the host either: the rows done
  // are told to the host's dependents (formulas) once, at the end.
  using Step = std::function<bool(std::int32_t rowsDone)>;

  virtual ~TextCellRewriter() = default;

  // Rewrites the text cells of `area` that hold no formula, in steps of `rowsPerStep` rows from
  // the top. `kinds` receives the kind of each cell of the rows done (row by row, the area's
  // columns wide) as GetValues reads it, before the rewrite (TypedColumn::Kind). Returns the
  // rows done. Throws HostError, having changed nothing, when the area may not change.
  virtual std::int32_t RewriteTexts(const Area& area, std::int32_t rowsPerStep, const Rewrite& rewrite,
                                    const Step& step, std::vector<std::uint8_t>& kinds) = 0;
};

// The sheet's rewriter, or null when its host offers none.
TextCellRewriter* TextRewriterOf(Worksheet& sheet);

}  // namespace tf::host

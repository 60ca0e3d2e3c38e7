#pragma once
// The quick statistics of a selection, shown as a pop-up in the cell and column context menus:
// the numbers, texts and dates of a one-column selection, each group only when the selection
// holds values of that kind.
//
// The lines come top to bottom as the pop-up displays them. A line beginning with "-" starts a
// new group: the menu draws a separator before it and does not show the "-". A pop-up that
// inserts each button at its top adds the lines in reverse order.

#include <string>
#include <vector>

#include "addin/host/Range.h"

namespace tf {

class clsStats;

// "Tallyframe Quick Stats": the pop-up's caption.
std::string QuickStatsCaption();

// The lines of an accumulator filled by RangeStats.
std::vector<std::string> QuickStatsLines(const clsStats& stats);

// True when a selection gets quick statistics: one area, one column wide, two rows or more.
bool QualifiesForQuickStats(const host::Range& selection);

// RangeStats of the selection with a fresh accumulator, and its lines; none when the
// selection holds no number, date or text (then no pop-up is added).
std::vector<std::string> QuickStatsOf(const host::Range& selection);

}  // namespace tf

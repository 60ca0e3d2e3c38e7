#pragma once
// Application.WorksheetFunction: the host's worksheet functions the add-in calls directly.
// Arguments are value blocks as read from ranges; as in the host, only numbers (and dates,
// by their serial) in a block count: text, booleans and empty cells are ignored, and an error
// value in the block makes the call fail. A failing call throws HostError (number 1004,
// "Unable to get the Median property of the WorksheetFunction class"), as the host raises it
// where the worksheet function would return an error value.

#include "base/Block.h"
#include "base/Variant.h"

namespace tf::host {

class WorksheetFunction {
 public:
  // MEDIAN: the middle number (the mean of the two middle ones for an even count). Fails
  // (#NUM!) with no number.
  double Median(const Block& values) const;
  // MODE: the most frequent number, the first to reach that frequency when several tie.
  // Fails (#N/A) when no number occurs twice.
  double Mode(const Block& values) const;
};

}  // namespace tf::host

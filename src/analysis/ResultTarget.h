#pragma once
// Where a command that builds a table of rows puts its result: a new output sheet named from a
// prefix and the source sheet, or, when the user asks to append, a sheet the user picks. The
// command always builds its table from A1 of WorkSheet(): the output sheet itself, or, when the
// picked sheet already holds data, a working sheet whose table Finish copies two rows below the
// picked sheet's used rows before deleting it. Discard removes what was made when the command
// fails, so that no half-made sheet looks like a result.

#include <cstdint>
#include <string>

#include "addin/host/Worksheet.h"

namespace tf {

class clsWorksheetSchema;

class ResultTarget {
 public:
  ResultTarget() = default;
  ~ResultTarget();
  ResultTarget(const ResultTarget&) = delete;
  ResultTarget& operator=(const ResultTarget&) = delete;

  // False when no sheet was made or picked: the pick was cancelled (Cancelled()) or the host
  // refused the sheet.
  bool Open(clsWorksheetSchema& source, const std::string& prefix, bool append);
  bool Cancelled() const { return cancelled_; }

  const host::WorksheetPtr& WorkSheet() const { return work_; }
  const host::WorksheetPtr& OutputSheet() const { return output_; }
  // The result goes below data the output sheet already held (until Finish moved it there).
  bool Appending() const { return work_ != output_; }
  // After Finish: the result went below data.
  bool Appended() const { return appended_; }

  // Moves the table of the working sheet below the output sheet's data (when appending) and
  // returns where the result now lies on the output sheet.
  host::Area Finish();
  // Gives the result the look of a result sheet: on its own sheet the whole sheet is formatted
  // with the description on A1 (tags highlighted on request); below other data the result's
  // header row is bold, its columns fitted and the description follows A1's.
  void Describe(const std::string& description, bool highlightTags = false);
  // Deletes the sheets made for the result (a picked sheet that held data stays as it was).
  void Discard();

 private:
  host::WorksheetPtr output_;
  host::WorksheetPtr work_;
  bool madeOutput_ = false;
  bool cancelled_ = false;
  bool appended_ = false;
  host::Area area_;
};

}  // namespace tf

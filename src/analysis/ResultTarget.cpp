/*
 * Holds one command's result sheets from Open to Finish or Discard. Open picks or makes the output
 * sheet and, when that sheet already holds data, a separate working sheet. Finish copies the built
 * table below the data and drops the working sheet. Describe formats the result according to
 * whether Finish appended it, and the destructor still deletes a leftover working sheet.
 */
#include "analysis/ResultTarget.h"

#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "analysis/WorkingSheet.h"
#include "table/CellComment.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

ResultTarget::~ResultTarget() {
  // A working sheet never outlives the command.
  if (work_ && work_ != output_) {
    // A HostError is swallowed here so that the destructor never throws.
    try {
      DeleteWorkingSheet(work_, "ResultTarget");
    } catch (const host::HostError&) {
    }
  }
}

bool ResultTarget::Open(clsWorksheetSchema& source, const std::string& prefix, bool append) {
  cancelled_ = false;
  bool holdsData = append;
  const std::string name = append ? source.SelectSheet(prefix, holdsData) : source.newSheet(prefix);
  if (name.empty()) {
    // Only a declined pick counts as cancelled; an empty name from newSheet is a plain failure.
    cancelled_ = append;
    return false;
  }
  output_ = CurrentOutputWorksheet();
  if (!output_) return false;
  // A new sheet, or a picked sheet without data, counts as made here, so Discard deletes it.
  madeOutput_ = !append || !holdsData;
  if (append && holdsData) {
    // The table is built on a sheet of its own and moved below the data at the end.
    work_ = AddUniqueSheet(*output_->Parent(), prefix + " " + source.SheetName());
    if (!work_) return false;
  } else {
    work_ = output_;
  }
  return true;
}

host::Area ResultTarget::Finish() {
  if (!output_) return host::Area{};
  const host::Area built = work_->UsedArea();
  if (!Appending()) {
    area_ = built;
    return area_;
  }
  // This leaves one blank row below the old data. For example, with data ending on row 10 and a
  // built table of rows 1..5, the result lands on rows 12..16 from column A.
  const std::int32_t top = output_->UsedArea().row2 + 2;
  work_->CopyTo(built, *output_, top, 1);
  for (std::int32_t c = built.col1; c <= built.col2; ++c) output_->SetColumnWidth(c, c, work_->ColumnWidth(c));
  DeleteWorkingSheet(work_, "ResultTarget");
  work_ = output_;
  area_ = host::Area{top, 1, top + built.RowCount() - 1, built.col2};
  // The output sheet holds the user's earlier data, so Discard must leave it.
  madeOutput_ = false;
  // The working sheet was the active one; the result is where the user looks.
  output_->Activate();
  SetCurrentOutputSheet(output_->Parent()->Name(), output_->Name());
  appended_ = true;
  return area_;
}

void ResultTarget::Describe(const std::string& description, bool highlightTags) {
  if (!output_) return;
  if (!appended_) {
    clsWorksheetSchema result;
    if (result.Init(output_->Parent()->Name(), output_->Name(), false, true)) {
      result.FormatSheet(1, 1, true, description, highlightTags);
    } else {
      // Without a readable schema, only A1's comment carries the description.
      AddCellComment(output_->Cell(1, 1), description);
    }
    return;
  }
  output_->SetStyle(host::Area{area_.row1, 1, area_.row1, area_.col2}, host::StyleProperty::FontBold, Variant(true));
  output_->AutoFitColumns(area_);
  AddCellComment(output_->Cell(1, 1), description, true);
}

void ResultTarget::Discard() {
  if (work_ && work_ != output_) DeleteWorkingSheet(work_, "ResultTarget");
  if (madeOutput_) DeleteWorkingSheet(output_, "ResultTarget");
  work_ = output_ = nullptr;
}

}  // namespace tf

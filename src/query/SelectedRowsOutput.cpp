/*
 * Write first copies the flagged rows to a new sheet, then tags them in the source sheet. Each
 * step runs only when requested, and the counters record what was done.
 */
#include "query/SelectedRowsOutput.h"

#include "addin/Ui.h"
#include "resources/Messages.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

bool SelectedRowsOutput::Write(clsWorksheetSchema& schema, const std::vector<bool>& flags, bool tag, bool copy,
                               const std::string& sheetPrefix, const std::string& description) {
  copied_ = tagged_ = 0;
  copySheet_.clear();
  // The copy is made first, so that it holds the rows as they were, without new tags.
  if (copy) {
    const std::string sourceWorkbook = schema.WorkbookName();
    const std::string sourceSheet = schema.SheetName();
    // Creating the sheet moves the schema elsewhere, so the source workbook and sheet names are
    // saved first and restored after the copy. This lets tagging act on the source.
    copySheet_ = schema.newSheet(sheetPrefix);
    host::WorksheetPtr out = copySheet_.empty() ? nullptr : CurrentOutputWorksheet();
    if (!out) {
      ShowMessage(Msg(1634, "The output sheet could not be created."));
      return false;
    }
    copied_ = schema.Copy(flags, *out, sheetPrefix);
    clsWorksheetSchema result;
    if (result.Init(out->Parent()->Name(), out->Name(), false, true)) {
      result.FormatSheet(1, 1, true, description);
    }
    schema.Init(sourceWorkbook, sourceSheet, false, true);
  }
  if (tag) {
    CurrentUi().StatusShow(Msg(3242, "Tagging Selected Rows"));
    Block tags = schema.TagValues();
    const Variant mark(TagMark());
    // Row 1 is the header. Rows beyond the flags are left alone, and unflagged rows keep their
    // existing tags.
    for (std::int32_t r = 2; r <= tags.Rows(); ++r) {
      if (static_cast<std::size_t>(r) < flags.size() && flags[static_cast<std::size_t>(r)]) {
        tags(r, 1) = mark;
        ++tagged_;
      }
    }
    schema.SetTagValues(std::move(tags));
    schema.ConditionalFormat();
  }
  return true;
}

}  // namespace tf

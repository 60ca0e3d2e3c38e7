/*
 * Keeps one workbook and sheet name pair for the whole process and turns it into a live sheet only
 * when asked.
 */
#include "table/OutputSheet.h"

#include "addin/host/HostError.h"
#include "table/TableHost.h"

namespace tf {

namespace {
OutputSheetRef& Held() {
  // Allocated once and never destroyed, so the reference stays valid for the life of the process.
  static OutputSheetRef* ref = new OutputSheetRef;
  return *ref;
}
}  // namespace

const OutputSheetRef& CurrentOutputSheet() { return Held(); }

void SetCurrentOutputSheet(std::string workbook, std::string sheet) {
  Held().workbook = std::move(workbook);
  Held().sheet = std::move(sheet);
}

host::WorksheetPtr CurrentOutputWorksheet() {
  try {
    const OutputSheetRef& ref = Held();
    // An empty sheet name means no output sheet has been set.
    if (ref.sheet.empty()) return nullptr;
    host::WorkbookPtr book = HostApp().FindWorkbook(ref.workbook);
    return book ? book->FindWorksheet(ref.sheet) : nullptr;
  } catch (const host::HostError&) {
    return nullptr;
  }
}

}  // namespace tf

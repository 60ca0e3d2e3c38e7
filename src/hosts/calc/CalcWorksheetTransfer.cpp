// Copying and moving a Calc sheet into another open document: the office imports the whole sheet
// (cells, formats, objects) in one call.

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>

#include "addin/host/HostError.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY_THROW;

host::WorksheetPtr CalcWorksheet::ImportInto(const host::WorkbookPtr& target, std::int32_t position) {
  auto book = Book();
  auto into = std::dynamic_pointer_cast<CalcWorkbook>(target);
  if (!into || !into->Exists()) throw host::HostError("The sheet can only go to another open workbook of this office.");
  Position();
  std::string base = Name(), name = base;
  for (int n = 2; into->FindWorksheet(name); ++n) name = base + " (" + std::to_string(n) + ")";
  return Office("Copy sheet to another workbook", [&] {
    Reference<css::sheet::XSpreadsheets2> sheets(into->Document()->getSheets(), UNO_QUERY_THROW);
    sal_Int32 at = sheets->importSheet(book->Document(), ToOUString(base), position);
    // The office makes up its own name for a clash; the host's rule is "Name (2)".
    Reference<css::container::XIndexAccess> all(sheets, UNO_QUERY_THROW);
    Reference<css::container::XNamed>(all->getByIndex(at), UNO_QUERY_THROW)->setName(ToOUString(name));
    return into->Worksheet(name);
  });
}

}  // namespace tf::calc

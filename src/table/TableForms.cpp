/*
 * Registers the three table dialogs with the form factory under the names they are asked for by,
 * each created through MakeForm for its own form type.
 */
#include "table/TableForms.h"

#include "addin/FormFactory.h"
#include "table/frmFormatTaggedRows.h"
#include "table/frmSort.h"
#include "table/frmTagRowsByColumnValue.h"

namespace tf {

void RegisterTableForms() {
  RegisterForm("Sort", MakeForm<frmSort>);
  RegisterForm("TagRowsByColumnValue", MakeForm<frmTagRowsByColumnValue>);
  RegisterForm("FormatTaggedRows", MakeForm<frmFormatTaggedRows>);
}

}  // namespace tf

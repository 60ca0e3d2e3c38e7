/*
 * Registers each transformation dialog with the form factory under the name it is opened by. Most
 * dialogs are built through MakeForm. The two Split Sheet names both build frmSplitSheet: by date
 * passes true and by group passes false.
 */
#include "transform/TransformForms.h"

#include "addin/FormFactory.h"
#include "transform/frmAddCalculatedColumns.h"
#include "transform/frmArrangeColumns.h"
#include "transform/frmCombineColumns.h"
#include "transform/frmFillCells.h"
#include "transform/frmFindInWorkbooks.h"
#include "transform/frmSplitColumn.h"
#include "transform/frmSplitSheet.h"

namespace tf {

void RegisterTransformForms() {
  RegisterForm("CombineColumns", MakeForm<frmCombineColumns>);
  RegisterForm("FillCells", MakeForm<frmFillCells>);
  RegisterForm("SplitColumn", MakeForm<frmSplitColumn>);
  RegisterForm("SplitSheetByGroup", [] { return std::make_shared<frmSplitSheet>(false); });
  RegisterForm("AddCalculatedColumns", MakeForm<frmAddCalculatedColumns>);
  RegisterForm("SplitSheetByDate", [] { return std::make_shared<frmSplitSheet>(true); });
  RegisterForm("ArrangeColumns", MakeForm<frmArrangeColumns>);
  RegisterForm("FindInWorkbooks", MakeForm<frmFindInWorkbooks>);
}

}  // namespace tf

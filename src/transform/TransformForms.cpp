#include "transform/TransformForms.h"

#include "addin/FormFactory.h"
#include "transform/frmCombineColumns.h"
#include "transform/frmFillCells.h"
#include "transform/frmSplitColumn.h"

namespace tf {

void RegisterTransformForms() {
  RegisterForm("CombineColumns", MakeForm<frmCombineColumns>);
  RegisterForm("FillCells", MakeForm<frmFillCells>);
  RegisterForm("SplitColumn", MakeForm<frmSplitColumn>);
}

}  // namespace tf

#include "transform/TransformForms.h"

#include "addin/FormFactory.h"
#include "transform/frmCombineColumns.h"
#include "transform/frmFillCells.h"

namespace tf {

void RegisterTransformForms() {
  RegisterForm("CombineColumns", MakeForm<frmCombineColumns>);
  RegisterForm("FillCells", MakeForm<frmFillCells>);
}

}  // namespace tf

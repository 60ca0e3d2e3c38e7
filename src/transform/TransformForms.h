#pragma once
// Registers the transformation dialogs with the dialog factory: "CombineColumns"
// (frmCombineColumns), "FillCells" (frmFillCells) and "SplitColumn" (frmSplitColumn).

namespace tf {

void RegisterTransformForms();

}  // namespace tf

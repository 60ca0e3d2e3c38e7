#pragma once
// Registers the sampling dialogs with the dialog factory: "RandomSample" (frmRandomSample),
// "MUSPlan" (frmMUSPlan) and "RSPlan" (frmRSPlan).

namespace tf {

void RegisterSamplingForms();

}  // namespace tf

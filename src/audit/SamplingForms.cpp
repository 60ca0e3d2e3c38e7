/*
 * Registers the three sampling dialog classes with the dialog factory, under the names the factory
 * creates them by.
 */
#include "audit/SamplingForms.h"

#include "addin/FormFactory.h"
#include "audit/frmMUSPlan.h"
#include "audit/frmRSPlan.h"
#include "audit/frmRandomSample.h"

namespace tf {

void RegisterSamplingForms() {
  RegisterForm("RandomSample", MakeForm<frmRandomSample>);
  RegisterForm("MUSPlan", MakeForm<frmMUSPlan>);
  RegisterForm("RSPlan", MakeForm<frmRSPlan>);
}

}  // namespace tf

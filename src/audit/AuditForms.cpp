/*
 * Binds the dialog names "Benford" and "Gaps" to factories creating frmBenford and frmGaps.
 */
#include "audit/AuditForms.h"

#include "addin/FormFactory.h"
#include "audit/frmBenford.h"
#include "audit/frmGaps.h"

namespace tf {

void RegisterAuditForms() {
  RegisterForm("Benford", MakeForm<frmBenford>);
  RegisterForm("Gaps", MakeForm<frmGaps>);
}

}  // namespace tf

#include "audit/AuditForms.h"

#include "addin/FormFactory.h"
#include "audit/frmBenford.h"

namespace tf {

void RegisterAuditForms() { RegisterForm("Benford", MakeForm<frmBenford>); }

}  // namespace tf

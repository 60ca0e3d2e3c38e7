#pragma once
// Registers the audit dialogs with the dialog factory: "Benford" (frmBenford, digital
// analysis).

namespace tf {

void RegisterAuditForms();

}  // namespace tf

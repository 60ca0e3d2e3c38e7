#pragma once
// Registers the audit dialogs with the dialog factory: "Benford" (frmBenford, digital
// analysis) and "Gaps" (frmGaps, gap detection).

namespace tf {

void RegisterAuditForms();

}  // namespace tf

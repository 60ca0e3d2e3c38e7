#pragma once
// Registers the query and join dialogs with the dialog factory: "QBE" and "QBETag" (frmQBE),
// "QBF" and "QBFTag" (frmQBF), "BuildCriteria" (frmBuildCriteria), "Merge" (frmMerge), "Match"
// and "MatchTag" (frmMatch), "ApproxColumnMatch" (frmApproxColumnMatch).

namespace tf {

void RegisterQueryForms();

}  // namespace tf

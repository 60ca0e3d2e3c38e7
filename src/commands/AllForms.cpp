#include "commands/AllForms.h"

#include "addin/FormFactory.h"
#include "commands/AddinForms.h"
#include "analysis/AnalysisForms.h"
#include "audit/AuditForms.h"
#include "audit/SamplingForms.h"
#include "import/ImportForms.h"
#include "query/QBEObject.h"
#include "query/QueryForms.h"
#include "script/ScriptForms.h"
#include "script/clsScript.h"
#include "table/TableForms.h"
#include "transform/TransformForms.h"

namespace tf {

void RegisterAllForms() {
  // One call per subsystem folder that owns dialogs (each registers its own keys).
  RegisterAddinForms();
  RegisterTableForms();
  RegisterAnalysisForms();
  RegisterAuditForms();
  RegisterImportForms();
  RegisterTransformForms();
  RegisterScriptForms();
  RegisterQueryForms();
  clsScript::SetQBEMaker(BindQBEObject);
  RegisterSamplingForms();
}

}  // namespace tf

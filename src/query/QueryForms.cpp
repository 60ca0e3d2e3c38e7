/*
 * Registers each query dialog with the form factory under a name. The Tag variants build the same
 * dialog class and set bTag before returning it, so one class serves both the copying and the
 * tagging command.
 */
#include "query/QueryForms.h"

#include "addin/FormFactory.h"
#include "query/frmQBE.h"
#include "query/frmQBF.h"
#include "query/frmApproxColumnMatch.h"
#include "query/frmBuildCriteria.h"
#include "query/frmMatch.h"
#include "query/frmMerge.h"

namespace tf {

void RegisterQueryForms() {
  RegisterForm("QBE", MakeForm<frmQBE>);
  RegisterForm("QBETag", [] {
    auto f = std::make_shared<frmQBE>();
    f->bTag = true;
    return f;
  });
  RegisterForm("Merge", MakeForm<frmMerge>);
  RegisterForm("Match", MakeForm<frmMatch>);
  RegisterForm("MatchTag", [] {
    auto f = std::make_shared<frmMatch>();
    f->bTag = true;
    return f;
  });
  RegisterForm("ApproxColumnMatch", MakeForm<frmApproxColumnMatch>);
  RegisterForm("BuildCriteria", MakeForm<frmBuildCriteria>);
  RegisterForm("QBF", MakeForm<frmQBF>);
  RegisterForm("QBFTag", [] {
    auto f = std::make_shared<frmQBF>();
    f->bTag = true;
    return f;
  });
}

}  // namespace tf

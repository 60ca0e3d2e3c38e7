#include "import/ImportForms.h"

#include "addin/FormFactory.h"
#include "import/frmImportFolderLists.h"
#include "import/frmImportODBC.h"
#include "import/frmWorkbookIndex.h"

namespace tf {

void RegisterImportForms() {
  // The preview window is opened by the import dialog only: it is no command of its own.
  RegisterForm("ImportODBC", MakeForm<frmImportODBC>);
  RegisterForm("ImportFolderLists", MakeForm<frmImportFolderLists>);
  RegisterForm("WorkbookIndex", MakeForm<frmWorkbookIndex>);
}

}  // namespace tf

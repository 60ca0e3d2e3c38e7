#include "import/ImportForms.h"

#include "addin/FormFactory.h"
#include "import/frmImportFolderLists.h"
#include "import/frmImportODBC.h"

namespace tf {

void RegisterImportForms() {
  // The preview window is opened by the import dialog only: it is no command of its own.
  RegisterForm("ImportODBC", MakeForm<frmImportODBC>);
  RegisterForm("ImportFolderLists", MakeForm<frmImportFolderLists>);
}

}  // namespace tf

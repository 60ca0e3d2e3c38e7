#include "import/ImportForms.h"

#include "addin/FormFactory.h"
#include "import/frmImportODBC.h"
#include "import/frmImportODBCShowTable.h"

namespace tf {

void RegisterImportForms() {
  RegisterForm("ImportODBC", MakeForm<frmImportODBC>);
  RegisterForm("ImportODBCShowTable", MakeForm<frmImportODBCShowTable>);
}

}  // namespace tf

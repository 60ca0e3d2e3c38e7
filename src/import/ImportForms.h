#pragma once
// Registers the import dialogs with the dialog factory: "ImportODBC" (ImportQB and ImportSA
// open the same dialog on a company file).

namespace tf {

void RegisterImportForms();

}  // namespace tf

#pragma once
// The File Folder Listings command: a new sheet "Files In <folder>" listing the files under a
// folder — Path, Folder, Name, Extension, Size (bytes), Modified — through its subfolders on
// request, those matching a name pattern only when one is given.
//
// Controls, in dialog order:
//   txtFolder       the folder (a path; "~" at its start stands for the home folder)
//   txtPattern      a name pattern such as "*.xlsx" (empty: every file)
//   chkSubfolders   list the subfolders' files too
//   cmdDone, cmdCancel

#include "addin/Form.h"

namespace tf {

class frmImportFolderLists : public Form {
 public:
  frmImportFolderLists();
  ~frmImportFolderLists() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  bool Produce();
};

}  // namespace tf

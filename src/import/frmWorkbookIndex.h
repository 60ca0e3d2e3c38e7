#pragma once
// Index Workbooks: the workbooks (.xlsx, .xlsm, .csv) under chosen folders, opened one by one
// through the host, each sheet with its used size and its headers (the texts of its first
// row), with the file's size and modification time, written into the workbook index
// "tallyIndex.xlsx" in the data folder (Open Workbook Index opens it; search it with the
// program's own commands). Indexing a folder again replaces that folder's rows and keeps the
// others. A file that cannot be read gets a row saying why. The index is written beside itself
// and renamed over the old one, so a failed run leaves the old index whole.
//
// Controls, in dialog order:
//   txtFolder       the folders, separated by ";" ("~" at a start stands for the home folder)
//   chkSubfolders   the subfolders' workbooks too
//   cmdDone, cmdCancel

#include "addin/Form.h"

namespace tf {

class frmWorkbookIndex : public Form {
 public:
  frmWorkbookIndex();
  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  bool Produce();
};

}  // namespace tf

#pragma once
// Global Find/Replace: finds a text in every sheet of the active workbook or of all open
// workbooks and, when asked, replaces it; a result sheet "Find Results" lists each cell found
// (book, sheet, cell, the text before and after, what happened) and its comment the counts.
//
// Controls, in dialog order:
//   txtFind, txtReplace      the text to find and its replacement
//   chkReplace               replace (else only find)
//   chkMatchCase, chkWholeCell
//   optLookIn(0)..(1)        in the cells' values / in their formulas (values unless chosen)
//   optScope(0)..(1)         the active workbook / every open workbook
//   cmdDone, cmdCancel

#include "addin/Form.h"

namespace tf {

class frmFindInWorkbooks : public Form {
 public:
  frmFindInWorkbooks();
  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  bool Produce();
};

}  // namespace tf

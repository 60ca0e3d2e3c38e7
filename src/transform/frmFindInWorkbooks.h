#pragma once
// Global Find/Replace: finds a text ("*", "?" and "~" as wildcards) in every sheet of the
// active workbook, of all open workbooks or of the workbooks in the workbook index and, when
// asked, replaces it (indexed books are saved over their files when changed); a result sheet "Find Results" lists each cell found
// (book, sheet, cell, the text before and after, what happened) and its comment the counts.
//
// Controls, in dialog order:
//   txtFind, txtReplace      the text to find and its replacement
//   chkReplace               replace (else only find)
//   chkMatchCase, chkWholeCell
//   optLookIn(0)..(1)        in the cells' values / in their formulas (values unless chosen)
//   optScope(0)..(2)         the active workbook / every open workbook / the indexed workbooks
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

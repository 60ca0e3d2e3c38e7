#pragma once
// The preferences dialog: the general keys of section "Settings" on four pages ("General",
// "Menus", "Tags", "Troubleshooting"), the size of the workbook history, and the log file (view,
// reset). "Done" stores every key at once and puts the switches the program holds (logging,
// comment logging, tag entire row, warn on revert) and the language in force immediately.
//
// Controls, by page (fraPage(0..3)):
//  General:  cmbLanguage, chkDoubleClickSorts, chkDoubleClickTags, txtHistoryMax, txtDateFormat,
//            chkWarnOnRevert, chkAutoUpdate, chkIndexExtra
//  Menus:    chkToolbar, cmbToolbarAlignment, chkExtendedMenus, chkDisableAccelerator,
//            cmbAnchorMenu, chkBindMenu
//  Tags:     txtTagColumnIndicator, chkTagEntireRow, txtTaggedInteriorColorIndex,
//            txtUnTaggedInteriorColorIndex, txtTaggedFontColorIndex, txtUnTaggedFontColorIndex,
//            txtTaggedFontWeight, txtUnTaggedFontWeight, txtTagColumnFontFace,
//            txtTagColumnFontSize, chkTagColumnFontBold, chkTagColumnFontItalic,
//            chkTagColumnFontUnderline
//  Troubleshooting: chkLogging, chkCommentLogging, cmdViewLog, cmdResetLog
// and cmdDone (the action), cmdCancel.

#include <string>
#include <vector>

#include "addin/Form.h"

namespace tf {

class frmPreferences : public Form {
 public:
  frmPreferences();
  bool Initialize() override;

  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdViewLog_Click();
  void cmdResetLog_Click();

  // The anchor menus offered (0..8), of "Worksheet Menu Bar".
  static const std::vector<std::string>& AnchorMenus();

 private:
  std::vector<std::string> languageCodes_;  // parallel to cmbLanguage's items
};

}  // namespace tf

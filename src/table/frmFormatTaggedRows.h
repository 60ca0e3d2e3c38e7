#pragma once
// The Format Tagged Rows dialog: edits the six formatting preferences of tagged rows (section
// "Settings": "FormatTaggedRowsFontName", "...FontSize", "...FontBold", "...FontItalic",
// "...Foreground", "...Background") and applies them to the tagged rows of the active sheet.
// A preference never set shows the table's current look.
//
// Controls: cmbFontName, txtFontSize, chkBold, chkItalic, txtForeground and txtBackground (the
// colours as numbers, 0xBBGGRR) with their pickers cmdForeground and cmdBackground; cmdDone
// (the action) and cmdCancel.

#include "addin/Form.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

class frmFormatTaggedRows : public Form {
 public:
  frmFormatTaggedRows();
  bool Initialize() override;

  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdForeground_Click() { PickColor("txtForeground", "Foreground"); }
  void cmdBackground_Click() { PickColor("txtBackground", "Background"); }

 private:
  void PickColor(const char* box, const char* title);
  clsWorksheetSchema schema_;
};

}  // namespace tf

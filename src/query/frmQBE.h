#pragma once
// Query By Example ("Query By Example", or "Tag By Example" in tagging mode): rows of the
// active sheet whose cells pass per-column tests are copied to a new sheet ("Query From
// <sheet>") and/or tagged. See QueryByExample for the tests.
//
// Controls, in dialog order:
//   lstColumns          the columns taking part (several may be ticked)
//   cmbColumn           the column whose criteria the panel below shows and edits (choosing
//                       one ticks it in lstColumns; choosing an item of lstColumns shows it)
//   frameCommon: chkItemsContaining txtItemsContaining cmdRangeContaining, chkItemsEQ
//                txtItemsEQ cmdRangeEQ, chkItemsGE txtItemsGE, chkItemsLE txtItemsLE
//   frameText:   chkBlankItems chkMixedCase chkLowerCase chkUpperCase chkPunctuation
//   frameNumbers: chkItems0 chkItems0Trailing txtItems0Trailing chkPositiveItems chkNegativeItems
//   frameDates:  chkItemsOlderThan dtItemsOlderThan, chkItemsYoungerThan dtItemsYoungerThan,
//                chkBlankDates, chkYearEquals txtYearEquals, chkMonthEquals txtMonthEquals,
//                chkDayEquals txtDayEquals, chkDOWEquals txtDOWEquals, chkDatesBetween
//                dtDatesBetween1 dtDatesBetween2, chkItemsOlderThanDays txtItemsOlderThanDays
//                dtItemsOlderThanDaysDate
//                (only the frame of the shown column's type is enabled)
//   chkTextAnd, chkNumberAnd, chkDateAnd  all checked tests of a column must hold (else any)
//   chkFieldAnd         every ticked column must pass (else any one)
//   chkNot              each column's result inverted
//   chkHighlightRows    tag the selected rows; chkCopyRows  copy them to a new sheet
//   cmdDone, cmdCancel, cmdSettings
// The criteria live in the process-wide table of clsQBE records, which recorded queries fill
// through Tallyframe.QBE.

#include <memory>
#include <string>

#include "addin/Form.h"

namespace tf {

class clsWorksheetSchema;

class frmQBE : public Form {
 public:
  frmQBE();
  ~frmQBE() override;

  // Tagging mode ("QBETag"): tagging is proposed instead of copying.
  bool bTag = false;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdRangeContaining_Click();
  void cmdRangeEQ_Click();

  std::string SettingsTitle() const override { return bTag ? "QBETag" : "QBE"; }
  // The dialog-wide options and the ticked columns, then the criteria of each ticked column.
  void EmitControlLines(ScriptBuffer& buffer) const override;
  void EmitQBEData(ScriptBuffer& buffer) const;

 private:
  bool Produce();
  // After a query: the dates of the date tests used go to the pickers' memory (DatePickerMRU).
  void RememberDates() const;
  void ShowColumn(int item);            // loads the panel from the item's record
  void StoreControl(const Control& c);  // one panel control into the shown column's record
  void FillFromRange(const char* checkBox, const char* textBox);
  int ShownItem() const;

  std::unique_ptr<clsWorksheetSchema> schema_;
  bool loading_ = false;
};

}  // namespace tf

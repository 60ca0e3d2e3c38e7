#pragma once
// The Aging command ("Aged Profile"): the rows of the active sheet by the age in days of a date
// column on an as-of date, in up to six day intervals, counted and, with a total column,
// summed, for all rows or for each group of rows; one block per group on a new sheet
// "Age Of <sheet>" (or appended to a chosen sheet), each with a column chart of its counts.
//
// Controls, in dialog order:
//   lstDates                 the date column
//   lstTotals                the total column; "None" (the first item) for none
//   dtAgeDate                the as-of date (today when opened)
//   txtIntervals(0..5)       the interval limits in days, ascending; an empty or zero box ends
//                            the list
//   chkGroup                 age each group of rows apart, the groups of cmbPSortCol,
//                            cmbSSortCol, cmbTSortCol (cmdSelectGroupColumns opens the chooser)
//   chkChart                 a chart beside each group's block
//   chkAppendOutputToSheet   append to an existing sheet the user picks
//   cmdDone, cmdCancel

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;

class frmAging : public Form {
 public:
  frmAging();
  ~frmAging() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click();
  void cmdSelectGroupColumns_Click();

 private:
  bool Produce();
  // The limits of txtIntervals, or the message that refuses them.
  std::optional<std::string> ReadIntervals(std::vector<double>& limits) const;

  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;  // the columns of the last run, for its recorded step
  std::weak_ptr<Form> chooser_;
};

}  // namespace tf

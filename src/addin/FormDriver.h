#pragma once
// Driving a dialog from text, as the command line does: "chkOutliers=1", "txtOutliers=2.5",
// "lstColumns=Amount,Net" (list items by their text), "cmbPSortCol=Region", "Option1(2)=True",
// and a listing of the dialog's controls with their kinds, values and choices.

#include <functional>
#include <string>
#include <string_view>

namespace tf {

class Control;
class Form;

// The control named "name" or "name(index)"; ControlError naming the dialog when there is none.
Control& FindControlByText(Form& form, std::string_view spec);

// A second spelling of a list item to try when the text given is none of the items (the
// command line passes the column-name cleaning, so "Invoice Date" finds "InvoiceDate").
using ItemSpelling = std::function<std::string(std::string_view)>;

// Applies "name=value" as a user would (events fire). Check boxes take 0/1/True/False,
// option buttons True/False, text and combo boxes their text (a drop-down list only one of its
// items), list boxes the texts of the items to choose, separated by commas (a check-box or
// multi-select list is cleared first; an empty value chooses none), date pickers a date.
// Raises ControlError with a message naming the control and the value, and for a list the
// items it offers, when it cannot be set (unknown control or item, a button, a bad value).
void SetControlByText(Form& form, std::string_view assignment, const ItemSpelling& spelling = nullptr);

// One line per control in dialog order (labels and frames left out): its name, kind, current
// value and, for lists, its choices; the actions that can be pressed; the main action.
std::string DescribeForm(const Form& form);

}  // namespace tf

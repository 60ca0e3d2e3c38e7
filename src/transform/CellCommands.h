#pragma once
// The clean-up and conversion commands of the dispatcher: "Ltrim" ... "ReplaceMultipleSpaces",
// "LowerCase", "UpperCase", "ProperCase", "RemoveNonPrintingChars", "RemoveNonAlphabetic",
// "RemoveNonNumeric", "RemoveNonAlphaNumeric" (texts of the selection cleaned, the cells then
// "General"), "ValuesToDate", "ValuesToNumbers", "ValuesToText" (values converted, with the
// date format of the preferences, "General" or the text format "@"), "FormulasToValues", and
// "TextValuesToDate" (one selected column of texts read as dates of the day, month and year
// order the user picks, through the host's text to columns). Each acts on the active sheet's
// selection at once and tells the user what went wrong.

#include <optional>
#include <string_view>
#include <vector>

#include "transform/CellCommandFrame.h"

namespace tf {

// The command names, in the dispatcher's order.
const std::vector<const char*>& CellCommandNames();
bool IsCellCommand(std::string_view name);

// Runs the command on the active sheet's selection. False when it did not finish: nothing to
// work on, refused (the reason shown), a host error (the range and the host's reason shown),
// the question cancelled or the user's cancel (the rows done stay).
bool RunCellCommand(std::string_view name);

// The frame's work for one of the commands that go through it (the clean-ups and the value
// conversions); none for another name. A clean-up carries both its transform of values and its
// rewrite of texts where the host keeps them.
std::optional<CellFrameSpec> CellCommandSpec(std::string_view name);

// The day, month and year order named by an answer to "Select date format" ("DMY", "ymd" ...);
// 0 when the answer names none. The result is the host's column data type number (3 ... 8).
int DateOrderOfAnswer(std::string_view answer);
// The order the date format preference writes dates in, as the answer text ("MDY" by default).
std::string DateOrderOfFormat(std::string_view format);

}  // namespace tf

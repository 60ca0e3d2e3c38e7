#pragma once
// The planning dialogs' Print: the dialog as it is shown — each caption with the value in the
// box beside it, the grid's rows, the sentences its labels show — as text on a new sheet of the
// active workbook, which becomes the output sheet (the command line prints it with --print and
// keeps it in the saved workbook with -o).

#include <string>

namespace tf {

class Form;

// False, and the user told, when the sheet could not be added.
bool PrintFormToSheet(const Form& form, const std::string& sheetName);

}  // namespace tf

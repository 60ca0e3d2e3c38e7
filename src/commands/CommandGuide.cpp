#include "commands/CommandGuide.h"

namespace tf {

const std::vector<CommandFamily>& CommandFamilies() {
  static const std::vector<CommandFamily> families = {
      {"analysis", "Analysis"},
      {"audit", "Audit tests and sampling"},
      {"query", "Query, sort and join"},
      {"tags", "Row tags"},
      {"cells", "Cells and columns"},
      {"workbooks", "Workbooks, indexes and imports"},
      {"windows", "Windows and navigation"},
      {"program", "The program and its help"},
  };
  return families;
}

namespace {

const std::vector<CommandGuide>& Guides() {
  static const std::vector<CommandGuide> guides = {
      // Analysis
      {"Stats", "analysis", "Count, total, mean, median, mode, variance and deviation of the numeric columns you choose, on a new sheet; optionally tags or marks the outliers."},
      {"StatsSelect", "analysis", "Chooses which of the 27 statistics the Stats command writes."},
      {"Stratify", "analysis", "Counts and totals the rows of a column in value bands."},
      {"Summarize", "analysis", "Totals and statistics per group of one or more columns, or a crosstab."},
      {"Aging", "analysis", "Ages the rows of a date column in day intervals as of a date."},
      {"Duplicates", "analysis", "Finds, extracts or removes rows that repeat the same key values."},
      {"Top10", "analysis", "Lists the largest or smallest items, overall or per group."},
      {"SelectGroupColumns", "analysis", "Chooses the primary, secondary and tertiary group columns of the dialog that opened it (Summarize, Aging)."},
      // Audit tests and sampling
      {"Benford", "audit", "Benford's law digit tests, number duplication, round numbers and relative size factors."},
      {"Gaps", "audit", "Finds missing numbers and dates in a sequence, and its duplicates."},
      {"RandomSample", "audit", "Draws random, stratified and monetary unit samples, and evaluates them."},
      {"MUSPlan", "audit", "Plans a monetary unit sample: the sampling interval, basic precision and approximate sample size."},
      {"RSPlan", "audit", "Plans an attribute sample: the sample size and the upper error limit for each number of errors."},
      {"TopAuditTests", "audit", "Opens the guide to the audit tests."},
      // Query, sort and join
      {"Sort", "query", "Copies the sheet to a new sheet sorted by up to six columns, with the columns you tick."},
      {"QBE", "query", "Selects the rows that match criteria written under the column names."},
      {"QBF", "query", "Selects the rows for which a formula is true."},
      {"BuildCriteria", "query", "Builds the formula of Query By Formula from columns, operators, functions and values, and saves or loads it."},
      {"Merge", "query", "Joins the rows of two sheets on key columns."},
      {"Match", "query", "Lists the rows of one sheet that have, or lack, a match in another."},
      {"Compare", "query", "Puts the group totals of two sheets side by side."},
      {"ApproxColumnMatch", "query", "Matches the texts of two columns that are alike but not equal."},
      {"SplitSheetByGroup", "query", "Splits a sheet into one sheet per group of a column."},
      {"SplitSheetByDate", "query", "Splits a sheet into one sheet per period of a date column."},
      // Row tags
      {"TagCells", "tags", "Tags the rows of the selected cells."},
      {"TagRowsByColumnValue", "tags", "Tags the rows whose cell in a column compares as you say with a value, the previous row, or a kind of value."},
      {"QBETag", "tags", "Tags the rows that match criteria written under the column names."},
      {"QBFTag", "tags", "Tags the rows for which a formula is true."},
      {"MatchTag", "tags", "Tags the rows of one sheet that have, or lack, a match in another."},
      {"TagRowsByFormat", "tags", "Tags the rows formatted like the current row."},
      {"TagEvenRows", "tags", "Tags the even-numbered rows."},
      {"TagOddRows", "tags", "Tags the odd-numbered rows."},
      {"BlankRows", "tags", "Tags the rows that are entirely blank."},
      {"BlankCells", "tags", "Tags the rows with a blank cell in the selected columns."},
      {"ClearTags", "tags", "Removes every tag of the sheet."},
      {"InvertTags", "tags", "Tags the untagged rows and untags the tagged ones."},
      {"SelectTaggedCells", "tags", "Selects the tagged rows."},
      {"CopyTags", "tags", "Copies the tagged rows to a new sheet."},
      {"MoveTags", "tags", "Moves the tagged rows to a new sheet."},
      {"DeleteTags", "tags", "Deletes the tagged rows, after asking."},
      {"DeleteTagCols", "tags", "Deletes the tag column."},
      {"FindFirstTag", "tags", "Goes to the first tagged row."},
      {"FindNextTag", "tags", "Goes to the next tagged row."},
      {"FindPrevTag", "tags", "Goes to the previous tagged row."},
      {"FindLastTag", "tags", "Goes to the last tagged row."},
      {"FormatTaggedRows", "tags", "Sets the font and colours tagged and untagged rows are shown with."},
      // Cells and columns
      {"FormulasToValues", "cells", "Replaces the formulas of the selected cells by their values."},
      {"ValuesToDate", "cells", "Converts the selected texts and numbers to dates."},
      {"TextValuesToDate", "cells", "Converts one selected column of texts to dates, read in the day, month and year order asked for."},
      {"ValuesToNumbers", "cells", "Converts the selected cells to numbers."},
      {"ValuesToText", "cells", "Converts the selected cells to text."},
      {"Ltrim", "cells", "Removes the leading spaces of the selected cells."},
      {"Trim", "cells", "Removes the leading and trailing spaces of the selected cells."},
      {"Alltrim", "cells", "Removes the leading and trailing spaces of the selected cells."},
      {"RemoveSpaces", "cells", "Removes every space of the selected cells."},
      {"ReplaceMultipleSpaces", "cells", "Replaces runs of spaces in the selected cells by one space."},
      {"LowerCase", "cells", "Turns the text of the selected cells to lower case."},
      {"UpperCase", "cells", "Turns the text of the selected cells to upper case."},
      {"ProperCase", "cells", "Turns the text of the selected cells to proper case."},
      {"RemoveNonPrintingChars", "cells", "Removes the characters that do not print from the selected cells."},
      {"RemoveNonAlphabetic", "cells", "Keeps only the letters of the selected cells."},
      {"RemoveNonNumeric", "cells", "Keeps only the digits of the selected cells."},
      {"RemoveNonAlphaNumeric", "cells", "Keeps only the letters and digits of the selected cells."},
      {"TransposeCells", "cells", "Turns the selected cells' rows into columns, asking before it covers data."},
      {"FillCells", "cells", "Fills the selected cells with a fixed, incremental or random value."},
      {"CombineColumns", "cells", "Joins columns into one."},
      {"SplitColumn", "cells", "Splits a column into several."},
      {"ArrangeColumns", "cells", "Reorders, hides and removes columns."},
      {"AddCalculatedColumns", "cells", "Adds columns calculated from others."},
      {"ShowUnderlyingCells", "cells", "Shows the properties of a column's cells."},
      {"FormatRows", "cells", "Applies a saved format to the selected rows."},
      {"FormatCells", "cells", "Applies a saved format to the selected cells."},
      {"DefineFormats", "cells", "Opens the templates workbook to edit the saved formats."},
      {"DefineCommentGroup", "cells", "Opens the templates workbook to edit the comment groups."},
      {"FormatSheet", "cells", "Formats the active sheet as a table."},
      // Workbooks, indexes and imports
      {"WorksheetIndex", "workbooks", "Writes an index sheet of the active workbook with audit counts per sheet."},
      {"WorkbookIndex", "workbooks", "Indexes the workbooks of folders."},
      {"OpenWorkBookIndex", "workbooks", "Opens the workbook index."},
      {"FindInWorkbooks", "workbooks", "Finds and replaces text across workbooks."},
      {"FileRevert", "workbooks", "Discards the changes and opens the saved copy of the workbook again, after asking."},
      {"ImportFolderLists", "workbooks", "Lists the files of a folder on a sheet."},
      {"ImportODBC", "workbooks", "Imports tables of an ODBC data source."},
      {"ImportQB", "workbooks", "Imports the data of a Quick Books company file."},
      {"ImportSA", "workbooks", "Imports the data of a Simply Accounting company file."},
      {"Macros", "workbooks", "Runs, records and manages macros."},
      {"Settings", "workbooks", "Saves the settings of a command's dialog under a description, or loads saved ones into it; opened by the dialog's Settings... button."},
      // Windows and navigation
      {"ShortcutsTB", "windows", "Opens the shortcuts window."},
      {"Shortcuts", "windows", "Opens or closes the shortcuts window."},
      {"WorkbookHistory", "windows", "Opens or closes the workbook history and favourites window."},
      {"Navigator", "windows", "Opens or closes the workbook navigator."},
      {"SelectionNavigator", "windows", "Opens or closes the selection navigator."},
      {"ToggleGridLines", "windows", "Shows or hides the grid lines of the active window."},
      {"ToggleZeroValues", "windows", "Shows or hides zero values."},
      {"TogglePageBreaks", "windows", "Shows or hides the automatic page breaks."},
      {"ToggleRowColHeaders", "windows", "Shows or hides the row and column headings."},
      {"ToggleFormulas", "windows", "Shows formulas or their values."},
      {"Freeze", "windows", "Freezes or unfreezes the panes at the selection."},
      {"NavigateTop", "windows", "Goes to the first used row."},
      {"NavigateBottom", "windows", "Goes to the last used row."},
      {"NavigateLeftmost", "windows", "Goes to the first used column."},
      {"NavigateRightmost", "windows", "Goes to the last used column."},
      // The program and its help
      {"Preferences", "program", "Edits the preferences: language, menus, tags, logging."},
      {"Help ", "program", "Opens the help at a page (Help Contents: its contents)."},
      {"GettingStarted", "program", "Opens the getting-started guide."},
      {"About", "program", "Shows the version, the program folder and the data folder."},
      {"Reset", "program", "Rebuilds the menus from the resource file."},
      {"Updates", "program", "Checks for updates."},
      {"Web", "program", "Opens Tallyframe's web site."},
      {"OpenSampleWorkBook", "program", "Opens the sample workbook of the program folder."},
      {"ListCmdBars", "program", "Lists the host's command bars (a development aid)."},
      {"Cancel", "program", "Does nothing."},
  };
  return guides;
}

}  // namespace

const CommandGuide* FindCommandGuide(std::string_view name) {
  if (name.substr(0, 5) == "Help ") name = "Help ";
  for (const CommandGuide& g : Guides()) {
    if (name == g.name) return &g;
  }
  return nullptr;
}

}  // namespace tf

#include "commands/RibbonCommands.h"

namespace tf {

const std::vector<RibbonCommand>& RibbonCommands() {
  static const std::vector<RibbonCommand> table = {
      {"tfHelp", "Help Contents", "Help"},
      {"tfOpenGettingStartedGuide", "GettingStarted", "Getting Started"},
      {"tfTopAuditTests", "TopAuditTests", ""},
      {"tfOnTheWeb", "Web", "Tallyframe On The Web"},
      {"tfOnlineUpdates", "Updates", "Tallyframe Online Updates"},
      {"tfAbout", "About", "About Tallyframe"},
      {"tfOptions", "Preferences", "Options"},
      {"tfGroupSummary", "Summarize", "Group Summary"},
      {"tfTopBottomItems", "Top10", "Top/Bottom Items"},
      {"tfDuplicates", "Duplicates", "Duplicates"},
      {"tfAge", "Aging", "Age"},
      {"tfStrata", "Stratify", "Strata"},
      {"tfGaps", "Gaps", "Gaps"},
      {"tfStats", "Stats", "Descriptive Statistics"},
      {"tfDigitalAnalysis", "Benford", "Digital Analysis"},
      {"tfSampling", "RandomSample", "Sample"},
      {"tfMergeSheets", "Merge", "Merge Sheets"},
      {"tfMatchSheets", "Match", "Match Sheets"},
      {"tfCompareSheets", "Compare", "Compare Sheets"},
      {"tfQuerySheetsByFormula", "QBF", "Query By Formula"},
      {"tfQuerySheetsByExample", "QBE", "Query By Example"},
      {"tfSplitSheetByGroup", "SplitSheetByGroup", "Split Sheet By Group"},
      {"tfSplitSheetByDate", "SplitSheetByDate", "Split Sheet By Date"},
      {"tfSortToNewSheet", "Sort", "Sort To New Sheet"},
      {"tfTagSelectedRows", "TagCells", "Tag Selected Rows"},
      {"tfTagRowsByColumnValue", "TagRowsByColumnValue", "Tag Rows By Column Value"},
      {"tfTagRowsByExample", "QBETag", "Tag Rows By Example"},
      {"tfTagRowsByFormula", "QBFTag", "Tag Rows By Formula"},
      {"tfTagRowsByMatch", "MatchTag", "Tag Rows By Match"},
      {"tfTagRowsWithSimilarFormatToCurrentRow", "TagRowsByFormat", "Tag Rows With Similar Format To Current Row"},
      {"tfTagEvenNumberedRows", "TagEvenRows", "Tag Even Numbered Rows"},
      {"tfTagOddNumberedRows", "TagOddRows", "Tag Odd Numbered Rows"},
      {"tfTagBlankRows", "BlankRows", "Tag Blank Rows"},
      {"tfTagRowsWithBlankCells", "BlankCells", "Tag Rows With Blank Cells"},
      {"tfClearTags", "ClearTags", "Clear Tags"},
      {"tfInvertTags", "InvertTags", "Invert Tags"},
      {"tfCopyTags", "CopyTags", "Copy Tags"},
      {"tfMoveTags", "MoveTags", "Move Tags"},
      {"tfDeleteTags", "DeleteTags", "Delete Tags"},
      {"tfSelectTaggedRows", "SelectTaggedCells", "Select Tagged Cells"},
      {"tfFormatTaggedRows", "FormatTaggedRows", ""},
      {"tfFindFirstTag", "FindFirstTag", "Find First Tag"},
      {"tfFindNextTag", "FindNextTag", "Find Next Tag"},
      {"tfFindPreviousTag", "FindPrevTag", "Find Previous Tag"},
      {"tfFindLastTag", "FindLastTag", "Find Last Tag"},
      {"tfArrangeColumns", "ArrangeColumns", "Arrange Columns"},
      {"tfAddCalculatedColumns", "AddCalculatedColumns", "Add Calculated Columns"},
      {"tfSplitColumns", "SplitColumn", "Split Columns"},
      {"tfCombineColumns", "CombineColumns", ""},
      {"tfColumnProperties", "ShowUnderlyingCells", "Column Properties"},
      {"tfCellTextToProperCase", "ProperCase", "Cell Text To Proper Case"},
      {"tfCellTextToUpperCase", "UpperCase", "Cell Text To Upper Case"},
      {"tfCellTextToLowerCase", "LowerCase", "Cell Text To Lower Case"},
      {"tfRemoveLeadingSpaces", "Ltrim", "Remove Leading Spaces"},
      {"tfRemoveTrailingSpaces", "Trim", "Remove Trailing Spaces"},
      {"tfRemoveLeadingTrailingSpaces", "Alltrim", "Remove Leading And Trailing Spaces"},
      {"tfRemoveAllSpaces", "RemoveSpaces", "Remove All Spaces"},
      {"tfReplaceMultiSpaces", "ReplaceMultipleSpaces", "Replace Multiple Spaces With Single Space"},
      {"tfRemoveNonPrintingCharacters", "RemoveNonPrintingChars", "Remove Non-Printing Characters"},
      {"tfRemoveNonAlphabeticCharacters", "RemoveNonAlphabetic", ""},
      {"tfRemoveNonNumericCharacters", "RemoveNonNumeric", ""},
      {"tfRemoveNonAlphaNumericCharacters", "RemoveNonAlphaNumeric", ""},
      {"tfFormulasToValues", "FormulasToValues", "Formulas To Values"},
      {"tfCellTextToDate", "TextValuesToDate", "Cell Text To Dates"},
      {"tfCellsToDate", "ValuesToDate", "Cells To Dates"},
      {"tfCellsToNumber", "ValuesToNumbers", "Cells To Numbers"},
      {"tfCellsToText", "ValuesToText", "Cells To Text"},
      {"tfFillSelectedCells", "FillCells", "Fill Selected Cells"},
      {"tfTransposeSelectedCells", "TransposeCells", "Transpose Selected Cells"},
      {"tfFindInWorkbooks", "FindInWorkbooks", "Global Find/Replace"},
      {"tfIndexSheets", "WorksheetIndex", "Index Sheets"},
      {"tfIndexWorkbooks", "WorkbookIndex", "Index Workbooks"},
      {"tfOpenWorkBooksIndex", "OpenWorkBookIndex", "Open Workbook Index"},
      {"tfWorkbooksImportFolderLists", "ImportFolderLists", "File  Folder Listings"},
      {"tfWorkbooksImportODBC", "ImportODBC", "ODBC Table(s)"},
      {"tfOpenSampleWorkBook", "OpenSampleWorkBook", "Open Tallyframe Sample Workbook"},
      {"tfRevertWorkBook", "FileRevert", "Revert"},
      {"tfFormatSheet", "FormatSheet", "Format Sheet"},
  };
  return table;
}

const RibbonCommand* FindRibbonCommand(std::string_view id) {
  for (const RibbonCommand& c : RibbonCommands()) {
    if (id == c.id) return &c;
  }
  return nullptr;
}

bool ParseWorkbooksMenuTag(std::string_view id, std::string_view tag, std::string& book, std::string& sheet) {
  if (id.substr(0, 11) != "tfWorkbooks") return false;
  // " s=" at position 2 or later (1-based): the workbook name runs from the third character.
  const std::size_t s = tag.find(" s=");
  if (s == std::string_view::npos || s < 1) return false;
  book = s > 2 ? std::string(tag.substr(2, s - 2)) : std::string();
  sheet = std::string(tag.substr(s + 3));
  return true;
}

}  // namespace tf

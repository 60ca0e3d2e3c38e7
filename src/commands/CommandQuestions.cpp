#include "commands/CommandQuestions.h"

#include "addin/Form.h"
#include "resources/Messages.h"

namespace tf {

namespace {

constexpr const char* kYesNo = "--yes or --no";

}  // namespace

std::vector<CommandQuestion> QuestionsOf(std::string_view command, const Form* dialog) {
  std::vector<CommandQuestion> out;
  if (command == "DeleteTags") {
    out.push_back({Msg(1103, "This will delete all rows that are tagged. Would you like to continue?"), "", kYesNo});
  } else if (command == "FileRevert") {
    out.push_back({"Are you sure you'd like to discard all changes and revert to the saved copy of the workbook?",
                   "when the preference WarnOnRevert is on", kYesNo});
  } else if (command == "TransposeCells") {
    out.push_back({"The transposed cells would replace data in <range>. Would you like to continue?",
                   "when the turned cells would cover data outside the selection", kYesNo});
  } else if (command == "ImportQB") {
    out.push_back({"Select Quick Books File To Import", "", "--answer PATH"});
  } else if (command == "ImportSA") {
    out.push_back({"Select Simply Accounting To Import", "", "--answer PATH"});
  } else if (command == "TextValuesToDate") {
    out.push_back({Msg(1305, "Select date format"), "", "--answer ORDER (MDY, DMY, YMD, MYD, DYM or YDM)"});
  } else if (command == "FillCells") {
    out.push_back({Msg(1321, "Select Column Range"), "when cmdRandomRange is pressed", "--pick RANGE (Sheet!A2:A9)"});
  } else if (command == "FormatTaggedRows") {
    out.push_back({"Foreground colour", "when cmdForeground is pressed", "--answer NUMBER (0xBBGGRR as a decimal number)"});
    out.push_back({"Background colour", "when cmdBackground is pressed", "--answer NUMBER (0xBBGGRR as a decimal number)"});
  } else if (command == "Benford") {
    out.push_back({Msg(1264, "Warning: There are ") + "<n>" + Msg(1265, " empty/blank cell values in column ") +
                       "<column>" + Msg(1266, ". Would you like to continue?"),
                   "when amounts are empty (--yes counts them as 0)", kYesNo});
  }
  if (command == "ImportODBC" || command == "ImportQB" || command == "ImportSA") {
    out.push_back({Msg(1402, "This is for advanced users. Please enter a valid SQL Select statement."),
                   "when cmdAddSQLQuery or cmdEditSQLQuery is pressed", "--answer TEXT"});
    out.push_back({Msg(1428, "An error occurred while importing ") + "<item> ... " +
                       Msg(1431, "Would you like to continue importing other items?"),
                   "when an item cannot be imported", kYesNo});
    out.push_back({Msg(1416, "The data source needs a password: ") + "<connection>",
                   "when the data source asks for one", "typing it at the terminal (it is never read from the command line)"});
  }
  // Every command that can append its output to an existing sheet asks which one.
  if (dialog && dialog->Find("chkAppendOutputToSheet")) {
    out.push_back({Msg(1961, "Select Output Sheet"), "with --set chkAppendOutputToSheet=1",
                   "--pick SHEET or --pick BOOK!SHEET (--pick '' for a new sheet)"});
  }
  return out;
}

}  // namespace tf

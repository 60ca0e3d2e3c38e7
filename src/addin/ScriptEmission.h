#pragma once
// The text a dialog's settings become: the blocks of a recorded macro step or a saved settings
// file, written into a ScriptBuffer as VBScript-language lines that the script runner plays
// back. Every block opens with a comment line "' ----- Tallyframe..." and nearly every one ends
// with an empty line. `Tallyframe` is the name under which scripts see the script object.
//
// A macro:      header, then per step [required columns], load form, control values, perform,
//               and the closing block written by ScriptBuffer::Save.
// A settings file: header, settings title, empty line, get form, control values.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Control;
class Form;
class ScriptBuffer;

// A column a recorded step needs in the sheet it is played on: its name and its type code in
// the worksheet schema (1 text, 2 number, 3 date, -1 undetermined).
struct RequiredColumn {
  std::string name;
  int typeCode = 1;
};

// A text as a script string literal: between double quotes, each double quote doubled; line
// breaks and other control characters, which a literal cannot hold, joined in as Chr(n).
std::string ScriptString(std::string_view text);
// A date serial (1900 date system) as a script date literal: "#m/d/yyyy#", with
// " h:mm:ss" when it has a time of day ("#h:mm:ss#" for a time alone).
std::string ScriptDate(double serial);
// "N" for a number column (code 2), "D" for a date column (3), "T" for any other.
const char* TypeLetter(int typeCode);

// 1: resets the buffer and writes the predefined variables, the screen-refresh block (True) and
// the commented-out status-form block naming the macro (empty for a settings file).
void EmitHeader(ScriptBuffer& buffer, std::string_view macroName);
// 2: "' ----- Tallyframe Settings: <title>".
void EmitSettingsTitle(ScriptBuffer& buffer, std::string_view title);
// 3: finds the open dialog by its object name, or stops the script.
void EmitGetForm(ScriptBuffer& buffer, std::string_view formName);
// 4: loads the dialog of a command key.
void EmitLoadForm(ScriptBuffer& buffer, std::string_view commandKey);
// 5: the lines that set the dialog's controls (Form::EmitControlLines) between
// "On Error Resume Next" and "On Error Goto 0".
void EmitControlValues(ScriptBuffer& buffer, const Form& form);
// The lines of every control, in dialog order (EmitControlLine each).
void EmitControlLines(ScriptBuffer& buffer, const Form& form);
// The line(s) of one control, by its kind: a check-box list one "Selected(i)" line per item;
// another list or combo box its text when it has one; a text box its text; a check box or
// option button its value; a date picker its date when it has one; a label whose name begins
// with "txt" its caption; anything else nothing.
void EmitControlLine(ScriptBuffer& buffer, const Control& control);
// 6: "Tallyframe.ScreenRefresh True|False".
void EmitScreenRefresh(ScriptBuffer& buffer, bool on);
// 7: the status-form lines, commented out for the user to enable.
void EmitStatusForm(ScriptBuffer& buffer, std::string_view macroName);
// 8: the closing block of a macro.
void EmitClosing(ScriptBuffer& buffer);
// 9: stops the script unless the active sheet has the columns (nothing for an empty list).
void EmitRequiredColumns(ScriptBuffer& buffer, const std::vector<RequiredColumn>& columns);
// Before a step that works on another sheet than the one the previous step left active: makes
// that sheet of the active workbook active again (nothing when the workbook has no such sheet,
// and the step's required columns then ask for one).
void EmitActivateSheet(ScriptBuffer& buffer, std::string_view sheetName);
// Before a step on a database table in place: opens the table (or the SELECT) of the data
// source, whose connection string holds no password, or stops the script; after the step,
// EmitEndSource closes it.
void EmitUseSource(ScriptBuffer& buffer, std::string_view connect, std::string_view table, std::string_view query);
void EmitEndSource(ScriptBuffer& buffer);
// 10: presses the dialog's button cmd<action>.
void EmitPerform(ScriptBuffer& buffer, std::string_view action);

}  // namespace tf

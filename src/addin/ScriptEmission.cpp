/*
 * Turns dialog settings into VBScript lines: each Emit function writes one block into the
 * ScriptBuffer, and the callers chain them in the order the header describes. Texts reach the
 * script only through ScriptString and dates only through ScriptDate, so no value can break a
 * literal. EmitControlLine picks what to write from the control's kind, and EmitControlValues
 * wraps those lines in error handling.
 */
#include "addin/ScriptEmission.h"

#include <cmath>
#include <cstdio>

#include "addin/Control.h"
#include "addin/Form.h"
#include "addin/ScriptBuffer.h"
#include "base/Convert.h"
#include "base/DateSerial.h"

namespace tf {

namespace {

constexpr const char* kBlock = "' ----- Tallyframe: ";

// How scripts reach the control: Frm.name, or Frm.name(index) for a member of a control array.
std::string ControlRef(const Control& c) {
  // Every control is reached through the Frm variable that the header declares and the load-form
  // block sets.
  std::string ref = "Frm." + c.Name();
  if (c.IsArrayMember()) {
    // Appended piece by piece: "(" + std::string&& trips GCC 12's -Wrestrict false positive.
    ref += '(';
    ref += std::to_string(c.Index());
    ref += ')';
  }
  return ref;
}

// Only list and combo boxes with the check-box style count; such a list is written item by item
// instead of by its text.
bool IsCheckBoxList(const Control& c) {
  return (c.Kind() == ControlKind::ListBox || c.Kind() == ControlKind::ComboBox) && c.Style() == kListStyleCheckBox;
}

std::string ValueText(const Variant& v) {
  if (v.IsBoolean()) return v.Bool() ? "True" : "False";
  if (v.IsEmpty()) return "0";
  if (const auto n = ToDouble(v)) return GeneralNumberText(*n);
  return ScriptString(DisplayText(v));
}

}  // namespace

// open tracks whether a quote is pending. For example, "a\nb" becomes "a" & Chr(10) & "b". A tab
// is kept as it is, and a text that ends on a control character gets & "" so the expression still
// ends in a literal.
std::string ScriptString(std::string_view text) {
  std::string out = "\"";
  bool open = true;  // inside the quotes
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t') {
      out += open ? "\" & Chr(" : " & Chr(";
      out += std::to_string(c) + ")";
      open = false;
      continue;
    }
    if (!open) {
      out += " & \"";
      open = true;
    }
    out += ch;
    if (ch == '"') out += '"';
  }
  out += open ? "\"" : " & \"\"";
  return out;
}

std::string ScriptDate(double serial) {
  // The whole days and the rounded seconds of the fraction are split apart. A fraction that rounds
  // up to 86400 seconds carries into the next day: 0.9999999 gives no time, just the next date.
  const double days = std::floor(serial);
  long seconds = std::lround((serial - days) * 86400.0);
  double day = days;
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
  char time[32] = "";
  // Hours are not zero-padded, so half past nine is 9:30:00.
  if (seconds > 0) {
    std::snprintf(time, sizeof time, "%ld:%02ld:%02ld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  }
  std::string out = "#";
  // The date is left out only for a time alone on day 0. For example, 0.5 becomes #12:00:00#.
  if (day != 0 || seconds == 0) {
    const DateParts p = SplitSerial(day);
    out += std::to_string(p.month) + "/" + std::to_string(p.day) + "/" + std::to_string(p.year);
    if (seconds > 0) out += " ";
  }
  out += time;
  return out + "#";
}

const char* TypeLetter(int typeCode) {
  // Both 1 (text) and -1 (undetermined) fall through to "T".
  if (typeCode == 2) return "N";
  if (typeCode == 3) return "D";
  return "T";
}

void EmitHeader(ScriptBuffer& buffer, std::string_view macroName) {
  buffer.Start();
  buffer.WriteLine(std::string(kBlock) + "Predefined Variables");
  buffer.WriteLine("Dim Frm");
  buffer.WriteLine("Dim RequiredColumns");
  buffer.WriteLine();
  EmitScreenRefresh(buffer, true);
  EmitStatusForm(buffer, macroName);
}

void EmitSettingsTitle(ScriptBuffer& buffer, std::string_view title) {
  buffer.WriteLine("' ----- Tallyframe Settings: " + std::string(title));
}

void EmitGetForm(ScriptBuffer& buffer, std::string_view formName) {
  buffer.WriteLine(std::string(kBlock) + "Load the form");
  buffer.WriteLine("Set Frm = Tallyframe.GetForm(" + ScriptString(formName) + ")");
  buffer.WriteLine("If frm Is Nothing Then");
  buffer.WriteLine("    MsgBox \"Unable load form settings.\"");
  buffer.WriteLine("    EndScript");
  buffer.WriteLine("End If");
  buffer.WriteLine();
}

void EmitLoadForm(ScriptBuffer& buffer, std::string_view commandKey) {
  buffer.WriteLine(std::string(kBlock) + "Load the form");
  buffer.WriteLine("Set Frm = Tallyframe.FormLoad(" + ScriptString(commandKey) + ")");
  buffer.WriteLine();
}

void EmitControlValues(ScriptBuffer& buffer, const Form& form) {
  buffer.WriteLine(std::string(kBlock) + "Set form's user interface control values");
  buffer.WriteLine("On Error Resume Next");
  // "On Error Resume Next" lets the script go on past a control line that fails, instead of
  // stopping the whole playback.
  form.EmitControlLines(buffer);
  buffer.WriteLine("On Error Goto 0");
  buffer.WriteLine();
}

void EmitControlLines(ScriptBuffer& buffer, const Form& form) {
  for (const auto& c : form.Controls()) EmitControlLine(buffer, *c);
}

void EmitControlLine(ScriptBuffer& buffer, const Control& c) {
  const std::string ref = ControlRef(c);
  switch (c.Kind()) {
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
      if (IsCheckBoxList(c)) {
        // Items are numbered from 0, and every item is written, so items left unticked are set to
        // False as well.
        for (int i = 0; i < c.ListCount(); ++i) {
          buffer.WriteLine(ref + ".Selected(" + std::to_string(i) + ") = " + (c.Selected(i) ? "True" : "False"));
        }
      } else if (!c.Text().empty()) {
        buffer.WriteLine(ref + " = " + ScriptString(c.Text()));
      }
      return;
    case ControlKind::TextBox: buffer.WriteLine(ref + " = " + ScriptString(c.Text())); return;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: buffer.WriteLine(ref + " = " + ValueText(c.Value())); return;
    case ControlKind::DTPicker: {
      // A picker without a date has no literal; "##" would stop the whole script from compiling.
      const auto serial = ToDateSerial(c.Value());
      // A value that is empty, or that ToDateSerial cannot convert, writes no line.
      if (!c.Value().IsEmpty() && serial) buffer.WriteLine(ref + " = " + ScriptDate(*serial));
      return;
    }
    case ControlKind::Label:
      // Labels are written only when their names begin with "txt". Array members get their default
      // property and other labels get .Caption.
      if (c.Name().compare(0, 3, "txt") != 0) return;
      buffer.WriteLine(c.IsArrayMember() ? ref + " = " + ScriptString(c.Caption())
                                         : ref + ".Caption = " + ScriptString(c.Caption()));
      return;
    default: return;
  }
}

void EmitScreenRefresh(ScriptBuffer& buffer, bool on) {
  buffer.WriteLine(std::string(kBlock) + "Set to False to turn off screen updates");
  buffer.WriteLine(std::string("Tallyframe.ScreenRefresh ") + (on ? "True" : "False"));
  buffer.WriteLine();
}

void EmitStatusForm(ScriptBuffer& buffer, std::string_view macroName) {
  buffer.WriteLine(std::string(kBlock) +
                   "Tallyframe.StatusForm Message1, Optional Message2, Optional PercentComplete (0-100)");
  buffer.WriteLine("'                Uncomment next 3 lines to show status form");
  buffer.WriteLine("'Dim FrmStatus");
  buffer.WriteLine("'Set FrmStatus = Tallyframe.FormLoad(\"Status\")");
  // A comment line: the name needs no escaping, only no line break.
  std::string name;
  // A line break would end the comment line and turn the rest of the name into code.
  for (char ch : macroName) name += (ch == '\r' || ch == '\n') ? ' ' : ch;
  buffer.WriteLine("'Tallyframe.StatusForm  \"Executing " + name + "\", \"Please Wait...\"");
  buffer.WriteLine();
}

void EmitClosing(ScriptBuffer& buffer) {
  buffer.WriteLine(std::string(kBlock) + "Uncomment next line if you turned on the status form");
  buffer.WriteLine("'Tallyframe.FormUnload FrmStatus");
  buffer.WriteLine();
}

void EmitRequiredColumns(ScriptBuffer& buffer, const std::vector<RequiredColumn>& columns) {
  if (columns.empty()) return;
  buffer.WriteLine(std::string(kBlock) + "Make sure required columns exist in current worksheet");
  // The name and type-letter pairs are written with Write so the whole Array(...) stays on one
  // script line. For example, {"Qty",2},{"Date",3} gives Array("Qty", "N", "Date", "D").
  buffer.Write("RequiredColumns = Array(");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) buffer.Write(", ");
    buffer.Write(ScriptString(columns[i].name));
    buffer.Write(", ");
    buffer.Write(ScriptString(TypeLetter(columns[i].typeCode)));
  }
  buffer.WriteLine(")");
  // The count passed is the number of columns (2 in the example above), not the array length (4).
  buffer.WriteLine("If Not Tallyframe.CheckRequiredColumns(" + std::to_string(columns.size()) + ", RequiredColumns) Then");
  buffer.WriteLine("\tEndScript");
  buffer.WriteLine("End If");
  buffer.WriteLine();
}

void EmitActivateSheet(ScriptBuffer& buffer, std::string_view sheetName) {
  buffer.WriteLine(std::string(kBlock) + "Activate the worksheet of the next step");
  buffer.WriteLine("On Error Resume Next");
  buffer.WriteLine("Tallyframe.Workbook.Worksheets(" + ScriptString(sheetName) + ").Activate");
  buffer.WriteLine("On Error Goto 0");
  buffer.WriteLine();
}

void EmitUseSource(ScriptBuffer& buffer, std::string_view connect, std::string_view table, std::string_view query) {
  buffer.WriteLine(std::string(kBlock) + "Open the database table of the next step");
  buffer.WriteLine("If Not Tallyframe.UseSource(" + ScriptString(connect) + ", " + ScriptString(table) + ", " +
                   ScriptString(query) + ") Then");
  buffer.WriteLine("\tEndScript");
  buffer.WriteLine("End If");
  buffer.WriteLine();
}

void EmitEndSource(ScriptBuffer& buffer) {
  buffer.WriteLine(std::string(kBlock) + "Close the database table");
  buffer.WriteLine("Tallyframe.EndSource");
  buffer.WriteLine();
}

void EmitPerform(ScriptBuffer& buffer, std::string_view action) {
  buffer.WriteLine(std::string(kBlock) + "Perform " + std::string(action));
  // Relies on the dialog having a button named cmd<action>. For example, action "OK" gives
  // Frm.cmdOK_Click.
  buffer.WriteLine("Frm.cmd" + std::string(action) + "_Click");
  buffer.WriteLine();
}

}  // namespace tf

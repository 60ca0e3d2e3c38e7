#include "transform/CellCommands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "transform/CellCommandFrame.h"
#include "transform/CellRuns.h"
#include "transform/CellTextRoutines.h"

namespace tf {

namespace {

using host::Area;
using cellflag::kChanged;
using cellflag::kFormat;

// The largest date serial (9999-12-31 and its last second).
constexpr double kLastDateSerial = 2958465.99999;

const char* const kDateOrders[] = {"MDY", "DMY", "YMD", "MYD", "DYM", "YDM"};

std::string RangeError(const Area& area, const std::string& reason) {
  return Msg(1300, "An error occurred while trying to access data in range ") +
         RangeAddress(area.row1, area.col1, area.row2, area.col2, true) + "\n" + reason;
}

// A clean-up routine applied to text cells, in the cell's own text; every cell but a date then
// takes "General" (a date shown as its serial number would no longer read as a date).
CellTransform CleanUpInPlace(bool (*routine)(std::string&, int), int mode) {
  return [routine, mode](Variant& v) -> std::uint8_t {
    if (v.IsDate()) return 0;
    if (!v.IsString()) return kFormat;
    std::string text = std::move(v.TakeText());
    const bool changed = routine(text, mode);
    v = Variant(std::move(text));
    return changed ? kChanged | kFormat : kFormat;
  };
}

// The same routine as a rewrite of texts where the host keeps them: the text copied into the
// caller's buffer (which keeps its capacity from cell to cell) and changed there.
host::TextCellRewriter::Rewrite CleanUpRewrite(bool (*routine)(std::string&, int), int mode) {
  return [routine, mode](std::string_view text, std::string& out) {
    out.assign(text);
    return routine(out, mode);
  };
}

bool Printable(std::string& text, int) { return PrintableInPlace(text); }

// The routines whose copy is made in the same pass as the change.
host::TextCellRewriter::Rewrite DirectRewrite(bool (*into)(std::string_view, std::string&, int), int mode) {
  return [into, mode](std::string_view text, std::string& out) { return into(text, out, mode); };
}

std::uint8_t ToDate(Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Date: return kFormat;
    case VarType::String: {
      const std::optional<double> serial = ToDateSerial(v);
      if (!serial || *serial < 0 || *serial > kLastDateSerial) return kFormat;
      v = Variant::Date(*serial);
      return kChanged | kFormat;
    }
    case VarType::Double:
    case VarType::Currency: {
      // A number outside the calendar would show as "####": it keeps its value and its format.
      const double n = v.Number();
      if (n < 0 || n > kLastDateSerial) return 0;
      v = Variant::Date(n);
      return kChanged | kFormat;
    }
    default: return 0;  // booleans and error values are no dates
  }
}

std::uint8_t ToNumber(Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Double:
    case VarType::Currency: return kFormat;
    case VarType::Date:
      v = Variant(v.Number());
      return kChanged | kFormat;
    case VarType::String: {
      const std::optional<double> n = ToDouble(v);
      if (!n) return kFormat;
      v = Variant(*n);
      return kChanged | kFormat;
    }
    default: return 0;  // a boolean's -1 would be no one's number; error values stay errors
  }
}

std::uint8_t ToTextForm(Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::String: return kFormat;
    case VarType::Error: return 0;
    default: {
      std::optional<std::string> text = ToText(v);
      if (!text) return 0;
      v = Variant(std::move(*text));
      return kChanged | kFormat;
    }
  }
}

// Every formula of the selection replaced by its value.
bool FormulasToValues() {
  const host::Range selection = HostApp().Selection();
  if (selection.IsNothing()) return false;
  host::Worksheet& sheet = *selection.Parent();
  const Area used = sheet.UsedArea();
  struct Work {
    Area area;
    Block values;
    std::vector<std::uint8_t> flags;
  };
  std::vector<Work> work;
  for (const Area& a : selection.Areas()) {
    if (!a.Intersects(used)) continue;
    Work w{a.Intersect(used), Block(), {}};
    try {
      w.values = sheet.GetValues(w.area);
      w.flags = FormulaFlags(sheet, w.area);
    } catch (const host::HostError& e) {
      ShowMessage(RangeError(w.area, e.what()));
      return false;
    }
    // Only the formula cells are written: the others are already values.
    for (std::uint8_t& f : w.flags) {
      if (f & cellflag::kFormula) f |= kChanged;
    }
    work.push_back(std::move(w));
  }
  for (Work& w : work) {
    try {
      WriteChangedCells(sheet, w.area, w.area.RowCount(), w.values, w.flags);
    } catch (const host::HostError& e) {
      ShowMessage(RangeError(w.area, e.what()));
      return false;
    }
  }
  return true;
}

// "TextValuesToDate": the one selected column read again by the host's text to columns, its one
// field a date of the order the user names.
bool TextValuesToDate() {
  host::Application& app = HostApp();
  const host::Range selection = app.Selection();
  if (selection.IsNothing()) return false;
  if (selection.AreaCount() != 1 || selection.ColumnCount() != 1) {
    ShowMessage(Msg(1303, "This feature requires a single column selection."));
    return false;
  }
  const std::string choices = "MDY, DMY, YMD, MYD, DYM, YDM";
  const std::optional<std::string> answer =
      CurrentUi().InputBox(Msg(1304, "The order of day, month and year in the texts: ") + choices,
                           Msg(1305, "Select date format"), DateOrderOfFormat(OutputDateFormat()));
  if (!answer) return false;
  const int order = DateOrderOfAnswer(*answer);
  if (order == 0) {
    std::string message = "\"";
    message += Trim(*answer);
    message += "\"";
    message += Msg(1306, " is not a date order. Choose one of: ");
    message += choices;
    ShowMessage(message);
    return false;
  }
  host::Worksheet& sheet = *selection.Parent();
  const Area used = sheet.UsedArea();
  if (!selection.FirstArea().Intersects(used)) {
    ShowMessage(Msg(1301, "The selection holds no cells with data."));
    return false;
  }
  const Area area = selection.FirstArea().Intersect(used);
  host::TextToColumnsSpec spec;
  spec.fieldTypes = {static_cast<host::ColumnDataType>(order)};
  try {
    host::Range(selection.Parent(), area).TextToColumns(host::Range(), spec);
    // The dates it made take the date format of the preferences.
    const Block values = sheet.GetValues(area);
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(area.RowCount()), 0);
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      if (values(r, 1).IsDate()) flags[static_cast<std::size_t>(r - 1)] = kFormat;
    }
    FormatFlaggedCells(sheet, area, area.RowCount(), flags, OutputDateFormat());
  } catch (const host::HostError& e) {
    Log({"*** Error: TextValuesToDate: ", e.what()});
    ShowMessage(RangeError(area, e.what()));
    return false;
  }
  return true;
}

// A command: either a clean-up routine with its mode, or a conversion of whole values.
struct Entry {
  const char* name;
  bool (*routine)(std::string&, int);
  int mode;
  CellTransform (*conversion)();
  std::string (*format)();
};

std::string General() { return "General"; }
std::string TextFormat() { return "@"; }

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"ValuesToDate", nullptr, 0, [] { return CellTransform(ToDate); }, OutputDateFormat},
      {"ValuesToNumbers", nullptr, 0, [] { return CellTransform(ToNumber); }, General},
      {"ValuesToText", nullptr, 0, [] { return CellTransform(ToTextForm); }, TextFormat},
      {"Ltrim", BlanksInPlace, 0, nullptr, General},
      {"Trim", BlanksInPlace, 1, nullptr, General},
      {"Alltrim", BlanksInPlace, 2, nullptr, General},
      {"RemoveSpaces", BlanksInPlace, 3, nullptr, General},
      {"ReplaceMultipleSpaces", BlanksInPlace, 4, nullptr, General},
      {"LowerCase", CaseInPlace, 0, nullptr, General},
      {"UpperCase", CaseInPlace, 1, nullptr, General},
      {"ProperCase", CaseInPlace, 2, nullptr, General},
      {"RemoveNonPrintingChars", Printable, 0, nullptr, General},
      {"RemoveNonAlphabetic", CharactersInPlace, 1, nullptr, General},
      {"RemoveNonNumeric", CharactersInPlace, 2, nullptr, General},
      {"RemoveNonAlphaNumeric", CharactersInPlace, 3, nullptr, General},
  };
  return entries;
}

}  // namespace

const std::vector<const char*>& CellCommandNames() {
  static const std::vector<const char*> names = {
      "FormulasToValues", "ValuesToDate", "TextValuesToDate", "ValuesToNumbers", "ValuesToText", "Ltrim",
      "Trim", "Alltrim", "RemoveSpaces", "ReplaceMultipleSpaces", "LowerCase", "UpperCase", "ProperCase",
      "RemoveNonPrintingChars", "RemoveNonAlphabetic", "RemoveNonNumeric", "RemoveNonAlphaNumeric"};
  return names;
}

bool IsCellCommand(std::string_view name) {
  for (const char* n : CellCommandNames()) {
    if (name == n) return true;
  }
  return false;
}

std::optional<CellFrameSpec> CellCommandSpec(std::string_view name) {
  for (const Entry& e : Entries()) {
    if (name != e.name) continue;
    CellFrameSpec spec;
    spec.command = e.name;
    spec.status = Msg(1302, "Converting...");
    spec.numberFormat = e.format();
    if (e.routine) {
      spec.transform = CleanUpInPlace(e.routine, e.mode);
      if (e.routine == CaseInPlace) spec.rewriteText = DirectRewrite(CaseInto, e.mode);
      else if (e.routine == CharactersInPlace) spec.rewriteText = DirectRewrite(CharactersInto, e.mode);
      else spec.rewriteText = CleanUpRewrite(e.routine, e.mode);
    } else {
      spec.transform = e.conversion();
    }
    return spec;
  }
  return std::nullopt;
}

bool RunCellCommand(std::string_view name) {
  if (name == "FormulasToValues") return FormulasToValues();
  if (name == "TextValuesToDate") return TextValuesToDate();
  const std::optional<CellFrameSpec> spec = CellCommandSpec(name);
  return spec && RunCellFrame(*spec);
}

int DateOrderOfAnswer(std::string_view answer) {
  const std::string a = ToUpper(Trim(answer));
  for (int i = 0; i < 6; ++i) {
    if (a == kDateOrders[i]) return static_cast<int>(host::ColumnDataType::MDY) + i;
  }
  return 0;
}

std::string DateOrderOfFormat(std::string_view format) {
  std::string order;
  bool quoted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char ch = format[i];
    if (ch == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (ch == '\\') {
      ++i;  // an escaped character is shown as it is
      continue;
    }
    if (ch == '[') {
      i = std::min(format.find(']', i), format.size());  // [Red], [$-409]
      continue;
    }
    const char lower = static_cast<char>(ch | 0x20);
    if (lower == 'd' && i + 2 < format.size() && (format[i + 1] | 0x20) == 'd' && (format[i + 2] | 0x20) == 'd') {
      while (i + 1 < format.size() && (format[i + 1] | 0x20) == 'd') ++i;  // a weekday name, not the day
      continue;
    }
    const char part = lower == 'd' ? 'D' : lower == 'm' ? 'M' : lower == 'y' ? 'Y' : '\0';
    if (part != '\0' && order.find(part) == std::string::npos) order += part;
  }
  return DateOrderOfAnswer(order) != 0 ? order : std::string("MDY");
}

}  // namespace tf

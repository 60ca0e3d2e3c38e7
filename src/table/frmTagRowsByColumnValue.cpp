/*
 * Runs the Tag Rows by Column Value dialog. Initialize fills the column list from the schema and
 * puts four special entries in the value list. A column click adds that column's distinct cell
 * texts to the value list. Done reads the chosen column in one block, tests each data row from row
 * 2 against the chosen operator and value, marks the rows that pass in the tag block and writes
 * that block back in one call. Read gives each cell a reading by its column type, so numbers and
 * dates compare by value and text compares ignoring case; tagged_ counts the rows marked by the
 * last Done.
 */
#include "table/frmTagRowsByColumnValue.h"

#include <algorithm>
#include <optional>
#include <set>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Text.h"
#include "resources/modLanguage.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"

namespace tf {

namespace {

enum class Op { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };

// The text must match exactly, so "=>" or ">= " gives nullopt.
std::optional<Op> ParseOp(std::string_view op) {
  if (op == "=") return Op::Equal;
  if (op == "<>") return Op::NotEqual;
  if (op == ">") return Op::Greater;
  if (op == "<") return Op::Less;
  if (op == ">=") return Op::GreaterEqual;
  if (op == "<=") return Op::LessEqual;
  return std::nullopt;
}

// Turns a three-way comparison into the operator's verdict; for example, cmp = 1 passes only
// Greater, GreaterEqual and NotEqual.
bool Holds(Op op, int cmp) {
  switch (op) {
    case Op::Equal: return cmp == 0;
    case Op::NotEqual: return cmp != 0;
    case Op::Greater: return cmp > 0;
    case Op::Less: return cmp < 0;
    case Op::GreaterEqual: return cmp >= 0;
    case Op::LessEqual: return cmp <= 0;
  }
  return false;
}

// Reduces a difference to -1, 0 or 1, since Holds looks only at the sign; 3.5 - 7 gives -1.
int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Each text comes through Msg on every call, so it follows the language in force when the list is
// filled and when Done is clicked.
std::string PreviousRowText() { return Msg(2854, "Value in previous row"); }
// The special entries of the value list, as the list shows them in the language in force.
std::string AnyNumericText() { return Msg(1100, "Any Numeric Value"); }
std::string AnyTextText() { return Msg(1101, "Any Text Value"); }
std::string BlankText() { return Msg(1102, "Blank"); }

// A special entry chosen: as shown, or in English (as a macro recorded in English sets it).
bool IsEntry(const std::string& value, const std::string& shown, const char* english) {
  // Either text picks the entry, ignoring case, so "blank" also selects Blank.
  return EqualsNoCase(value, shown) || EqualsNoCase(value, english);
}

// A cell as the column's type reads it: a number (number columns), a date serial (date
// columns), or text; nothing when a number or date column's cell holds neither.
struct Reading {
  // Set when number holds the reading; otherwise the reading is in text.
  bool isNumber = false;
  double number = 0;
  std::string text;
  bool blank = false;  // an empty cell of a number or date column: no number at all
};

std::optional<Reading> Read(const Variant& cell, int type) {
  Reading r;
  if ((type == kColNumber || type == kColDate) && cell.IsEmpty()) {
    r.blank = true;
    return r;
  }
  if (type == kColNumber) {
    const std::optional<double> n = cell.IsEmpty() ? std::nullopt : ToDouble(cell);
    if (!n) return std::nullopt;
    r.isNumber = true;
    r.number = *n;
    return r;
  }
  if (type == kColDate) {
    std::optional<double> serial;
    if (cell.IsNumber() || cell.IsDate()) {
      serial = cell.Number();
    } else if (cell.IsString()) {
      serial = ToDateSerial(cell);
    }
    // A string that is no date, or a cell that is neither number, date nor string, gives no
    // reading at all.
    if (!serial) return std::nullopt;
    r.isNumber = true;
    r.number = *serial;
    return r;
  }
  r.text = DisplayText(cell);
  return r;
}

// The comparison of two readings; cells that cannot be read compare unequal to anything, and
// so does a blank of a number or date column (it is not 0), except to another blank.
std::optional<int> CompareReadings(const std::optional<Reading>& a, const std::optional<Reading>& b) {
  if (!a || !b) return std::nullopt;
  // Blank against blank gives 0, so "=" with the previous row passes two empty cells in a row;
  // blank against 5 gives nothing.
  if (a->blank || b->blank) return a->blank && b->blank ? std::optional<int>(0) : std::nullopt;
  // 10 against 9.5 gives Sign(0.5) = 1.
  if (a->isNumber && b->isNumber) return Sign(a->number - b->number);
  return CompareNoCase(a->text, b->text);
}

bool Test(Op op, const std::optional<int>& cmp) {
  // A pair with no comparison fails every operator but "<>", because the cell is unequal to the
  // value yet neither greater nor less.
  if (!cmp) return op == Op::NotEqual;
  return Holds(op, *cmp);
}

}  // namespace

// Builds the controls in display order and binds the three click handlers by name. cmbValues is
// left as an editable combo so a value can be typed, and the operator starts on "=".
frmTagRowsByColumnValue::frmTagRowsByColumnValue() : Form("frmTagRowsByColumnValue", "Tag Rows By Column Value") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Column");
  AddControl(ControlKind::ComboBox, "cmbColumns").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblOperator").SetCaption("Operator");
  Control& op = AddControl(ControlKind::ComboBox, "cmbOperator");
  op.SetStyle(kComboStyleDropDownList);
  op.SetItems({"=", "<>", ">", "<", ">=", "<="});
  op.SetListIndex(0);
  AddControl(ControlKind::Label, "lblValues").SetCaption("Value");
  AddControl(ControlKind::ComboBox, "cmbValues");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmbColumns_Click", [this] { cmbColumns_Click(); });
}

bool frmTagRowsByColumnValue::Initialize() {
  // On failure both lists stay empty.
  if (!schema_.Init()) return false;
  std::vector<std::string> names;
  for (std::int32_t c = 1; c <= schema_.nDataCols(); ++c) names.push_back(schema_.ColumnName(c));
  Control& columns = Get("cmbColumns");
  columns.SetItems(names);
  // Item i is column i + 1: two headers may read alike, so the column is never looked up by name.
  for (int i = 0; i < columns.ListCount(); ++i) columns.SetItemData(i, i + 1);
  // Column values are added only when a column is clicked.
  Get("cmbValues").SetItems({PreviousRowText(), AnyNumericText(), AnyTextText(), BlankText()});
  return true;
}

std::int32_t frmTagRowsByColumnValue::ChosenColumn() const {
  const Control& columns = Get("cmbColumns");
  const int i = columns.ListIndex();
  // A negative index means no item is chosen.
  if (i < 0) return 0;
  const auto col = static_cast<std::int32_t>(columns.ItemData(i));
  // The sheet may have changed since the list was filled: the item must still name its column.
  return schema_.ColumnName(col) == columns.List(i) ? col : 0;
}

void frmTagRowsByColumnValue::cmbColumns_Click() {
  Control& values = Get("cmbValues");
  // The typed text is saved and restored at the end, so a value entered before the column was
  // chosen survives the rebuild.
  const std::string typed = values.Text();
  std::vector<std::string> items{PreviousRowText(), AnyNumericText(), AnyTextText(), BlankText()};
  const std::int32_t col = ChosenColumn();
  // Needs a valid column and at least one data row, that is, row 2 or below.
  if (col > 0 && schema_.IsSheetOpen() && schema_.LastRow() >= 2) {
    try {
      const Block cells = schema_.ColumnValues(col, 2, schema_.LastRow());
      const bool dates = schema_.iColTypes(col) == kColDate;
      // A case-insensitive set: "Apple" and "APPLE" are listed once, in the spelling met first.
      std::set<std::string, bool (*)(const std::string&, const std::string&)> seen(
          [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
      // Stops at kMaxListedValues distinct values, so a column with 5,000 of them lists only the
      // first 1,000 met from the top.
      for (std::int32_t r = 1; r <= cells.Rows() && static_cast<int>(seen.size()) < kMaxListedValues; ++r) {
        const Variant& v = cells(r, 1);
        if (v.IsEmpty()) continue;
        // A date cell holding a serial is shown in the output date format rather than as its
        // number.
        seen.insert(dates && v.IsNumber() ? Format(v.Number(), OutputDateFormat()) : DisplayText(v));
      }
      items.insert(items.end(), seen.begin(), seen.end());
    } catch (const host::HostError&) {
    }
  }
  // After a host error only the special entries are listed.
  values.SetItems(items);
  values.SetText(typed);
}

void frmTagRowsByColumnValue::cmdDone_Click() {
  // Reset first, so every early return reports zero rows tagged.
  tagged_ = 0;
  if (!schema_.IsSheetOpen()) {
    ShowMessage("A required worksheet has been closed");
    return;
  }
  const std::int32_t col = ChosenColumn();
  if (col == 0) {
    ShowMessage(Msg(2471, "No column selected"));
    return;
  }
  const std::optional<Op> op = ParseOp(Get("cmbOperator").Text());
  const std::string value = Get("cmbValues").Text();
  const int type = schema_.iColTypes(col);
  const bool previous = IsEntry(value, PreviousRowText(), "Value in previous row");
  const bool anyNumeric = IsEntry(value, AnyNumericText(), "Any Numeric Value");
  const bool anyText = IsEntry(value, AnyTextText(), "Any Text Value");
  const bool blank = IsEntry(value, BlankText(), "Blank");
  // Anything other than a special entry is a value to compare with; it is parsed once, by column
  // type, before the loop.
  const bool typed = !previous && !anyNumeric && !anyText && !blank;
  std::optional<Reading> wanted;
  if (typed) {
    if (type == kColNumber) {
      // " 12.5 " is trimmed and accepted; "abc" stops here with a message and tags nothing.
      const std::optional<double> n = ParseNumber(Trim(value));
      if (!n) {
        ShowMessage(Msg(2472, "Invalid number specified"));
        return;
      }
      wanted = Reading{true, *n, std::string()};
    } else if (type == kColDate) {
      const std::optional<double> d = ToDateSerial(Variant(Trim(value)));
      // A value that is empty after trimming is refused, whatever the conversion returns.
      if (!d || Trim(value).empty()) {
        ShowMessage(Msg(2473, "Invalid date specified"));
        return;
      }
      wanted = Reading{true, *d, std::string()};
    } else {
      // Text columns compare the text as typed, untrimmed.
      wanted = Reading{false, 0, value};
    }
  }
  // Another operator than the six tags nothing, as the schema's own test does.
  if (!op) {
    Unload();
    return;
  }

  try {
    // A missing tag column is appended after the last column: col still names the column.
    Block tags = schema_.TagValues();
    const std::int32_t c = col;
    const std::int32_t last = schema_.LastRow();
    // Reads rows 1..last so that cells(r, 1) is sheet row r; the max keeps a one-row range when
    // LastRow is below 1.
    const Block cells = schema_.Values(1, c, std::max<std::int32_t>(last, 1), c);
    const std::string& mark = TagMark();
    const int every = modPerUser::StatusFrequency(last);
    Ui& ui = CurrentUi();
    ui.StatusShow(Msg(2474, "Tagging..."));
    std::optional<Reading> before;
    for (std::int32_t r = 2; r <= last; ++r) {
      if ((r - 2) % every == 0) {
        // Percent reached: with last = 101, row 52 shows 100 * 51 / 100 = 51; the max guards
        // against last = 1.
        ui.StatusShow(Msg(2474, "Tagging..."), std::string(), static_cast<int>(100LL * (r - 1) / std::max(last - 1, 1)));
        if (ui.StatusCancelRequested()) break;  // keeps the rows tagged so far
      }
      const Variant& cell = cells(r, 1);
      bool pass = false;
      if (anyNumeric || anyText || blank) {
        // The kind comes from the cell's variant type, not the column type: only a Double counts
        // as numeric and only a String as text. Only = and <> can pass here.
        const bool is = anyNumeric ? std::string_view(cell.TypeName()) == "Double"
                        : anyText  ? std::string_view(cell.TypeName()) == "String"
                                   : cell.IsEmpty();
        pass = (*op == Op::Equal && is) || (*op == Op::NotEqual && !is);
      } else {
        const std::optional<Reading> reading = Read(cell, type);
        if (previous) {
          // Row 2 has no row above and never passes, but its reading still seeds before. With ">"
          // and values 3, 5, 5, only the first 5 is tagged.
          pass = r > 2 && Test(*op, CompareReadings(reading, before));
          before = reading;
        } else {
          pass = Test(*op, CompareReadings(reading, wanted));
        }
      }
      if (pass) {
        // Only passing rows are marked; the other rows keep whatever tag they had.
        tags(r, 1) = Variant(mark);
        ++tagged_;
      }
    }
    // The whole tag column goes back in one call, before ConditionalFormat runs.
    schema_.SetTagValues(std::move(tags));
    schema_.ConditionalFormat();
    ui.StatusClose();
  } catch (const host::HostError& e) {
    // The normal close is skipped on this path, so the status form is closed here; marks already
    // made in the block are not written.
    CurrentUi().StatusClose();
    Log({"*** Error: frmTagRowsByColumnValue.cmdDone_Click: ", e.what()});
    ShowMessage("An error occurred while trying to access data in range " + schema_.SheetName() + ": " + e.what());
    return;
  }
  std::vector<RequiredColumn> needed;
  // Only a run that finished is recorded as a macro step, with the chosen column named as
  // required.
  AddRequiredColumn(needed, col, schema_);
  RecordMacroStep(needed);
  Unload();
}

}  // namespace tf

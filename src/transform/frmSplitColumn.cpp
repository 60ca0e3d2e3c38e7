/*
 * The Split Column dialog. Initialize fills a multi-select list with the schema's data columns and
 * stores each column's number as item data. cmdDone_Click runs Produce, which reads the checked
 * options through ReadOptions and re-reads the schema to confirm that every chosen column still
 * has its number and name. For each chosen column it computes the parts of every applicable
 * option, row by row, into blocks; it then creates the new columns and writes the rows computed.
 * created_ gathers the columns added by the current run. Only a run that returns true records the
 * macro step, with the chosen columns as required, and unloads the form.
 */
#include "transform/frmSplitColumn.h"

#include <cmath>
#include <exception>

#include "addin/ScriptBuffer.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/Utf8.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/CellInput.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"

namespace tf {

namespace {

// Closes the status display on every exit from Produce, including the returns inside the column
// loop and a thrown exception.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// A column name starts with a letter (of any cased script) and holds no blank.
bool ValidColumnName(std::string_view name) {
  if (name.empty() || name.find(' ') != std::string_view::npos || name.find('\t') != std::string_view::npos) return false;
  std::size_t offset = 0;
  const char32_t first = DecodeChar(name, offset);
  if (first < 0x80) return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return UpperChar(first) != LowerChar(first);
}

// A whole number typed in a box, within [low, high].
std::optional<int> WholeIn(const std::string& text, int low, int high) {
  // The text is trimmed and must parse as a number with no fraction inside the bounds: with bounds
  // 1 and 250, " 7 " gives 7, and "2.5" and "0" give nothing.
  const std::optional<double> n = ParseNumber(Trim(text));
  if (!n || *n != std::floor(*n) || *n < low || *n > high) return std::nullopt;
  return static_cast<int>(*n);
}

std::string SpaceItem() { return Msg(1373, "Space"); }
std::string TabItem() { return Msg(1374, "Tab"); }
std::string NoneItem() { return Msg(1771, "None"); }

// The comment line describing a new column.
std::string Description(const SplitOption& o, const std::string& column, int word) {
  // word is used only for the Words part; every other part ignores it.
  switch (o.part) {
    case SplitPart::Left: return Msg(1361, "Left ") + std::to_string(o.count) + Msg(1362, " characters of ") + column;
    case SplitPart::Right: return Msg(1363, "Right ") + std::to_string(o.count) + Msg(1362, " characters of ") + column;
    case SplitPart::Middle:
      return Msg(1364, "Middle ") + std::to_string(o.count) + Msg(1362, " characters of ") + column +
             Msg(1365, " starting at position ") + std::to_string(o.start);
    case SplitPart::Year: return Msg(1366, "Year of ") + column;
    case SplitPart::Month: return Msg(1367, "Month of ") + column;
    case SplitPart::Day: return Msg(1368, "Day of ") + column;
    case SplitPart::DayOfWeek: return Msg(1369, "Day of tthe week of ") + column;
    case SplitPart::Words: return Msg(1370, "Word ") + std::to_string(word) + Msg(1371, " from ") + column;
  }
  return std::string();
}

}  // namespace

frmSplitColumn::frmSplitColumn() : Form("frmSplitColumn", "Split Column") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Column(s) To Split");
  AddControl(ControlKind::ListBox, "lstColumns").SetMultiSelect(true);
  const auto check = [this](const char* name, const char* caption) { AddControl(ControlKind::CheckBox, name).SetCaption(caption); };
  const auto box = [this](const char* name, const char* text, const char* tip) {
    Control& c = AddControl(ControlKind::TextBox, name);
    c.SetText(text);
    c.SetToolTip(tip);
  };
  AddControl(ControlKind::Frame, "fraTextNumber").SetCaption("Text and Number Columns");
  check("chkLeft", "Split From Left Hand Side");
  box("txtLeftN", "1", "Number of characters");
  // Each name box's initial text is the default name of the column that option creates.
  box("txtLeft", "Left", "Column name");
  check("chkRight", "Split From Right Hand Side");
  box("txtRightN", "1", "Number of characters");
  box("txtRight", "Right", "Column name");
  check("chkMid", "Split From Middle (leftmost = 1)");
  box("txtMidStart", "1", "Start character");
  box("txtMidN", "1", "Number of characters");
  box("txtMid", "Middle", "Column name");
  AddControl(ControlKind::Frame, "fraDate").SetCaption("Date Columns Only");
  check("chkYear", "Split Year Into New Column");
  box("txtYear", "Year", "Column name");
  check("chkMonth", "Split Month Into New Column");
  box("txtMonth", "Month", "Column name");
  check("chkDay", "Split Day Into New Column");
  box("txtDay", "Day", "Column name");
  check("chkDow", "Split Day Of Week  Into New Column");
  box("txtDow", "DayOfWeek", "Column name");
  AddControl(ControlKind::Frame, "fraText").SetCaption("Text Columns Only");
  check("chkWords", "Split Column Into Words");
  box("txtWordMax", "2", "Maximum number of words");
  Control& delim = AddControl(ControlKind::ComboBox, "cmbWordDelim");
  delim.SetItems({SpaceItem(), TabItem(), ",", ";", "-", "/", "|", "."});
  delim.SetListIndex(0);
  delim.SetToolTip("Delimiter");
  Control& alt = AddControl(ControlKind::ComboBox, "cmbWordDelimAlt");
  // Unlike cmbWordDelim, the alternate list starts with None, and its initial selection means no
  // second delimiter.
  alt.SetItems({NoneItem(), SpaceItem(), TabItem(), ",", ";", "-", "/", "|", "."});
  alt.SetListIndex(0);
  alt.SetToolTip("Alternate delimiter");
  box("txtWord", "Word", "Column name prefix");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddSettingsButton();
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

bool frmSplitColumn::Initialize() {
  if (!schema_.Init()) return false;  // the schema has told the user why
  Control& list = Get("lstColumns");
  list.Clear();
  for (std::int32_t c = 1; c <= schema_.nDataCols(); ++c) {
    list.AddItem(schema_.ColumnName(c));
    // The item data keeps the schema column number beside the displayed name, so Produce can check
    // later that both still agree.
    list.SetItemData(list.ListCount() - 1, c);
  }
  return true;
}

void frmSplitColumn::EmitControlLines(ScriptBuffer& buffer) const {
  Form::EmitControlLines(buffer);
  // Several columns may be chosen: each item's state, not only the current one.
  const Control& list = Get("lstColumns");
  // Writes one line per item, so a recorded step restores the whole selection: with three items
  // and only the second chosen, the lines are Selected(0) = False, Selected(1) = True, Selected(2)
  // = False.
  for (int i = 0; i < list.ListCount(); ++i) {
    buffer.WriteLine("Frm.lstColumns.Selected(" + std::to_string(i) + ") = " + (list.Selected(i) ? "True" : "False"));
  }
}

void frmSplitColumn::cmdDone_Click() {
  try {
    Log("Begin: frmSplitColumn.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmSplitColumn.cmdDone_Click ", done ? "True" : "False"});
    if (!done) return;
    std::vector<RequiredColumn> needed;
    // Only the columns selected in the list are recorded as required by the macro step.
    AddSelectedRequiredColumns(needed, Get("lstColumns"), schema_);
    RecordMacroStep(needed);
    Unload();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmSplitColumn.cmdDone_Click ", e.what()});
    ShowMessage(Msg(1375, "The column could not be split: ") + e.what());
  }
}

// Options are read in a fixed order: Left, Right, Middle, the four date parts, then Words. This
// order is also the order in which the new columns are created for each source column. The first
// invalid entry shows its message, and the whole read returns nothing.
std::optional<std::vector<SplitOption>> frmSplitColumn::ReadOptions() {
  std::vector<SplitOption> options;
  const auto name = [&](const char* box, SplitOption& o) {
    o.name = Trim(Get(box).Text());
    if (ValidColumnName(o.name)) return true;
    ShowMessage(Msg(1353, "Column names should start with a letter and contain no spaces"));
    return false;
  };
  const auto characters = [&](const char* box, int& out) {
    const std::optional<int> n = WholeIn(Get(box).Text(), 1, 250);
    if (!n) {
      ShowMessage(Msg(1354, "The number of characters should be between 1 and 250"));
      return false;
    }
    out = *n;
    return true;
  };
  // A delimiter entry: an item of the list, or one character typed.
  const auto delimiter = [&](const char* combo, bool allowNone, std::string& out) {
    const Control& c = Get(combo);
    const std::string text = c.Text();
    if (allowNone && (text.empty() || EqualsNoCase(text, NoneItem()))) {
      out.clear();
      return true;
    }
    if (EqualsNoCase(text, SpaceItem()) || text == " ") {
      out.assign(1, ' ');
      return true;
    }
    if (EqualsNoCase(text, TabItem())) {
      out.assign(1, '\t');
      return true;
    }
    if (Utf8Length(text) == 1) {
      out = text;
      return true;
    }
    std::string items;
    for (int i = 0; i < c.ListCount(); ++i) items += (i ? ", " : "") + c.List(i);
    ShowMessage("\"" + text + "\"" + Msg(1372, " is not a delimiter: give one character or one of ") + items);
    return false;
  };
  const struct {
    const char* check;
    const char* box;
    SplitPart part;
  } dateParts[] = {{"chkYear", "txtYear", SplitPart::Year},
                   {"chkMonth", "txtMonth", SplitPart::Month},
                   {"chkDay", "txtDay", SplitPart::Day},
                   {"chkDow", "txtDow", SplitPart::DayOfWeek}};

  if (Get("chkLeft").Checked()) {
    SplitOption o;
    o.part = SplitPart::Left;
    if (!name("txtLeft", o) || !characters("txtLeftN", o.count)) return std::nullopt;
    options.push_back(o);
  }
  if (Get("chkRight").Checked()) {
    SplitOption o;
    o.part = SplitPart::Right;
    if (!name("txtRight", o) || !characters("txtRightN", o.count)) return std::nullopt;
    options.push_back(o);
  }
  if (Get("chkMid").Checked()) {
    SplitOption o;
    o.part = SplitPart::Middle;
    if (!name("txtMid", o)) return std::nullopt;
    // Middle checks its name, then the start, then the count, so the user sees the first problem
    // in that order.
    const std::optional<int> start = WholeIn(Get("txtMidStart").Text(), 1, 250);
    if (!start) {
      ShowMessage(Msg(1355, "The start position should be between 1 and 250"));
      return std::nullopt;
    }
    o.start = *start;
    if (!characters("txtMidN", o.count)) return std::nullopt;
    options.push_back(o);
  }
  for (const auto& d : dateParts) {
    if (!Get(d.check).Checked()) continue;
    SplitOption o;
    o.part = d.part;
    if (!name(d.box, o)) return std::nullopt;
    options.push_back(o);
  }
  if (Get("chkWords").Checked()) {
    SplitOption o;
    o.part = SplitPart::Words;
    if (!name("txtWord", o)) return std::nullopt;
    const std::optional<int> words = WholeIn(Get("txtWordMax").Text(), 2, 20);
    if (!words) {
      ShowMessage(Msg(1356, "The maximum number of words should be between 2 and 20"));
      return std::nullopt;
    }
    o.maxWords = *words;
    if (!delimiter("cmbWordDelim", false, o.delimiter) || !delimiter("cmbWordDelimAlt", true, o.alternate)) {
      return std::nullopt;
    }
    options.push_back(o);
  }
  return options;
}

bool frmSplitColumn::Produce() {
  // Cleared first, so created_ holds only the columns added by this run, even one that fails
  // partway.
  created_.clear();
  if (!schema_.IsSheetOpen()) {
    ShowMessage(Msg(1313, "A required worksheet has been closed"));
    return false;
  }
  const Control& list = Get("lstColumns");
  std::vector<std::int32_t> columns;
  std::vector<std::string> names;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i)) continue;
    columns.push_back(static_cast<std::int32_t>(list.ItemData(i)));
    names.push_back(list.List(i));
  }
  if (columns.empty()) {
    ShowMessage(Msg(1351, "You have not selected any columns."));
    return false;
  }
  // This check runs before ReadOptions, so an empty choice gets its own message instead of an
  // empty option list.
  static const char* const kChecks[] = {"chkLeft", "chkRight", "chkMid", "chkYear", "chkMonth", "chkDay", "chkDow", "chkWords"};
  bool anyChecked = false;
  for (const char* c : kChecks) anyChecked = anyChecked || Get(c).Checked();
  if (!anyChecked) {
    ShowMessage(Msg(1352, "You have not checked any split options."));
    return false;
  }
  const std::optional<std::vector<SplitOption>> options = ReadOptions();
  if (!options) return false;

  // The sheet may have changed while the dialog was open: each column must still be where the
  // list found it.
  if (!schema_.Init(schema_.WorkbookName(), schema_.SheetName(), false, true)) {
    ShowMessage(Msg(1313, "A required worksheet has been closed"));
    return false;
  }
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (columns[k] < 1 || columns[k] > schema_.nDataCols() || schema_.ColumnName(columns[k]) != names[k]) {
      ShowMessage(Msg(1376, "The column is no longer in the worksheet: ") + names[k]);
      return false;
    }
  }

  Ui& ui = CurrentUi();
  StatusGuard status;
  host::Worksheet& sheet = *schema_.Worksheet();
  const std::int32_t lastRow = schema_.LastRow();
  // Row 1 holds the headings, so the data runs from row 2 to lastRow. A sheet with only headings
  // gives 0 rows: the blocks are empty, no values are read, and the new columns are created
  // without being written.
  const std::int32_t rows = lastRow - 1;
  // The status line is refreshed every `every` rows. For example, at row 50 of 200 it shows 25
  // percent.
  const int every = modPerUser::StatusFrequency(rows);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::int32_t col = columns[k];
    const std::string& column = names[k];
    const int type = schema_.iColTypes(col);
    std::vector<const SplitOption*> apply;
    // Options whose part does not suit the column's type are dropped. A column with none left is
    // skipped; if every column is skipped, the message at the end explains why.
    for (const SplitOption& o : *options) {
      if (SplitApplies(o.part, type)) apply.push_back(&o);
    }
    if (apply.empty()) continue;

    const std::string title = Msg(1358, "Splitting ") + column;
    ui.StatusShow(title, std::string(), 0);
    // One block per option, rows x its columns; each row's values are computed once per option.
    std::vector<Block> out;
    // One block per applicable option, with one block column per new sheet column; SplitWidth
    // gives that width.
    for (const SplitOption* o : apply) out.emplace_back(std::max(rows, 0), SplitWidth(*o));
    const Block values = rows > 0 ? schema_.ColumnValues(col, 2, lastRow) : Block();
    std::int32_t done = 0;
    bool cancelled = false;
    for (std::int32_t r = 1; r <= rows; ++r) {
      if (ui.StatusCancelRequested()) {
        cancelled = true;
        Log("frmSplitColumn: cancelled by the user; the rows done so far are kept");
        break;
      }
      for (std::size_t j = 0; j < apply.size(); ++j) {
        // Blocks are 1-based, so values(r, 1) is the cell in sheet row r + 1.
        std::vector<Variant> cells = SplitCell(values(r, 1), *apply[j]);
        for (std::size_t i = 0; i < cells.size(); ++i) {
          // Parts of a text stay texts, even "007" or "1/2".
          out[j](r, static_cast<std::int32_t>(i) + 1) = CellInput(cells[i]);
        }
      }
      done = r;
      if (r % every == 0) {
        ui.StatusShow(title, std::to_string(r) + " / " + std::to_string(rows) + Msg(1359, " cells processed"),
                      static_cast<int>(Int(static_cast<double>(r) * 100.0 / static_cast<double>(rows))));
      }
    }
    // A cancel before the first row adds nothing for this column. A later cancel still creates and
    // writes the rows done, and then stops at the return after the writing loop.
    if (cancelled && done == 0) return false;

    for (std::size_t j = 0; j < apply.size(); ++j) {
      const SplitOption& o = *apply[j];
      const int width = SplitWidth(o);
      // The limit is checked once per option, before its columns are created. Columns already
      // added in this run stay on the sheet when it is refused.
      if (schema_.ColumnCount() + width > kMaxColumns) {
        ShowMessage(Msg(1357, "Worksheet cannot exceed 255 columns."));
        return false;
      }
      for (int i = 1; i <= width; ++i) {
        // Each new column gets its own comment; for Words, i is the word's number.
        const std::string comment = DescriptionText(Msg(1360, "Split Column"), {Description(o, column, i)});
        try {
          const std::int32_t at = schema_.CreateColumn(SplitColumnName(o, i), -1, comment);
          created_.push_back(at);
          if (done > 0) {
            Block part(done, 1);
            // Each value is written only once, so it is moved out of the option's block instead of
            // copied.
            for (std::int32_t r = 1; r <= done; ++r) part(r, 1) = std::move(out[j](r, i));
            // The rows done fill sheet rows 2 to done + 1: for example, done = 99 writes rows 2 to
            // 100 of the new column.
            sheet.SetValues(host::Area{2, at, done + 1, at}, part);
            sheet.AutoFitColumns(host::Area::Columns(at, at));
          }
        } catch (const host::HostError& e) {
          ShowMessage(Msg(1377, "The new column could not be written: ") + e.what());
          return false;
        }
      }
    }
    if (cancelled) return false;
  }
  if (created_.empty()) {
    ShowMessage(Msg(1378, "None of the checked options fits the type of the selected columns."));
    return false;
  }
  return true;
}

}  // namespace tf

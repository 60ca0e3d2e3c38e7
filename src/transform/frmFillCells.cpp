/*
 * Builds the Fill Selected Cells dialog and fills the selection with fixed, incremental or random
 * values, or with random items read from other ranges. The tabFill combo box chooses which group
 * of controls ReadOptions reads. For that group, ReadOptions checks every entry and turns it into
 * a FillOptions, or shows a message and gives nothing. For random items, ReadRandomItems loads one
 * item list per range from the sheets. cmdFill_Click builds a CellFiller from the options and
 * passes a transform to RunCellFrame, which calls it for the cells of the whole selection. After a
 * successful run the macro step is recorded and the dialog unloads.
 */
#include "transform/frmFillCells.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "addin/ScriptEmission.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "transform/CellCommandFrame.h"
#include "transform/CellRuns.h"

namespace tf {

// The order matches the tabFill list index and the cases of the switch in ReadOptions: 0 Fixed, 1
// Incremental, 2 Random, 3 RandomItems.
const char* const frmFillCells::kTabKeys[4] = {"Fixed", "Incremental", "Random", "RandomItems"};

namespace {

// The limit counts the characters of the trimmed text, so a sign and a decimal point count too.
constexpr int kMaxNumberLength = 14;  // longer numbers lose digits to rounding
// The highest serial an incremental date series may reach.
constexpr double kLastDateSerial = 2958465;  // 12/31/9999

// The parts of a range list, split at commas outside quoted sheet names.
std::vector<std::string> SplitRanges(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote inside a sheet name toggles twice and changes nothing, so "'A, B'!A1:A5,
    // C1:C3" splits into two parts.
    if (c == '\'') quoted = !quoted;
    if (c == ',' && !quoted) {
      parts.push_back(Trim(part));
      part.clear();
      continue;
    }
    part += c;
  }
  parts.push_back(Trim(part));
  // Empty parts are dropped, so ",," gives no ranges and ReadRandomItems reports none.
  std::erase_if(parts, [](const std::string& p) { return p.empty(); });
  return parts;
}

// True when the range is written with its last corner before its first ("B9:B2", "C1:A5").
bool OutOfOrder(std::string_view range) {
  const std::size_t bang = range.rfind('!');
  // The sheet name is cut off at the last '!' so only the cell part is parsed.
  const std::string_view cells = bang == std::string_view::npos ? range : range.substr(bang + 1);
  const std::size_t colon = cells.find(':');
  if (colon == std::string_view::npos) return false;
  const std::optional<RangeRef> first = ParseA1(cells.substr(0, colon));
  const std::optional<RangeRef> last = ParseA1(cells.substr(colon + 1));
  if (!first || !last) return false;
  // Only the first corner of each parsed side is compared: "B9:B2" has row 2 below row 9, so it is
  // out of order. Text that does not parse gives false and is left for the host to judge.
  return last->first.row < first->first.row || last->first.col < first->first.col;
}

}  // namespace

frmFillCells::frmFillCells() : Form("frmFillCells", "Fill Selected Cells") {
  Control& tab = AddControl(ControlKind::ComboBox, "tabFill");
  tab.SetStyle(kComboStyleDropDownList);
  tab.SetItems({kTabKeys[0], kTabKeys[1], kTabKeys[2], kTabKeys[3]});
  tab.SetListIndex(0);
  tab.SetToolTip("The fill: Fixed, Incremental, Random or RandomItems");
  // Every button created through this helper is grouped under its own control name, so the index
  // alone tells the buttons of a group apart.
  const auto option = [this](const char* name, int index, const char* caption, bool on) {
    Control& c = AddControl(ControlKind::OptionButton, name, index);
    c.SetCaption(caption);
    c.SetGroup(name);
    c.SetValue(Variant(on));
  };
  // Each date picker starts at today's date.
  const auto datePicker = [this](const char* name, const char* tip) {
    Control& c = AddControl(ControlKind::DTPicker, name);
    c.SetValue(Variant::Date(TodaySerial()));
    c.SetToolTip(tip);
  };
  option("optOutputCells", 0, "Fill Empty Cells Only", true);
  option("optOutputCells", 1, "Replace All Cells", false);

  AddControl(ControlKind::Frame, "fraTab", 0).SetCaption("Fixed Values");
  option("optFixed", 0, "Text", true);
  option("optFixed", 1, "Number", false);
  option("optFixed", 2, "Date", false);
  AddControl(ControlKind::TextBox, "txtFixedText").SetToolTip("Text");
  AddControl(ControlKind::TextBox, "txtFixedNumber").SetToolTip("Number");
  datePicker("dtpFixedDate", "Date");

  AddControl(ControlKind::Frame, "fraTab", 1).SetCaption("Incremental Values");
  option("optIncremental", 0, "Numbers", true);
  option("optIncremental", 1, "Dates", false);
  AddControl(ControlKind::TextBox, "txtIncStart").SetToolTip("Start value");
  AddControl(ControlKind::TextBox, "txtIncrement").SetToolTip("Increment");
  AddControl(ControlKind::TextBox, "txtIncDecs").SetToolTip("Decimals (0 to 4)");
  datePicker("dtpIncStart", "Start date");
  AddControl(ControlKind::TextBox, "txtIncDays").SetToolTip("Increment in days");

  AddControl(ControlKind::Frame, "fraTab", 2).SetCaption("Random Values");
  option("optRandom", 0, "Numbers", true);
  option("optRandom", 1, "Dates", false);
  AddControl(ControlKind::TextBox, "txtRandomStart").SetToolTip("Start value");
  AddControl(ControlKind::TextBox, "txtRandomEnd").SetToolTip("End value");
  AddControl(ControlKind::TextBox, "txtRandomDecs").SetToolTip("Decimals (0 to 4)");
  datePicker("dtpRandomStart", "Start date");
  datePicker("dtpRandomEnd", "End date");

  AddControl(ControlKind::Frame, "fraTab", 3).SetCaption("Random Items");
  AddControl(ControlKind::TextBox, "txtRandomItemRange").SetToolTip("Ranges holding the items, separated by commas");
  AddControl(ControlKind::CommandButton, "cmdRandomRange").SetCaption("Select Column Range");
  AddControl(ControlKind::TextBox, "txtRandomItemSeparator").SetToolTip("Separator of the items of several ranges");

  AddControl(ControlKind::CommandButton, "cmdFill").SetCaption("Fill");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddSettingsButton();
  AddAction("cmdFill_Click", [this] { cmdFill_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdRandomRange_Click", [this] { cmdRandomRange_Click(); });
}

bool frmFillCells::Initialize() {
  // Only the existence of a selection is checked; its size is read again when the options are
  // checked.
  const host::Range selection = HostApp().Selection();
  if (selection.IsNothing()) {
    ShowMessage(Msg(1320, "Select the cells to fill first."));
    return false;
  }
  // Reset to a single blank on each Initialize.
  Get("txtRandomItemSeparator").SetText(" ");
  return true;
}

std::int64_t frmFillCells::SelectedCellCount() {
  std::int64_t cells = 0;
  const host::Range selection = HostApp().Selection();
  for (const host::Area& a : selection.Areas()) cells += a.CellCount();
  // Cells of every area are summed: A1:A10 and C1:C5 give 15. The result is at least 1, so the
  // SelectedCellCount() - 1 used by the series checks is never negative.
  return std::max<std::int64_t>(cells, 1);
}

// Replace is the second button of optOutputCells; the first fills empty cells only.
bool frmFillCells::Replace() const { return Get("optOutputCells", 1).Checked(); }

void frmFillCells::cmdRandomRange_Click() {
  const std::optional<std::string> picked =
      CurrentUi().PickRange(Msg(1321, "Select Column Range"), Msg(1321, "Select Column Range"));
  // A cancelled or blank pick leaves the box unchanged; otherwise the range is appended after a
  // comma.
  if (!picked || Trim(*picked).empty()) return;
  Control& box = Get("txtRandomItemRange");
  const std::string now = Trim(box.Text());
  box.SetText(now.empty() ? Trim(*picked) : now + "," + Trim(*picked));
}

std::optional<FillOptions> frmFillCells::ReadRandomItems() {
  const std::vector<std::string> ranges = SplitRanges(Get("txtRandomItemRange").Text());
  if (ranges.empty()) {
    ShowMessage(Msg(1336, "You didn't specify any ranges"));
    return std::nullopt;
  }
  for (const std::string& r : ranges) {
    if (OutOfOrder(r)) {
      ShowMessage(Msg(1337, "Ranges are out of order"));
      return std::nullopt;
    }
  }
  FillOptions o;
  o.kind = FillKind::RandomItems;
  o.separator = Get("txtRandomItemSeparator").Text();
  host::Application& app = HostApp();
  for (const std::string& address : ranges) {
    host::Range range;
    try {
      const std::size_t bang = address.rfind('!');
      if (bang == std::string::npos) {
        range = app.ActiveSheet()->Range(address);
      } else {
        std::string sheetName = address.substr(0, bang);
        // Surrounding quotes are removed and doubled quotes halved: "'Q1''s'!A1:A3" names the
        // sheet Q1's.
        if (sheetName.size() >= 2 && sheetName.front() == '\'' && sheetName.back() == '\'') {
          sheetName = ReplaceAll(sheetName.substr(1, sheetName.size() - 2), "''", "'");
        }
        // The sheet is looked up only in the active workbook; an address without a sheet uses the
        // active sheet.
        host::WorksheetPtr sheet = app.ActiveWorkbook()->FindWorksheet(sheetName);
        if (!sheet) {
          ShowMessage(Msg(1338, "There is no worksheet named ") + sheetName);
          return std::nullopt;
        }
        range = sheet->Range(address.substr(bang + 1));
      }
    } catch (const host::HostError&) {
      ShowMessage("\"" + address + "\"" + Msg(1339, " is not a range of cells"));
      return std::nullopt;
    }
    std::vector<Variant> items;
    // Each area is cut to the used area, so a whole column reads only the filled part; empty cells
    // and empty text are skipped.
    const host::Area used = range.Parent()->UsedArea();
    for (const host::Area& a : range.Areas()) {
      if (!a.Intersects(used)) continue;
      const Block values = range.Parent()->GetValues(a.Intersect(used));
      for (const Variant& v : values.Cells()) {
        if (!v.IsEmpty() && !(v.IsString() && v.Text().empty())) items.push_back(v);
      }
    }
    if (items.empty()) {
      ShowMessage(Msg(1340, "The range holds no items: ") + address);
      return std::nullopt;
    }
    // One item list per range, in the order the ranges were typed; a range with no items stops the
    // command.
    o.itemLists.push_back(std::move(items));
  }
  return o;
}

std::optional<FillOptions> frmFillCells::ReadOptions() {
  const int tab = Get("tabFill").ListIndex();
  const bool replace = Replace();
  // Blank or whitespace-only text shows the given message and fails.
  const auto need = [](const std::string& text, int number, const char* message) {
    if (!Trim(text).empty()) return true;
    ShowMessage(Msg(number, message));
    return false;
  };
  // A number typed in a box; nothing after saying which box holds something else.
  const auto number = [](const Control& box, const char* what) -> std::optional<double> {
    const std::optional<double> n = ParseNumber(Trim(box.Text()));
    // Text that does not parse, or parses to an infinite value, is rejected with the name of the
    // box in the message.
    if (!n || !std::isfinite(*n)) {
      ShowMessage(std::string(what) + Msg(1341, " is not a number: ") + Trim(box.Text()));
      return std::nullopt;
    }
    return n;
  };
  const auto decimals = [&](const Control& box) -> std::optional<int> {
    if (!need(box.Text(), 1326, "You didn't specify any decimals")) return std::nullopt;
    const std::optional<double> d = ParseNumber(Trim(box.Text()));
    // Only a whole number from 0 to 4 passes: "2.5" and "5" are both rejected.
    if (!d || *d < 0 || *d > 4 || *d != std::floor(*d)) {
      ShowMessage(Msg(1328, "The number of decimals should be between 0 and 4"));
      return std::nullopt;
    }
    return static_cast<int>(*d);
  };
  // An empty picker gives nothing; any other value is converted to a date serial.
  const auto dateOf = [](const Control& picker) -> std::optional<double> {
    const Variant v = picker.Value();
    if (v.IsEmpty()) return std::nullopt;
    return ToDateSerial(v);
  };
  // The date fills refuse to run with Fill Empty Cells Only chosen.
  const auto needReplace = [&]() {
    if (replace) return true;
    ShowMessage(Msg(1323, "You can only use the Replace option for date cells."));
    return false;
  };

  FillOptions o;
  switch (tab) {
    case 0: {
      if (Get("optFixed", 2).Checked()) {
        const std::optional<double> d = dateOf(Get("dtpFixedDate"));
        if (!d) {
          ShowMessage(Msg(1322, "You didn't specify a value"));
          return std::nullopt;
        }
        if (!needReplace()) return std::nullopt;
        o.kind = FillKind::FixedDate;
        o.start = *d;
      } else if (Get("optFixed", 1).Checked()) {
        const Control& box = Get("txtFixedNumber");
        if (!need(box.Text(), 1322, "You didn't specify a value")) return std::nullopt;
        // Checked before parsing: "123456789012345" has 15 characters and is refused.
        if (Trim(box.Text()).size() > kMaxNumberLength) {
          ShowMessage(Msg(1324, "Value is too large to avoid rounding."));
          return std::nullopt;
        }
        const std::optional<double> n = number(box, Msg(1342, "The value").c_str());
        if (!n) return std::nullopt;
        o.kind = FillKind::FixedNumber;
        o.start = *n;
      } else {
        o.kind = FillKind::FixedText;
        o.text = Get("txtFixedText").Text();
        // Only an empty box is refused; the text is not trimmed, so blanks alone are accepted as
        // the value.
        if (o.text.empty()) {
          ShowMessage(Msg(1322, "You didn't specify a value"));
          return std::nullopt;
        }
      }
      return o;
    }
    case 1: {
      if (Get("optIncremental", 1).Checked()) {
        const std::optional<double> d = dateOf(Get("dtpIncStart"));
        if (!d) {
          ShowMessage(Msg(1325, "You didn't specify a start value"));
          return std::nullopt;
        }
        const Control& days = Get("txtIncDays");
        if (!need(days.Text(), 1329, "You didn't specify an increment")) return std::nullopt;
        const std::optional<double> n = number(days, Msg(1343, "The increment").c_str());
        if (!n) return std::nullopt;
        if (*n == 0) {
          ShowMessage(Msg(1327, "Your increment may not be 0"));
          return std::nullopt;
        }
        if (*n != std::floor(*n)) {
          ShowMessage(Msg(1344, "The increment of a date series is a whole number of days"));
          return std::nullopt;
        }
        // The last date of the series is checked before filling: start 45000, 10 cells and an
        // increment of 7 end at 45063. A negative increment is caught by the lower bound.
        const double last = std::floor(*d) + static_cast<double>(SelectedCellCount() - 1) * *n;
        if (last < 0 || last > kLastDateSerial) {
          ShowMessage(Msg(1349, "The series would go beyond the dates a cell can hold (1/1/1900 to 12/31/9999)."));
          return std::nullopt;
        }
        if (!needReplace()) return std::nullopt;
        o.kind = FillKind::IncrementalDate;
        // The start is floored, so any time of day is dropped from the series.
        o.start = std::floor(*d);
        o.increment = *n;
        return o;
      }
      const Control& start = Get("txtIncStart");
      const Control& increment = Get("txtIncrement");
      if (!need(start.Text(), 1325, "You didn't specify a start value")) return std::nullopt;
      if (!need(increment.Text(), 1329, "You didn't specify an increment")) return std::nullopt;
      if (!need(Get("txtIncDecs").Text(), 1326, "You didn't specify any decimals")) return std::nullopt;
      const std::optional<double> s = number(start, Msg(1345, "The start value").c_str());
      if (!s) return std::nullopt;
      const std::optional<double> inc = number(increment, Msg(1343, "The increment").c_str());
      if (!inc) return std::nullopt;
      if (*inc == 0) {
        ShowMessage(Msg(1327, "Your increment may not be 0"));
        return std::nullopt;
      }
      const std::optional<int> decs = decimals(Get("txtIncDecs"));
      if (!decs) return std::nullopt;
      // A step below one would be rounded away: 1, 1.5, 2 with no decimals gives 1, 2, 2.
      if (std::fabs(*inc) < 1 && *decs == 0) {
        ShowMessage(Msg(1330, "Your increment is less than one and requires that you specify more than zero decimal places"));
        return std::nullopt;
      }
      // Every cell of the selection may take a value of the series: the last must be a number.
      if (!std::isfinite(*s + static_cast<double>(SelectedCellCount() - 1) * *inc)) {
        ShowMessage(Msg(1348, "The series would grow beyond the largest number a cell can hold."));
        return std::nullopt;
      }
      o.kind = FillKind::IncrementalNumber;
      o.start = *s;
      o.increment = *inc;
      o.decimals = *decs;
      return o;
    }
    case 2: {
      if (Get("optRandom", 1).Checked()) {
        const std::optional<double> s = dateOf(Get("dtpRandomStart"));
        if (!s) {
          ShowMessage(Msg(1325, "You didn't specify a start value"));
          return std::nullopt;
        }
        const std::optional<double> e = dateOf(Get("dtpRandomEnd"));
        if (!e) {
          ShowMessage(Msg(1331, "You didn't specify an end value"));
          return std::nullopt;
        }
        // Whole days are compared, so two times on the same day are refused; the stored start and
        // end keep their time parts.
        if (std::floor(*s) >= std::floor(*e)) {
          ShowMessage(Msg(1332, "The start must be less than the end value"));
          return std::nullopt;
        }
        if (!needReplace()) return std::nullopt;
        o.kind = FillKind::RandomDate;
        o.start = *s;
        o.end = *e;
        return o;
      }
      const Control& start = Get("txtRandomStart");
      const Control& end = Get("txtRandomEnd");
      if (!need(start.Text(), 1325, "You didn't specify a start value")) return std::nullopt;
      if (!need(end.Text(), 1331, "You didn't specify an end value")) return std::nullopt;
      const std::optional<double> s = number(start, Msg(1345, "The start value").c_str());
      if (!s) return std::nullopt;
      const std::optional<double> e = number(end, Msg(1346, "The end value").c_str());
      if (!e) return std::nullopt;
      if (*s >= *e) {
        ShowMessage(Msg(1332, "The start must be less than the end value"));
        return std::nullopt;
      }
      // The difference can overflow even when both ends are finite, as with -1e308 and 1e308.
      if (!std::isfinite(*e - *s)) {
        ShowMessage(Msg(1350, "The range from the start to the end value is too large."));
        return std::nullopt;
      }
      const std::optional<int> decs = decimals(Get("txtRandomDecs"));
      if (!decs) return std::nullopt;
      o.kind = FillKind::RandomNumber;
      o.start = *s;
      o.end = *e;
      o.decimals = *decs;
      return o;
    }
    case 3: return ReadRandomItems();
    // Reached when tabFill has no choice, since its ListIndex is then none of 0 to 3.
    default:
      ShowMessage(Msg(1347, "Choose the fill: ") + "Fixed, Incremental, Random, RandomItems");
      return std::nullopt;
  }
}

void frmFillCells::cmdFill_Click() {
  try {
    Log("Begin: frmFillCells.cmdFill_Click");
    const std::optional<FillOptions> options = ReadOptions();
    if (!options) {
      Log("End: frmFillCells.cmdFill_Click False");
      return;
    }
    // Read again from the same option buttons ReadOptions checked, so it matches the options just
    // read.
    const bool replace = Replace();
    const bool items = options->kind == FillKind::RandomItems;
    CellFiller filler(*options, RandomGenerator::Shared());
    CellFrameSpec spec;
    spec.command = "FillCells";
    spec.status = Msg(1333, "Filling Cells");
    // The filler chooses the number format from the output date format. Date items from random
    // ranges take the second format instead, as flagged in the transform below.
    spec.numberFormat = filler.NumberFormat(OutputDateFormat());
    spec.secondFormat = OutputDateFormat();
    spec.wholeSelection = true;
    // Cells holding formulas are included only when replacing.
    spec.formulaCells = replace;
    spec.transform = [&](Variant& v) -> std::uint8_t {
      // When filling empty cells only, a non-empty cell returns 0 and is left as it is; every
      // other cell takes the filler's next value, in the order RunCellFrame visits them.
      if (!replace && !v.IsEmpty()) return 0;
      v = filler.Next();
      // A date drawn from random items is flagged for the second, date format; every other filled
      // value gets the first format.
      return cellflag::kChanged | (items && v.IsDate() ? cellflag::kFormat2 : cellflag::kFormat);
    };
    const bool done = RunCellFrame(spec);
    Log({"End: frmFillCells.cmdFill_Click ", done ? "True" : "False"});
    if (!done) return;
    // Recorded with no required columns, since the fill works on the selection and not on table
    // columns.
    RecordMacroStep({}, "Fill");
    Unload();
  } catch (const std::exception& e) {
    // Closes the status display that RunCellFrame may have left open when the exception was
    // thrown.
    CurrentUi().StatusClose();
    Log({"*** Error: frmFillCells.cmdFill_Click ", e.what()});
    ShowMessage(Msg(1334, "The cells could not be filled: ") + e.what());
  }
}

}  // namespace tf

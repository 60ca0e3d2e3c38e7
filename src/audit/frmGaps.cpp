/*
 * Finds gaps and duplicates in one column of the active sheet. Numbers and dates are compared
 * against an evenly stepped range, and text against a sequence built from a gap mask. Analyse
 * checks the dialog's choices, builds a modGaps::Sequence, compares the column's keys with it and
 * fills the results grid. Compare stops there, while Done also writes the lines to an output
 * sheet, tags the involved source rows and records the step. Generate fills the start and end
 * boxes from the column. Find First and Find Next select the source row behind a grid line, using
 * the keys ShowResults stored and the column_ and numeric_ that Analyse set.
 */
#include "audit/frmGaps.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Format.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/OutputSheet.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"
#include "table/modXLWriter.h"

namespace tf {

namespace {

// Closes the status display on every way out of a scope, exceptions included, so an early return
// or an error never leaves it showing.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

std::string Index(int i) { return std::to_string(i); }

}  // namespace

// Carries what Analyse builds for Produce. Both vectors have one entry per data row in sheet
// order, and reading starts at sheet row 2, so index r is sheet row r + 2.
struct frmGaps::Prepared {
  std::string option;                // how the sequence was described, for the comment
  std::vector<std::string> keys;     // per data row
  std::vector<std::string> texts;    // per data row, as listed
};

frmGaps::frmGaps() : Form("frmGaps", "Gaps") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Column To Inspect");
  Control& columns = AddControl(ControlKind::ListBox, "lstColumns");
  columns.onClick = [this](Control&) { lstColumns_Click(); };
  AddControl(ControlKind::Label, "lblIncrement").SetCaption("Increment");
  AddControl(ControlKind::TextBox, "txtIncrement").SetText("1");
  AddControl(ControlKind::Label, "lblMask").SetCaption("Gap Mask");
  Control& mask = AddControl(ControlKind::TextBox, "txtMask");
  mask.onChange = [this](Control&) { txtMask_Change(); };
  // Each possible mask component gets a row of boxes: its type label, its fixed text (read-only),
  // and its start, end and order boxes.
  for (int i = 0; i < modGaps::kMaxComponents; ++i) {
    AddControl(ControlKind::Label, "lblM1", i);
    AddControl(ControlKind::TextBox, "txtM1", i).SetEnabled(false);
    AddControl(ControlKind::TextBox, "txtStart", i);
    AddControl(ControlKind::TextBox, "txtEnd", i);
    AddControl(ControlKind::TextBox, "txtOrder", i);
  }
  AddControl(ControlKind::DTPicker, "DTPStart");
  AddControl(ControlKind::DTPicker, "DTPEnd");
  AddControl(ControlKind::CheckBox, "chkIgnoreDups").SetCaption("Ignore Duplicates");
  AddControl(ControlKind::CheckBox, "chkMissingOnly").SetCaption("List Missing Items Only");
  AddControl(ControlKind::CheckBox, "chkRemoveOutOfRangeItems").SetCaption("Remove Out Of Range Items");
  AddControl(ControlKind::CheckBox, "chkAddMissingItems").SetCaption("Add Missing Items");
  AddControl(ControlKind::CheckBox, "chkAppendOutputToSheet").SetCaption("Append Output To Existing Worksheet");
  AddControl(ControlKind::CommandButton, "cmdGenerate").SetCaption("Generate");
  AddControl(ControlKind::CommandButton, "cmdCompare").SetCaption("Compare");
  AddControl(ControlKind::Grid, "grdResults");
  AddControl(ControlKind::Label, "lblResults");
  AddControl(ControlKind::CommandButton, "cmdFindFirst").SetCaption("Find First");
  AddControl(ControlKind::CommandButton, "cmdFindNext").SetCaption("Find Next");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdCompare_Click", [this] { cmdCompare_Click(); });
  AddAction("cmdGenerate_Click", [this] { cmdGenerate_Click(); });
  AddAction("cmdFindFirst_Click", [this] { cmdFindFirst_Click(); });
  AddAction("cmdFindNext_Click", [this] { cmdFindNext_Click(); });
}

frmGaps::~frmGaps() = default;

bool frmGaps::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& list = Get("lstColumns");
    list.Clear();
    // Only number, date and text columns are offered; columns of any other type cannot be
    // inspected.
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      const int type = schema_->iColTypes(c);
      if (type != kColNumber && type != kColDate && type != kColText) continue;
      // Each item carries its column: two headers may read alike ("Amount", "amount").
      list.AddItem(schema_->ColumnName(c));
      list.SetItemData(list.ListCount() - 1, c);
    }
    if (list.ListCount() == 0) {
      ShowMessage(Msg(1545, "Worksheet has no numeric or date columns."));
      return false;
    }
    // The date range always holds dates (a saved setting needs one); choosing a date column
    // sets it to the column's first and last date.
    Get("DTPStart").SetValue(Variant::Date(TodaySerial()));
    Get("DTPEnd").SetValue(Variant::Date(TodaySerial()));
    if (list.ListCount() == 1) list.SetListIndex(0);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmGaps::lstColumns_Click() {
  const Control& list = Get("lstColumns");
  // Ignores a click that comes before Initialize has made the schema, or one that leaves nothing
  // selected.
  if (!schema_ || list.ListIndex() < 0) return;
  const auto column = static_cast<std::int32_t>(list.ItemData(list.ListIndex()));
  if (schema_->iColTypes(column) != kColDate) return;
  // Reads from row 2 to the last row and skips cells that are not numbers. The floor drops times
  // of day, so the range covers whole days. With no numeric cell the pickers keep their values.
  const Block values = schema_->ColumnValues(column, 2, schema_->LastRow());
  std::optional<double> low;
  std::optional<double> high;
  for (std::int32_t r = 1; r <= values.Rows(); ++r) {
    if (!values(r, 1).IsNumber()) continue;
    const double v = std::floor(values(r, 1).Number());
    low = low ? std::min(*low, v) : v;
    high = high ? std::max(*high, v) : v;
  }
  if (!low) return;
  Get("DTPStart").SetValue(Variant::Date(*low));
  Get("DTPEnd").SetValue(Variant::Date(*high));
}

void frmGaps::txtMask_Change() {
  const std::string mask = Get("txtMask").Text();
  const modGaps::MaskParse parsed = modGaps::ParseMask(mask);
  // components_ keeps the last parse even when it reported an error; Generate later uses it.
  components_ = parsed.components;
  for (int i = 0; i < modGaps::kMaxComponents; ++i) {
    const bool used = i < static_cast<int>(components_.size());
    const modGaps::GapComponent* c = used ? &components_[static_cast<std::size_t>(i)] : nullptr;
    // Only varying components get start and order text; fixed components show just their own text.
    const bool varying = c && modGaps::IsVarying(c->type);
    Get("lblM1", i).SetCaption(c ? modGaps::TypeCaption(c->type) : std::string());
    Get("txtM1", i).SetText(c ? c->text : std::string());
    Get("txtStart", i).SetText(varying ? c->start : std::string());
    Get("txtEnd", i).SetText(std::string());
    Get("txtOrder", i).SetText(varying ? Index(c->order) : std::string());
    // The boxes are enabled for varying components. Row 0 is also enabled when the mask has no
    // components, so a numeric column can still take a start and end there.
    for (const char* name : {"txtStart", "txtEnd", "txtOrder"}) Get(name, i).SetEnabled(varying || (i == 0 && !c));
  }
  // A blank mask is not reported, so clearing the box while typing stays quiet.
  if (!parsed.error.empty() && !Trim(mask).empty()) ShowMessage(Msg(1546, "Invalid mask: ") + parsed.error);
}

std::optional<modGaps::GapResult> frmGaps::Analyse(Prepared& prepared) {
  // Re-reads the sheet before each run, so edits made since the dialog opened are seen; a closed
  // sheet ends the run.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return std::nullopt;
  }
  const Control& list = Get("lstColumns");
  if (list.ListIndex() < 0) {
    ShowMessage(Msg(1547, "You didn't select a field to inspect"));
    return std::nullopt;
  }
  const auto column = static_cast<std::int32_t>(list.ItemData(list.ListIndex()));
  const std::string name = list.List(list.ListIndex());
  // The list was built when the dialog opened. If the columns have moved since, the stored number
  // may now name another column, so the name must still match.
  if (schema_->ColumnName(column) != name) {
    ShowMessage(Msg(1600, "The column ") + name + Msg(1601, " is not in the worksheet ") + schema_->SheetName() + ".");
    return std::nullopt;
  }
  const Block values = schema_->ColumnValues(column, 2, schema_->LastRow());
  std::int32_t numbers = 0;
  std::int32_t texts = 0;
  // Blank strings count as neither kind, so empty cells never make a numeric column look mixed.
  for (std::int32_t r = 1; r <= values.Rows(); ++r) {
    const Variant& v = values(r, 1);
    if (v.IsNumber()) ++numbers;
    else if (v.IsString() && !Trim(v.Text()).empty()) ++texts;
  }
  if (numbers > 0 && texts > 0) {
    ShowMessage(Msg(1548, "Column contains both numeric and alphanumeric/text data"));
    return std::nullopt;
  }
  const std::optional<double> increment = ParseNumber(Trim(Get("txtIncrement").Text()));
  // Zero, negative, infinite and NaN steps are refused; for example, "0.5" passes and "0" fails.
  if (!increment || !std::isfinite(*increment) || *increment <= 0) {
    ShowMessage(Msg(1527, "Invalid increment specified."));
    return std::nullopt;
  }
  // A date column is treated as dates only when it holds no text, and numeric includes dates. A
  // column with neither numbers nor text counts as numeric and is then refused below because it
  // has no values.
  const bool dates = schema_->iColTypes(column) == kColDate && texts == 0;
  const bool numeric = texts == 0;
  double low = 0;
  double high = 0;
  bool any = false;
  for (std::int32_t r = 1; r <= values.Rows(); ++r) {
    if (!values(r, 1).IsNumber()) continue;
    const double v = values(r, 1).Number();
    // The first number seeds both bounds; any is set afterwards, so that first pass compares
    // against nothing.
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  }
  modGaps::Sequence sequence;
  if (numeric) {
    if (!any) {
      ShowMessage(Msg(1549, "The column holds no values to inspect."));
      return std::nullopt;
    }
    double start = low;
    double end = high;
    if (dates) {
      const Variant from = Get("DTPStart").Value();
      const Variant to = Get("DTPEnd").Value();
      // Dates come from the pickers, floored to whole days. A picker without a date leaves the
      // column's own lowest or highest value.
      if (from.IsDate()) start = std::floor(from.Number());
      if (to.IsDate()) end = std::floor(to.Number());
      prepared.option = Msg(1550, "Dates ") + Format(start, "MM/DD/YYYY") + " - " + Format(end, "MM/DD/YYYY");
    } else {
      // Numbers read only the first row of boxes, and a blank box keeps the column's low or high.
      // For example, a column holding 3 to 9 with start "5" and a blank end gives 5 - 9.
      for (const auto& [box, into] : {std::pair{"txtStart", &start}, std::pair{"txtEnd", &end}}) {
        const std::string text = Trim(Get(box, 0).Text());
        if (text.empty()) continue;
        const std::optional<double> v = ParseNumber(text);
        if (!v || !std::isfinite(*v)) {
          ShowMessage(Msg(1551, "The start and end values must be numbers: ") + "\"" + text + "\"");
          return std::nullopt;
        }
        *into = *v;
      }
      prepared.option = Msg(1552, "Numbers ") + GeneralNumberText(start) + " - " + GeneralNumberText(end);
    }
    // The option text ends up like "Numbers 5 - 9 by 1" for the cell comment.
    prepared.option += Msg(1553, " by ") + GeneralNumberText(*increment);
    sequence = modGaps::NumericSequence(start, end, *increment, dates);
  } else {
    const std::string mask = Get("txtMask").Text();
    if (Trim(mask).empty()) {
      ShowMessage(Msg(1554, "A text column needs a gap mask."));
      return std::nullopt;
    }
    const modGaps::MaskParse parsed = modGaps::ParseMask(mask);
    if (!parsed.error.empty()) {
      ShowMessage(Msg(1546, "Invalid mask: ") + parsed.error);
      return std::nullopt;
    }
    std::vector<modGaps::GapComponent> components = parsed.components;
    // An empty end runs to the largest value of that component in the column.
    std::vector<std::string> texts;
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      if (values(r, 1).IsString()) texts.push_back(values(r, 1).Text());
    }
    // ComponentRanges gives a pair for each mask component, computed from the column's strings;
    // the second of each pair is the fallback for a blank end.
    const auto ranges = modGaps::ComponentRanges(components, texts);
    std::set<int> orders;
    int varying = 0;
    for (std::size_t i = 0; i < components.size(); ++i) {
      modGaps::GapComponent& c = components[i];
      if (!modGaps::IsVarying(c.type)) continue;
      ++varying;
      const int at = static_cast<int>(i);
      c.start = Get("txtStart", at).Text();
      c.end = Get("txtEnd", at).Text();
      if (Trim(c.end).empty()) c.end = ranges[i].second;
      const std::optional<double> order = ParseNumber(Trim(Get("txtOrder", at).Text()));
      // A blank, unreadable or non-whole order becomes 0, which then fails the order check below.
      c.order = order && *order == std::floor(*order) ? static_cast<int>(*order) : 0;
      orders.insert(c.order);
    }
    // The orders must be exactly 1 to varying. An equal set size means no repeats, and the bounds
    // pin the range. For example, 1, 3, 2 passes; 1, 1, 2 gives a set of two and fails; 0, 1, 2
    // fails at the low bound.
    if (static_cast<int>(orders.size()) != varying || (varying > 0 && (*orders.begin() != 1 || *orders.rbegin() != varying))) {
      ShowMessage(Msg(1555, "The order numbers of the varying components must be 1 to ") + std::to_string(varying) +
                  Msg(1556, ", each used once."));
      return std::nullopt;
    }
    prepared.option = Msg(1557, "Mask ") + mask;
    sequence = modGaps::MaskSequence(components, *increment);
  }
  // Either sequence builder may refuse the choices; its error text is shown as it stands.
  if (!sequence.error.empty()) {
    ShowMessage(sequence.error);
    return std::nullopt;
  }
  CurrentUi().StatusShow(Msg(1558, "Sorting..."));
  prepared.keys.reserve(static_cast<std::size_t>(values.Rows()));
  // Every data row gets a key and a text, blank cells included, so each index still matches its
  // row. Rows whose key is empty are skipped later when tagging.
  for (std::int32_t r = 1; r <= values.Rows(); ++r) {
    const Variant& v = values(r, 1);
    prepared.keys.push_back(modGaps::ValueKey(v, numeric));
    // Date cells are listed as MM/DD/YYYY, the same form the option text uses.
    prepared.texts.push_back(dates && v.IsNumber() ? Format(v.Number(), "MM/DD/YYYY") : DisplayText(v));
  }
  const std::string total = std::to_string(sequence.items.size());
  CurrentUi().StatusShow(Msg(1559, "Identifying Gaps"), total + Msg(1560, " of ") + total + Msg(1561, " increments processed."));
  modGaps::GapResult result = modGaps::Compare(sequence, prepared.keys, prepared.texts, Get("chkIgnoreDups").Checked(),
                                               Get("chkRemoveOutOfRangeItems").Checked());
  // These are saved only after a successful compare, so Find uses the column and key kind that the
  // grid lines came from.
  column_ = column;
  numeric_ = numeric;
  needed_.clear();
  // needed_ then holds just this column, for the recorded macro step.
  AddRequiredColumn(needed_, column, *schema_);
  ShowResults(result);
  return result;
}

void frmGaps::ShowResults(const modGaps::GapResult& result) {
  Control& grid = Get("grdResults");
  grid.Clear();
  findKeys_.clear();
  const bool missingOnly = Get("chkMissingOnly").Checked();
  std::vector<std::pair<std::string, std::string>> rows;
  // In missing-only mode every grid line gets an empty find key, so Find only beeps on those
  // lines.
  if (missingOnly) {
    for (const std::string& m : result.missing) {
      rows.emplace_back(Msg(1578, "Missing"), m);
      findKeys_.push_back(std::string());
    }
  } else {
    std::size_t border = 0;
    for (const modGaps::GapLine& line : result.lines) {
      rows.emplace_back(line.CountText(), line.ItemText());
      // A missing run is found by the value before it; the others by their first value.
      if (line.kind == modGaps::GapLine::Kind::Missing) {
        findKeys_.push_back(border < result.borderKeys.size() ? result.borderKeys[border] : std::string());
      } else {
        findKeys_.push_back(modGaps::ValueKey(Variant(line.first), numeric_));
      }
      // borderKeys is read in pairs, one pair per missing run, and the first of each pair is the
      // key used; hence the step of two.
      if (line.kind == modGaps::GapLine::Kind::Missing) border += 2;
    }
  }
  grid.SetCols(2);
  grid.SetRows(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    grid.SetTextMatrix(static_cast<int>(r), 0, rows[r].first);
    grid.SetTextMatrix(static_cast<int>(r), 1, rows[r].second);
    // Each row goes into the cell matrix and also as a list item, so the ListIndex that Find reads
    // addresses the same rows as findKeys_.
    grid.AddItem(rows[r].first + " " + rows[r].second);
  }
  if (!rows.empty()) grid.SetListIndex(0);
  Get("lblResults").SetCaption(std::to_string(result.missingCount) + Msg(1562, " missing, ") +
                               std::to_string(result.duplicateCount) + Msg(1563, " duplicated items found."));
}

void frmGaps::cmdCompare_Click() {
  try {
    // Compare only shows results in the grid; nothing is written to a sheet.
    StatusGuard status;
    Prepared prepared;
    Analyse(prepared);
  } catch (const std::exception& e) {
    ShowMessage(Msg(1564, "The gaps could not be found: ") + e.what());
  }
}

void frmGaps::cmdDone_Click() {
  try {
    Log("Begin: frmGaps.cmdDone_Click");
    // Only a finished Produce records the macro step and closes the dialog; a refusal keeps the
    // dialog open for correction.
    const bool done = Produce();
    Log({"End: frmGaps.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmGaps.cmdDone_Click ", e.what()});
    ShowMessage(Msg(1564, "The gaps could not be found: ") + e.what());
  }
}

bool frmGaps::Produce() {
  if (Get("lstColumns").ListIndex() < 0) {
    ShowMessage(Msg(1565, "You didn't select a column to analyze"));
    return false;
  }
  StatusGuard status;
  Prepared prepared;
  const std::optional<modGaps::GapResult> analysed = Analyse(prepared);
  if (!analysed) return false;
  const modGaps::GapResult& result = *analysed;
  const std::string sourceSheet = schema_->SheetName();
  const std::string columnName = schema_->ColumnName(column_);

  const bool appendAsked = Get("chkAppendOutputToSheet").Checked();
  bool append = appendAsked;
  // append is passed to SelectSheet separately from appendAsked, and the first row below follows
  // append. The message is shown only when a new sheet was wanted, not when an append pick came
  // back empty.
  if (schema_->SelectSheet(Msg(1566, "Gaps"), append).empty()) {
    if (!appendAsked) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  const host::WorksheetPtr out = CurrentOutputWorksheet();
  if (!out) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  // Appending leaves one blank row under the used area; for example, used rows ending at 40 start
  // the output at row 42.
  const std::int32_t firstRow = append ? out->UsedArea().row2 + 2 : 1;
  const bool missingOnly = Get("chkMissingOnly").Checked();
  // Added items need the full listing, so missing-only turns them off.
  const bool addMissing = Get("chkAddMissingItems").Checked() && !missingOnly;
  modXLWriter::wksInit(firstRow, out);
  // The column count is 1 for missing only, 3 when added rows carry the GeneratedValue tag column,
  // and 2 otherwise.
  const std::int32_t lastColumn = missingOnly ? 1 : addMissing ? 3 : 2;
  if (missingOnly) {
    modXLWriter::wksWriteCell(1, Variant(Msg(1567, "Missing Item")));
  } else {
    modXLWriter::wksWriteCell(1, Variant(Msg(1568, "Result")));
    modXLWriter::wksWriteCell(2, Variant(Msg(1569, "Items")));
    if (addMissing) modXLWriter::wksWriteCell(3, Variant(std::string("GeneratedValue")));
  }
  modXLWriter::wksFormatRow(modXLWriter::wksCurrentRow(), 1, lastColumn, true);
  modXLWriter::wksNextRow();
  std::int32_t rows = 0;
  Ui& ui = CurrentUi();
  bool cancelled = false;
  if (missingOnly) {
    for (const std::string& m : result.missing) {
      // The missing-only loop polls for a cancel once every 1024 lines, while the full listing
      // polls before each line.
      if ((++rows & 1023) == 0 && ui.StatusCancelRequested()) {
        cancelled = true;
        break;
      }
      modXLWriter::wksWriteCell(1, Variant(m));
      modXLWriter::wksNextRow();
    }
  } else {
    std::size_t missingAt = 0;
    for (const modGaps::GapLine& line : result.lines) {
      if (ui.StatusCancelRequested()) {
        cancelled = true;
        break;
      }
      modXLWriter::wksWriteCell(1, Variant(line.CountText()));
      modXLWriter::wksWriteCell(2, Variant(line.ItemText()));
      modXLWriter::wksNextRow();
      ++rows;
      if (line.kind != modGaps::GapLine::Kind::Missing) continue;
      // A missing line of count n is followed by n added rows, taken in order from result.missing.
      // missingAt must move past the line's count whether or not rows are added, or later runs
      // would read the wrong values.
      for (std::int64_t k = 0; k < line.count && addMissing; ++k, ++missingAt) {
        const std::string& value = result.missing[missingAt];
        modXLWriter::wksWriteCell(1, Variant(Msg(1570, "Added: ") + value));
        modXLWriter::wksWriteCell(3, Variant(TagMark()));
        modXLWriter::wksFormatRow(modXLWriter::wksCurrentRow(), 1, 3, true);
        modXLWriter::wksNextRow();
        ++rows;
      }
      if (!addMissing) missingAt += static_cast<std::size_t>(line.count);
    }
  }
  // The summary from the results label closes the block.
  modXLWriter::wksWriteCell(1, Variant(Get("lblResults").Caption()));
  modXLWriter::wksNextRow();
  modXLWriter::wksFlush();
  modXLWriter::wksFinit();
  // Column widths are fitted only over the rows of this block, from firstRow to the bottom of the
  // used area.
  out->AutoFitColumns(host::Area{firstRow, 1, out->UsedArea().row2, lastColumn});

  // The source rows involved: duplicated values, values outside the sequence (unless left out)
  // and the values on either side of each gap.
  ui.StatusShow(Msg(1571, "Tagging Identified Gaps"));
  std::set<std::string> involved(result.duplicatedKeys.begin(), result.duplicatedKeys.end());
  involved.insert(result.borderKeys.begin(), result.borderKeys.end());
  if (!Get("chkRemoveOutOfRangeItems").Checked()) involved.insert(result.outOfRangeKeys.begin(), result.outOfRangeKeys.end());
  std::int32_t tagged = 0;
  // When nothing is involved, the tag column and its formatting are left untouched.
  if (!involved.empty()) {
    Block tags = schema_->TagValues();
    for (std::size_t r = 0; r < prepared.keys.size(); ++r) {
      if (prepared.keys[r].empty() || !involved.count(prepared.keys[r])) continue;
      // Keys index from 0 and the data starts at sheet row 2, hence r + 2.
      tags(static_cast<std::int32_t>(r) + 2, 1) = Variant(TagMark());
      ++tagged;
    }
    schema_->SetTagValues(tags);
    schema_->ConditionalFormat();
  }
  std::string description = "Tallyframe" + Msg(1572, " Gaps") + "\n" + Msg(1789, "From ") + sourceSheet + "\n" +
                            Msg(1573, "GapColumn ") + columnName + "\n" + Msg(1574, "Option ") + prepared.option + "\n" +
                            Msg(1796, "# Rows: ") + std::to_string(rows);
  if (cancelled) {
    description += "\n";
    description += Msg(1575, "Cancelled before the last lines were written");
  }
  // The run's description goes as a comment on cell A1, with append passed along.
  AddCellComment(out->Cell(1, 1), description, append);
  out->Activate();
  ui.StatusClose();
  Log({"frmGaps: ", std::to_string(tagged), " rows tagged"});
  if (cancelled) ShowMessage(Msg(1576, "Cancelled: the output holds the lines written before the cancel."));
  return true;
}

void frmGaps::cmdGenerate_Click() {
  try {
    if (!schema_ || !schema_->IsSheetOpen()) {
      ShowMessage(Msg(-1, "A required worksheet has been closed"));
      return;
    }
    const Control& list = Get("lstColumns");
    if (list.ListIndex() < 0) {
      ShowMessage(Msg(1565, "You didn't select a column to analyze"));
      return;
    }
    StatusGuard status;
    CurrentUi().StatusShow(Msg(1577, "Generating Column Stats"));
    const auto column = static_cast<std::int32_t>(list.ItemData(list.ListIndex()));
    const Block values = schema_->ColumnValues(column, 2, schema_->LastRow());
    double low = 0;
    double high = 0;
    bool any = false;
    std::vector<std::string> texts;
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      const Variant& v = values(r, 1);
      if (v.IsNumber()) {
        low = any ? std::min(low, v.Number()) : v.Number();
        high = any ? std::max(high, v.Number()) : v.Number();
        any = true;
      } else if (v.IsString() && !Trim(v.Text()).empty()) {
        texts.push_back(Trim(v.Text()));
      }
    }
    // Numbers in a date column set the date pickers, and other numbers fill the first start and
    // end boxes. With no numbers, the text values fill each mask component's boxes, using the
    // components_ that txtMask_Change last set; components with an empty start are skipped.
    if (any && schema_->iColTypes(column) == kColDate) {
      Get("DTPStart").SetValue(Variant::Date(std::floor(low)));
      Get("DTPEnd").SetValue(Variant::Date(std::floor(high)));
    } else if (any) {
      Get("txtStart", 0).SetText(GeneralNumberText(low));
      Get("txtEnd", 0).SetText(GeneralNumberText(high));
    } else {
      const auto ranges = modGaps::ComponentRanges(components_, texts);
      for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].first.empty()) continue;
        Get("txtStart", static_cast<int>(i)).SetText(ranges[i].first);
        Get("txtEnd", static_cast<int>(i)).SetText(ranges[i].second);
      }
    }
  } catch (const std::exception& e) {
    ShowMessage(Msg(1564, "The gaps could not be found: ") + e.what());
  }
}

void frmGaps::Find(bool first) {
  const Control& grid = Get("grdResults");
  const int line = grid.ListIndex();
  // A line can be found only when it has a key, the sheet is open and a compare has set column_.
  const bool known = line >= 0 && line < static_cast<int>(findKeys_.size()) &&
                     !findKeys_[static_cast<std::size_t>(line)].empty() && schema_ && schema_->IsSheetOpen() &&
                     column_ > 0;
  if (known) {
    const std::string& key = findKeys_[static_cast<std::size_t>(line)];
    const Block values = schema_->ColumnValues(column_, 2, schema_->LastRow());
    // Find Next starts after the data row found last.
    for (std::int32_t r = first ? 1 : foundRow_ + 1; r <= values.Rows(); ++r) {
      // Keys are rebuilt with the numeric_ of the compare, so a cell matches only in the form it
      // was keyed in then.
      if (modGaps::ValueKey(values(r, 1), numeric_) != key) continue;
      foundRow_ = r;
      schema_->Activate();
      // Data row r is sheet row r + 1, because reading starts at row 2.
      schema_->SelectRange(r + 1, column_);
      return;
    }
  }
  // No key, no open sheet or no later match all end in a beep. foundRow_ stays as it was, so Find
  // Next after the last match keeps beeping.
  CurrentUi().Beep();
}

void frmGaps::cmdFindFirst_Click() {
  try {
    Find(true);
  } catch (const std::exception& e) {
    ShowMessage(Msg(1564, "The gaps could not be found: ") + e.what());
  }
}

void frmGaps::cmdFindNext_Click() {
  try {
    Find(false);
  } catch (const std::exception& e) {
    ShowMessage(Msg(1564, "The gaps could not be found: ") + e.what());
  }
}

}  // namespace tf

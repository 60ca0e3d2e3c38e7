/*
 * Splits a numeric or date column into contiguous bands, then counts and totals a second numeric
 * column in each band, below the lowest band and above the highest. It can also draw a seeded
 * stratified sample and write results to a new sheet. Initialize fills the two column lists from a
 * clsWorksheetSchema, and picking a column profiles it. Bands come from auto-fill, fixed
 * intervals, a typed list or grid edits. Profile validates them, runs clsStratify or the in-place
 * database source, and keeps the engine in stratify_. SampleRows and Save reuse that engine or run
 * Profile first; anything that changes bands or columns drops it. saved_ decides whether Close
 * asks before discarding.
 */
#include "analysis/frmStratify.h"

#include <cmath>
#include <exception>

#include "addin/ScriptBuffer.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "analysis/InPlaceSource.h"
#include "analysis/ResultTarget.h"
#include "analysis/clsStratify.h"
#include "analysis/frmSelectGroupColumns.h"
#include "base/Compare.h"
#include "table/clsSortColumns.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Per-user settings section for the auto-fill count, increment and band width.
constexpr const char* kSection = "Stratify";
constexpr int kGridRows = clsStratify::kMaxBands + 4;  // header, below, 64 bands, above, totals
// 2^53: below it every whole number is exact in a double, so a seed that passes the floor check
// converts to uint64 unchanged.
constexpr double kMaxSeed = 9007199254740992.0;
// Number of group-column levels passed to the shared group controls.
constexpr int kGroupLevels = 2;

// Declared after validation in Profile, SampleRows and Save, so the status bar closes on every
// later return and on exceptions.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// Splits on ';' and trims each item. The appended ';' flushes the last item, so "1; 5;;9" gives
// {"1","5","","9"} and an empty text gives one empty item.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  for (char c : text + ";") {
    if (c == ';') {
      out.push_back(Trim(item));
      item.clear();
    } else {
      item += c;
    }
  }
  return out;
}

// Whole-number text with thousands separators, such as 12345 giving "12,345".
std::string Count(double n) { return Format(n, "#,##0"); }

// The rows of data (1-based) grouped by the key columns: groups in ascending key order, rows in
// sheet order within each group.
std::vector<std::vector<std::int32_t>> GroupRows(const clsSortColumns& groups, const Block& data) {
  const int keys = groups.nKeys();
  // Data row numbers from 1, where row 1 of the block is sheet row 2.
  std::vector<std::int32_t> order(static_cast<std::size_t>(data.Rows()));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i) + 1;
  const auto compare = [&](std::int32_t a, std::int32_t b) {
    for (int k = 1; k <= keys; ++k) {
      // Keys are compared in order and the first unequal key decides, so later keys only break
      // ties.
      const int c = CompareValues(data(a, groups.ColumnNo(k)), data(b, groups.ColumnNo(k)));
      if (c != 0) return c;
    }
    return 0;
  };
  // stable_sort keeps rows with equal keys in sheet order. A plain sort would shuffle rows within
  // a group.
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) { return compare(a, b) < 0; });
  std::vector<std::vector<std::int32_t>> out;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // After sorting, equal keys are adjacent, so a new group starts only where the key changes.
    // For example, keys A, B, A give {1,3} then {2}. No rows means no groups.
    if (i == 0 || compare(order[i - 1], order[i]) != 0) out.emplace_back();
    out.back().push_back(order[i]);
  }
  return out;
}

}  // namespace

frmStratify::frmStratify() : Form("frmStratify", "Stratify") {
  AddControl(ControlKind::Label, "lblTotals").SetCaption("Column To Stratify");
  AddControl(ControlKind::ComboBox, "lstTotals").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblTotals1").SetCaption("Column To Total");
  AddControl(ControlKind::ComboBox, "lstTotals1").SetStyle(kComboStyleDropDownList);
  // The profile grid has a header row plus the single data row that ProfileColumn rewrites.
  Control& profile = AddControl(ControlKind::Grid, "grdProfile");
  const char* profileHeads[] = {"Column", "Type", "Low", "High", "# Empty", "# Errors", "Text", "DaysDiff", "Date",
                                "Strata # ", "Net Value", "Abs Value", "Min Value", "Max Value", "Avg Value",
                                "Sample Var", "Sample StdDev", "Pop Var", "Pop StdDev", "# Rows", "# 0 Items",
                                "# +ve's", "Total +ve's", "# -ve's", "Total -ve's", "Number"};
  profile.SetCols(static_cast<int>(std::size(profileHeads)));
  profile.SetRows(2);
  for (int c = 0; c < profile.Cols(); ++c) profile.SetTextMatrix(0, c, profileHeads[c]);
  AddControl(ControlKind::Label, "lblAutoIncr").SetCaption("Auto-Fill Increment");
  AddControl(ControlKind::TextBox, "txtAutoIncr");
  AddControl(ControlKind::CommandButton, "cmdAutoFill").SetCaption("Auto-Fill Bands");
  AddControl(ControlKind::CommandButton, "cmdFixedBands").SetCaption("Fixed Interval Bands");
  Control& grid = AddControl(ControlKind::Grid, "Grid");
  grid.SetCols(kGridCols);
  grid.SetRows(kGridRows);
  const char* heads[kGridCols] = {"Strata #", ">=", "<", "Count", "% of Total", "Total", "% of Total",
                                  "Sample Size", "Min Value", "Max Value", "Avg Value", "Sample Var",
                                  "Sample Std Dev", "Pop Var", "Pop Std Dev"};
  for (int c = 0; c < kGridCols; ++c) grid.SetTextMatrix(0, c, heads[c]);
  // Row 1 is always the below-range row; bands start at row 2.
  grid.SetTextMatrix(1, 0, "< exceptions");
  AddControl(ControlKind::Label, "lblBands").SetCaption("Band Limits");
  AddControl(ControlKind::TextBox, "txtBands");
  AddControl(ControlKind::Label, "lblSampleSizes").SetCaption("Sample Sizes");
  AddControl(ControlKind::TextBox, "txtSampleSizes");
  AddControl(ControlKind::Label, "lblSeed").SetCaption("Seed");
  AddControl(ControlKind::TextBox, "txtSeed").SetText("1");
  AddControl(ControlKind::CheckBox, "chkStratOriginal").SetCaption("Add The Stratum # To The Source Sheet");
  AddControl(ControlKind::CheckBox, "chkChart").SetCaption("Chart");
  // What the chart shows and how: the strata's counts or totals, as columns or a line.
  Control& chartValues = AddControl(ControlKind::ComboBox, "cmbChartValues");
  chartValues.SetStyle(kComboStyleDropDownList);
  chartValues.SetItems({Msg(3608, "Count"), Msg(3609, "Total")});
  chartValues.SetListIndex(0);
  chartValues.SetToolTip("Chart Values");
  Control& chartType = AddControl(ControlKind::ComboBox, "cmbChartType");
  chartType.SetStyle(kComboStyleDropDownList);
  chartType.SetItems({Msg(3610, "Column"), Msg(3611, "Line")});
  chartType.SetListIndex(0);
  chartType.SetToolTip("Chart Type");
  AddControl(ControlKind::CheckBox, "chkGroup").SetCaption("Stratify Each Group");
  // Adds group-column pickers for kGroupLevels levels; ReadGroupColumns reads them back later.
  frmSelectGroupColumns::AddGroupControls(*this, kGroupLevels);
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdProfile").SetCaption("Profile");
  AddControl(ControlKind::CommandButton, "cmdSample").SetCaption("Sample");
  AddControl(ControlKind::CommandButton, "cmdSave").SetCaption("Save");
  AddControl(ControlKind::CommandButton, "cmdReset").SetCaption("Reset");
  AddControl(ControlKind::CommandButton, "cmdClear").SetCaption("Clear Results");
  AddControl(ControlKind::CommandButton, "cmdClose").SetCaption("Close");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddAction("cmdProfile_Click", [this] { cmdProfile_Click(); });
  AddAction("cmdAutoFill_Click", [this] { cmdAutoFill_Click(); });
  AddAction("cmdFixedBands_Click", [this] { cmdFixedBands_Click(); });
  AddAction("cmdSample_Click", [this] { cmdSample_Click(); });
  AddAction("cmdSave_Click", [this] { cmdSave_Click(); });
  AddAction("cmdReset_Click", [this] { cmdReset_Click(); });
  AddAction("cmdClear_Click", [this] { cmdClear_Click(); });
  AddAction("cmdClose_Click", [this] { cmdClose_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  // A new column to stratify clears the result and shows the column's profile.
  Get("lstTotals").onClick = [this](Control&) {
    ClearResults();
    ProfileColumn();
  };
  // New band limits or another total column make the figures shown stale.
  Get("txtBands").onChange = [this](Control&) { ClearResults(); };
  Get("lstTotals1").onClick = [this](Control&) { ClearResults(); };
}

frmStratify::~frmStratify() = default;

bool frmStratify::Initialize() {
  try {
    // The schema is rebuilt on each open, and a failed Init keeps the dialog closed.
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;
    Control& column = Get("lstTotals");
    Control& total = Get("lstTotals1");
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      const int type = schema_->iColTypes(c);
      // Only number and date columns can be stratified. Only numbers can be totalled, so dates go
      // only to lstTotals.
      if (type != kColNumber && type != kColDate) continue;
      // A database's dates are its own type in each dialect: in place only numbers are banded.
      if (type == kColDate && CurrentInPlaceSource()) continue;
      column.AddItem(schema_->ColumnName(c));
      // Item data holds the column number, which Chosen checks against the schema.
      column.SetItemData(column.ListCount() - 1, c);
      if (type == kColNumber) {
        total.AddItem(schema_->ColumnName(c));
        total.SetItemData(total.ListCount() - 1, c);
      }
    }
    // With no eligible column the dialog refuses to open.
    if (column.ListCount() == 0) {
      ShowMessage(Msg(2367, "There are no numeric columns in the current worksheet."));
      return false;
    }
    Get("txtAutoIncr").SetText(modPerUser::GetUserSetting(kSection, "AutoIncrement", "100"));
    frmSelectGroupColumns::FillGroupControls(*this, *schema_, std::string(), kGroupLevels);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

// Returns 0 when nothing is picked and the column number when the schema still gives that column
// the listed name. Otherwise it returns -1, for example when there is no schema or the sheet's
// columns have moved.
std::int32_t frmStratify::Chosen(const char* list) const {
  const Control& c = Get(list);
  if (c.ListIndex() < 0) return 0;
  const auto col = static_cast<std::int32_t>(c.ItemData(c.ListIndex()));
  return schema_ && schema_->ColumnName(col) == c.List(c.ListIndex()) ? col : -1;
}

std::optional<ColumnRange> frmStratify::Range() const {
  const std::int32_t col = Chosen("lstTotals");
  // No valid column, or only a header row (LastRow below 2), gives no range.
  if (col <= 0 || schema_->LastRow() < 2) return std::nullopt;
  ColumnRange range;
  range.isDate = schema_->iColTypes(col) == kColDate;
  range.isNumber = schema_->iColTypes(col) == kColNumber;
  if (InPlaceSource* source = CurrentInPlaceSource()) {
    std::optional<double> low, high;
    if (!source->NumberRange(col, low, high)) {
      Log({"frmStratify: ", source->LastError()});
      return std::nullopt;
    }
    // The source may report no minimum or maximum, as when the column has no numbers; each missing
    // bound becomes 0.
    range.low = low.value_or(0.0);
    range.high = high.value_or(0.0);
    return range;
  }
  const Block values = schema_->ColumnValues(col, 2, schema_->LastRow());
  bool any = false;
  for (std::int32_t r = 1; r <= values.Rows(); ++r) {
    const Variant& v = values(r, 1);
    // Text, blanks and non-finite numbers are skipped. If no value qualifies, low and high keep
    // their initial values.
    if (!v.IsNumber()) continue;
    const double x = v.Number();
    if (!std::isfinite(x)) continue;
    // The first qualifying value seeds both bounds; later values only widen them.
    range.low = any ? std::min(range.low, x) : x;
    range.high = any ? std::max(range.high, x) : x;
    any = true;
  }
  return range;
}

void frmStratify::ProfileColumn() {
  Control& grid = Get("grdProfile");
  // The data row is blanked first, so no selection or a stale one leaves an empty profile.
  for (int c = 0; c < grid.Cols(); ++c) grid.SetTextMatrix(1, c, std::string());
  const std::int32_t col = Chosen("lstTotals");
  if (col <= 0) return;
  clsStats stats;
  const bool date = schema_->iColTypes(col) == kColDate;
  // Statistics come from the database when in place, or from the sheet with date or number
  // handling.
  if (InPlaceSource* source = CurrentInPlaceSource()) {
    if (!source->ColumnStats(col, stats)) Log({"frmStratify: ", source->LastError()});
  } else if (date) {
    stats.DateColumnStats(col, *schema_);
  } else {
    stats.ColumnStats(col, *schema_);
  }
  const std::optional<ColumnRange> range = Range();
  const auto set = [&](int c, std::string text) { grid.SetTextMatrix(1, c, std::move(text)); };
  set(0, schema_->ColumnName(col));
  set(1, date ? "Date" : "Number");
  if (range) {
    set(2, date ? Format(Variant::Date(range->low), "MM/DD/YYYY") : Format(range->low, "#,##0.00"));
    set(3, date ? Format(Variant::Date(range->high), "MM/DD/YYYY") : Format(range->high, "#,##0.00"));
    set(7, date ? Count(range->high - range->low) : std::string());
  }
  set(4, Count(stats.BlankItems));
  set(5, Count(stats.Errors));
  set(8, date ? "Yes" : "No");
  set(10, Format(stats.NetValue, "#,##0.00"));
  set(11, Format(stats.AbsoluteValue, "#,##0.00"));
  set(12, FormatStatistic(stats.MinimumValue, "#,##0.00"));
  set(13, FormatStatistic(stats.MaximumValue, "#,##0.00"));
  set(14, Format(stats.MeanValue, "#,##0.00"));
  set(15, Format(stats.SampleVariance, "#,##0.00"));
  set(16, Format(stats.SampleStdDev, "#,##0.00"));
  set(17, Format(stats.PopVariance, "#,##0.00"));
  set(18, Format(stats.PopStdDev, "#,##0.00"));
  set(19, Count(stats.TotalItems));
  set(20, Count(stats.ZeroValueItems));
  set(21, Count(stats.PositiveItems));
  set(22, Format(stats.TotalPositive, "#,##0.00"));
  set(23, Count(stats.NegativeItems));
  set(24, Format(stats.TotalNegative, "#,##0.00"));
  set(25, date ? "No" : "Yes");
}

// Empty gives blank text, dates show as MM/DD/YYYY and anything else as a general number.
std::string frmStratify::LimitText(const Variant& v) const {
  if (v.IsEmpty()) return std::string();
  if (v.IsDate()) return Format(v, "MM/DD/YYYY");
  return GeneralNumberText(v.Number());
}

// Rewrites the band grid. Band i goes to row i + 2 and "> exceptions" to the row just after the
// last band. Empty limits leave "> exceptions" at row 2.
void frmStratify::SetBands(const BandLimits& limits) {
  Control& grid = Get("Grid");
  for (int r = 1; r < kGridRows; ++r) {
    for (int c = 0; c < kGridCols; ++c) grid.SetTextMatrix(r, c, std::string());
  }
  grid.SetTextMatrix(1, 0, "< exceptions");
  // For a date column the limits are shown as dates.
  const bool date = Range() && Range()->isDate;
  const auto n = static_cast<int>(limits.lowers.size());
  for (int i = 0; i < n; ++i) {
    grid.SetTextMatrix(i + 2, 0, std::to_string(i + 1));
    const auto text = [&](double x) { return date ? LimitText(Variant::Date(x)) : GeneralNumberText(x); };
    grid.SetTextMatrix(i + 2, 1, text(limits.lowers[static_cast<std::size_t>(i)]));
    grid.SetTextMatrix(i + 2, 2, text(limits.uppers[static_cast<std::size_t>(i)]));
  }
  grid.SetTextMatrix(n + 2, 0, "> exceptions");
  // New bands make any computed result stale.
  stratify_.reset();
}

int frmStratify::BandRows() const {
  const Control& grid = Get("Grid");
  int n = 0;
  // Counts band rows from row 2. The bound keeps the count at kGridRows - 4, the band maximum,
  // even if no end marker is found.
  for (int r = 2; r < kGridRows - 2; ++r) {
    const std::string& label = grid.TextMatrix(r, 0);
    if (label == "> exceptions" || label == Msg(1803, "Totals")) break;
    // A row with both limits blank also ends the bands, so hand-typed bands need no end label.
    if (Trim(grid.TextMatrix(r, 1)).empty() && Trim(grid.TextMatrix(r, 2)).empty()) break;
    ++n;
  }
  return n;
}

// Appends the validated band limits to lowers and uppers, which callers pass empty. A non-empty
// txtBands is first laid into the grid, then the grid is checked.
bool frmStratify::ReadBands(std::vector<Variant>& lowers, std::vector<Variant>& uppers) {
  const std::string typed = Trim(Get("txtBands").Text());
  const std::optional<ColumnRange> range = Range();
  const bool date = range && range->isDate;
  const auto parse = [&](const std::string& text) -> std::optional<Variant> {
    // A number is taken first; on a date column it becomes a date serial. Only then is date text
    // tried.
    if (std::optional<double> d = ParseNumber(text); d && std::isfinite(*d)) return date ? Variant::Date(*d) : Variant(*d);
    if (date) {
      if (std::optional<double> serial = ToDateSerial(Variant(text))) return Variant::Date(*serial);
    }
    return std::nullopt;
  };
  if (!typed.empty()) {
    const std::vector<std::string> items = SplitList(typed);
    BandLimits limits;
    // Consecutive items pair up, so "0;100;200" gives [0,100) and [100,200). A single item gives
    // no bands, and SetBands then empties the grid, which leads to "no bands".
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      const std::optional<Variant> a = parse(items[i]), b = parse(items[i + 1]);
      if (!a || !b) {
        ShowMessage(Msg(3501, "A band limit is not a number or a date: ") + (!a ? items[i] : items[i + 1]));
        return false;
      }
      limits.lowers.push_back(a->Number());
      limits.uppers.push_back(b->Number());
    }
    // Counts above the band maximum are refused before the grid is touched.
    if (static_cast<int>(limits.lowers.size()) > clsStratify::kMaxBands) {
      ShowMessage(Msg(2394, "You must enter a number between 2 and 64"));
      return false;
    }
    SetBands(limits);
  }
  const int n = BandRows();
  if (n == 0) {
    ShowMessage(Msg(2409, "You have not entered any bands"));
    return false;
  }
  const Control& grid = Get("Grid");
  for (int i = 1; i <= n; ++i) {
    const std::optional<Variant> lower = parse(Trim(grid.TextMatrix(i + 1, 1)));
    const std::optional<Variant> upper = parse(Trim(grid.TextMatrix(i + 1, 2)));
    if (!lower || !upper) {
      ShowMessage(Msg(3501, "A band limit is not a number or a date: ") +
                  (!lower ? grid.TextMatrix(i + 1, 1) : grid.TextMatrix(i + 1, 2)));
      return false;
    }
    // Each band must be non-empty. Equal limits such as 5 to 5 are refused.
    if (lower->Number() >= upper->Number()) {
      ShowMessage(Msg(2406, "For strata #") + std::to_string(i) +
                  Msg(2407, ", the lower limit must be less than the upper limit"));
      return false;
    }
    // Bands must be contiguous: each lower limit must equal the previous upper limit, which
    // uppers.back() holds at that point.
    if (i > 1 && lower->Number() != uppers.back().Number()) {
      ShowMessage(Msg(2406, "For strata #") + std::to_string(i) +
                  Msg(2408, ", the lower limit must be = to the upper limit of the previous strata"));
      return false;
    }
    lowers.push_back(*lower);
    uppers.push_back(*upper);
  }
  return true;
}

void frmStratify::cmdAutoFill_Click() {
  try {
    const std::optional<std::string> answer = CurrentUi().InputBox(
        Msg(2392, "How Many Bands (Strata) Do You Want?"), Msg(2393, "Auto-Fill Bands"));
    if (!answer) return;
    const std::optional<double> n = ParseNumber(Trim(*answer));
    // The count must be a whole number from 2 to the band maximum; 2.5 and 1 are refused.
    if (!n || *n != std::floor(*n) || *n < 2 || *n > clsStratify::kMaxBands) {
      ShowMessage(Msg(2394, "You must enter a number between 2 and 64"));
      return;
    }
    const std::optional<ColumnRange> range = Range();
    if (!range) {
      ShowMessage(Msg(2402, "You have not selected a column to stratify"));
      return;
    }
    // An increment that does not parse is not saved, and 100 is used.
    const std::optional<double> increment = ParseNumber(Trim(Get("txtAutoIncr").Text()));
    modPerUser::SaveUserSetting(kSection, "AutoFillBands", GeneralNumberText(*n));
    if (increment) modPerUser::SaveUserSetting(kSection, "AutoIncrement", GeneralNumberText(*increment));
    SetBands(AutoFillBands(*range, static_cast<int>(*n), increment.value_or(100)));
    // Clears the typed list; otherwise ReadBands would lay it over the new grid.
    Get("txtBands").SetText(std::string());
  } catch (const std::exception& e) {
    ShowMessage(Msg(3502, "The bands could not be laid: ") + e.what());
  }
}

void frmStratify::cmdFixedBands_Click() {
  try {
    const std::optional<std::string> answer =
        CurrentUi().InputBox(Msg(2396, "Enter Desired Band Interval"), Msg(2393, "Auto-Fill Bands"));
    if (!answer) return;
    const std::optional<double> width = ParseNumber(Trim(*answer));
    // The !(w > 1) form also rejects NaN, and non-finite widths are refused before the range is
    // read.
    if (!width || !std::isfinite(*width) || !(*width > 1)) {
      ShowMessage(Msg(2397, "You must enter > 1"));
      return;
    }
    const std::optional<ColumnRange> range = Range();
    if (!range) {
      ShowMessage(Msg(2402, "You have not selected a column to stratify"));
      return;
    }
    modPerUser::SaveUserSetting(kSection, "AutoFillBandWidth", GeneralNumberText(*width));
    const BandLimits limits = FixedIntervalBands(*range, *width, clsStratify::kMaxBands);
    // More bands than the maximum are cut to the maximum, with a warning.
    if (limits.truncated) {
      const std::string most = std::to_string(clsStratify::kMaxBands);
      ShowMessage(Msg(2398, "Warning: The band interval specified resulted in more than ") + most +
                  Msg(2399, " bands. Only the first ") + most + Msg(2400, " will be used."));
    }
    SetBands(limits);
    // Clears the typed list for the same reason as auto-fill.
    Get("txtBands").SetText(std::string());
  } catch (const std::exception& e) {
    ShowMessage(Msg(3502, "The bands could not be laid: ") + e.what());
  }
}

bool frmStratify::Profile() {
  // Dropped first, so any failure below leaves no stale result and Close does not warn.
  stratify_.reset();
  saved_ = false;
  // Re-reads the sheet so rows or columns changed since the dialog opened are picked up.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const std::int32_t column = Chosen("lstTotals");
  if (column == 0) {
    ShowMessage(Msg(2402, "You have not selected a column to stratify"));
    return false;
  }
  const std::int32_t total = Chosen("lstTotals1");
  if (total == 0) {
    ShowMessage(Msg(2403, "You have not selected a column to total"));
    return false;
  }
  // Negative means the chosen column's name no longer matches the schema, which Chosen reports as
  // -1.
  if (column < 0 || total < 0) {
    ShowMessage(Msg(1672, "The column is no longer a numeric column of the worksheet: ") +
                Get(column < 0 ? "lstTotals" : "lstTotals1").Text());
    return false;
  }
  std::vector<Variant> lowers, uppers;
  if (!ReadBands(lowers, uppers)) return false;
  StatusGuard status;
  Ui& ui = CurrentUi();
  ui.StatusShow(Msg(2404, "Resetting..."));
  auto engine = std::make_unique<clsStratify>();
  engine->Init(static_cast<int>(lowers.size()), lowers, uppers, column, false, total, *schema_);
  if (InPlaceSource* source = CurrentInPlaceSource()) {
    // The server forms the strata; the bands are contiguous, so the first lower limit and the
    // upper limits place every value.
    std::vector<double> limits;
    for (const Variant& u : uppers) limits.push_back(u.Number());
    std::vector<InPlaceStratum> strata;
    ui.StatusShow(Msg(3500, "Stratifying"));
    if (!source->StratumFigures(column, total, lowers.front().Number(), limits, strata)) {
      ShowMessage(source->Cancelled() ? Msg(3503, "Cancelled: nothing was stratified.")
                                      : Msg(8123, "The strata could not be formed by the database: ") + source->LastError());
      return false;
    }
    engine->FillFromStrata(strata);
  } else if (!engine->Stratify(true)) {
    ShowMessage(Msg(3503, "Cancelled: nothing was stratified."));
    return false;
  }
  ui.StatusShow(Msg(2405, "Formatting Output..."));
  // The result rows of the grid: below, the bands, above, totals.
  Control& grid = Get("Grid");
  const int n = engine->BandCount();
  const std::vector<std::string> sizes = SplitList(Get("txtSampleSizes").Text());
  // Result slots: 0 is below, 1..n are the bands, n+1 is above and n+2 is the totals. Slot s goes
  // to grid row s + 1.
  for (int s = 0; s <= n + 2; ++s) {
    const int r = s + 1;
    const clsStratifyBand& b = engine->Bands(s);
    const Block& t = engine->Output();
    std::string keep = grid.TextMatrix(r, kSampleSizeCol);
    // A non-empty typed list replaces the grid's sample sizes, with blanks past its end. Otherwise
    // the sizes already in the grid are kept.
    if (!Trim(Get("txtSampleSizes").Text()).empty() && s <= n + 1) {
      keep = static_cast<std::size_t>(s) < sizes.size() ? sizes[static_cast<std::size_t>(s)] : std::string();
    }
    grid.SetTextMatrix(r, 0, s == 0 ? "< exceptions" : s == n + 1 ? "> exceptions" : s == n + 2 ? Msg(1803, "Totals") : std::to_string(s));
    // Output rows are shifted by two, with the totals two rows after the above-range row. For n =
    // 3: below is row 2, bands rows 3 to 5, above row 6 and totals row 7.
    const std::int32_t row = s <= n + 1 ? s + 2 : n + 4;
    grid.SetTextMatrix(r, 1, s >= 1 && s <= n ? LimitText(b.Lower) : std::string());
    grid.SetTextMatrix(r, 2, s >= 1 && s <= n ? LimitText(b.Upper) : std::string());
    grid.SetTextMatrix(r, 3, Count(b.Count));
    // The output holds fractions, shown here as percentages, so 0.25 shows as "25.00".
    grid.SetTextMatrix(r, 4, Format(t(row, 4).Number() * 100, "0.00"));
    grid.SetTextMatrix(r, 5, Format(b.Total, "#,##0.00"));
    grid.SetTextMatrix(r, 6, Format(t(row, 6).Number() * 100, "0.00"));
    grid.SetTextMatrix(r, kSampleSizeCol, s <= n + 1 ? keep : std::string());
    grid.SetTextMatrix(r, 8, FormatStatistic(b.Stats.MinimumValue, "#,##0.00"));
    grid.SetTextMatrix(r, 9, FormatStatistic(b.Stats.MaximumValue, "#,##0.00"));
    grid.SetTextMatrix(r, 10, Format(b.Stats.MeanValue, "#,##0.00"));
    grid.SetTextMatrix(r, 11, Format(b.Stats.SampleVariance, "#,##0.00"));
    grid.SetTextMatrix(r, 12, Format(b.Stats.SampleStdDev, "#,##0.00"));
    grid.SetTextMatrix(r, 13, Format(b.Stats.PopVariance, "#,##0.00"));
    grid.SetTextMatrix(r, 14, Format(b.Stats.PopStdDev, "#,##0.00"));
  }
  // The total column's name replaces the header; ClearResults restores "Total".
  grid.SetTextMatrix(0, 5, schema_->ColumnName(total));
  // Clears rows left over from an earlier run with more bands.
  for (int r = n + 4; r < kGridRows; ++r) {
    for (int c = 0; c < kGridCols; ++c) grid.SetTextMatrix(r, c, std::string());
  }
  // Columns a recorded step will need; the total column is added only when it differs.
  needed_.clear();
  AddRequiredColumn(needed_, column, *schema_);
  if (total != column) AddRequiredColumn(needed_, total, *schema_);
  // The engine is kept only after a full success.
  stratify_ = std::move(engine);
  return true;
}

void frmStratify::cmdProfile_Click() {
  try {
    Profile();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    ShowMessage(Msg(3504, "The column could not be stratified: ") + e.what());
  }
}

bool frmStratify::SampleRows() {
  if (CurrentInPlaceSource()) {
    ShowMessage(Msg(8124, "On a database table in place, Stratify counts and totals the strata: a stratified sample "
                          "draws rows of a worksheet (import the table, or a SELECT of it, to sample it)."));
    return false;
  }
  // A replayed step presses Sample on a fresh dialog: the bands it was given are stratified first.
  if (!stratify_) {
    if (Chosen("lstTotals") == 0) {
      ShowMessage(Msg(3505, "You have not performed a stratification yet"));
      return false;
    }
    if (!Profile()) return false;
  }
  clsStratify& engine = *stratify_;
  const int n = engine.BandCount();
  Control& grid = Get("Grid");
  if (const std::string typed = Trim(Get("txtSampleSizes").Text()); !typed.empty()) {
    const std::vector<std::string> sizes = SplitList(typed);
    for (int s = 0; s <= n + 1; ++s) {
      grid.SetTextMatrix(s + 1, kSampleSizeCol, static_cast<std::size_t>(s) < sizes.size() ? sizes[static_cast<std::size_t>(s)] : std::string());
    }
  }
  bool any = false;
  for (int s = 0; s <= n + 1; ++s) {
    const std::string text = Trim(grid.TextMatrix(s + 1, kSampleSizeCol));
    // A blank size counts as 0. A size must be a whole number no larger than the band's count.
    std::optional<double> size = text.empty() ? std::optional<double>(0.0) : ParseNumber(text);
    if (!size || *size < 0 || *size != std::floor(*size)) {
      ShowMessage(Msg(3506, "A sample size must be a whole number of 0 or more: ") + text);
      return false;
    }
    clsStratifyBand& band = engine.Bands(s);
    if (*size > band.Count) {
      ShowMessage(Msg(3507, "For strata # ") + std::to_string(s) +
                  Msg(3508, ", the sample size may not exceed the population count."));
      return false;
    }
    band.SampleSize = static_cast<std::int32_t>(*size);
    any = any || band.SampleSize > 0;
  }
  // At least one band must have a positive size.
  if (!any) {
    ShowMessage(Msg(3509, "You have not specified any sample sizes"));
    return false;
  }
  const std::optional<double> seed = ParseNumber(Trim(Get("txtSeed").Text()));
  if (!seed || *seed <= 0) {
    ShowMessage(Msg(3160, "The seed must be positive."));
    return false;
  }
  if (*seed != std::floor(*seed) || *seed >= kMaxSeed) {
    ShowMessage(Msg(3161, "The seed must be a positive whole number."));
    return false;
  }
  // With grouping each group gets its own sample of every band.
  clsSortColumns groups;
  if (Get("chkGroup").Checked()) {
    // Returns a message when the group choice is invalid; nothing is written then.
    if (const std::optional<std::string> problem =
            frmSelectGroupColumns::ReadGroupColumns(*this, *schema_, groups, kGroupLevels)) {
      ShowMessage(*problem);
      return false;
    }
  }
  StatusGuard status;
  Ui& ui = CurrentUi();
  bool cancelled = false;
  std::vector<clsStratify::Selected> rows;
  if (groups.nKeys() > 0) {
    std::vector<std::vector<std::int32_t>> members;
    if (schema_->LastRow() >= 2) {
      const Block data = schema_->Values(2, 1, schema_->LastRow(), schema_->nDataCols());
      members = GroupRows(groups, data);
      for (auto& group : members) {
        // GroupRows numbers data rows from 1.
        for (std::int32_t& r : group) --r;  // data rows from 0, as the engine counts them
      }
    }
    // A cancel stops between groups; the groups drawn so far are still written below.
    rows = engine.SampleGroups(static_cast<std::uint64_t>(*seed), members, true, cancelled);
  } else {
    rows = engine.Sample(static_cast<std::uint64_t>(*seed), true);
  }
  ui.StatusShow(Msg(3510, "Selecting Sample"));
  ResultTarget target;
  if (!target.Open(*schema_, Msg(3511, "Stratified Sample"), false)) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  ui.StatusShow(Msg(3512, "Copying Selected Rows"));
  const std::int32_t cols = schema_->nDataCols();
  const Block source = schema_->Values(1, 1, schema_->LastRow(), cols);
  const auto count = static_cast<std::int32_t>(rows.size());
  // Header row plus one row per drawn row, with an extra last column holding the stratum number.
  Block out(count + 1, cols + 1);
  for (std::int32_t c = 1; c <= cols; ++c) out(1, c) = source(1, c);
  out(1, cols + 1) = Variant(Msg(2459, "Strata"));
  for (std::int32_t i = 1; i <= count; ++i) {
    const clsStratify::Selected& x = rows[static_cast<std::size_t>(i - 1)];
    for (std::int32_t c = 1; c <= cols; ++c) out(i + 1, c) = source(x.row, c);
    out(i + 1, cols + 1) = Variant(static_cast<double>(x.stratum));
  }
  const host::WorksheetPtr& sheet = target.WorkSheet();
  sheet->SetValues(host::Area{1, 1, count + 1, cols + 1}, out);
  for (std::int32_t c = 1; c <= cols; ++c) {
    const std::string format = schema_->sNumberFormat(c);
    // Source number formats are copied only when there are rows to format.
    if (!format.empty() && count > 0) {
      sheet->SetStyle(host::Area{2, c, count + 1, c}, host::StyleProperty::NumberFormat, Variant(format));
    }
  }
  target.Finish();
  std::vector<std::string> lines = {Msg(1789, "From ") + schema_->WorkbookName() + "!" + schema_->SheetName(),
                                    Msg(3513, "Column ") + schema_->ColumnName(engine.Column()),
                                    Msg(3514, "Bands ") + std::to_string(n)};
  for (int s = 0; s <= n + 1; ++s) {
    const clsStratifyBand& b = engine.Bands(s);
    // The description lists only the bands that gave rows.
    if (b.SampleSize == 0) continue;
    lines.push_back(Msg(3515, "Items from band ") + std::to_string(s) + " = " + std::to_string(b.SampleSize) + " (" +
                    LimitText(b.Lower) + " - " + LimitText(b.Upper) + ")");
  }
  if (groups.nKeys() > 0) {
    lines.push_back(Msg(3530, "GroupColumns ") + std::to_string(groups.nKeys()));
    for (int k = 1; k <= groups.nKeys(); ++k) {
      lines.push_back(Msg(2426, "GroupColumn") + " " + schema_->ColumnName(groups.ColumnNo(k)));
    }
    lines.push_back(Msg(3601, "Sample sizes are per group; a group with fewer rows in a band gives all of them"));
  }
  lines.push_back(Msg(1796, "# Rows: ") + std::to_string(count));
  target.Describe(DescriptionText(Msg(3516, "Stratified Sample"), lines));
  if (cancelled) ShowMessage(Msg(3600, "Cancelled: the sample holds the groups drawn before the cancel."));
  return true;
}

void frmStratify::cmdSample_Click() {
  try {
    SampleRows();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    ShowMessage(Msg(3517, "The sample could not be drawn: ") + e.what());
  }
}

bool frmStratify::Save() {
  // With no engine result yet, the current bands are stratified first.
  if (!stratify_) {
    if (Chosen("lstTotals") == 0) {
      ShowMessage(Msg(3518, "You have not completed the stratification."));
      return false;
    }
    if (!Profile()) return false;
  }
  clsStratify& engine = *stratify_;
  InPlaceSource* source = CurrentInPlaceSource();
  // These two options cannot be used on a database table in place.
  if (source && (Get("chkStratOriginal").Checked() || Get("chkGroup").Checked())) {
    ShowMessage(Msg(8125, "On a database table in place, Stratify writes the strata of the whole table: clear the "
                          "options that write each row's stratum on the table and that stratify each group."));
    return false;
  }
  const std::string from = source ? source->SourceLine() : Msg(1789, "From ") + schema_->WorkbookName() + "!" + schema_->SheetName();
  if (Get("chkStratOriginal").Checked()) {
    // The stratum of each row into a new column of the source sheet.
    const std::int32_t col = schema_->CreateColumn(Msg(3519, "Stratum"));
    // A column number of 0 or less means the column could not be created.
    if (col <= 0) {
      ShowMessage(Msg(3520, "The stratum column could not be added to the source sheet."));
      return false;
    }
    const std::int32_t last = schema_->LastRow();
    if (last >= 2) {
      Block numbers(last - 1, 1);
      const std::vector<int>& strata = engine.Strata();
      // Stratum r - 1 belongs to sheet row r + 1. The loop stops at whichever runs out first, the
      // rows or the strata.
      for (std::int32_t r = 1; r <= last - 1 && static_cast<std::size_t>(r - 1) < strata.size(); ++r) {
        numbers(r, 1) = Variant(static_cast<double>(strata[static_cast<std::size_t>(r - 1)]));
      }
      schema_->SetColumnValues(col, numbers, 2, last);
    }
  }
  const int n = engine.BandCount();
  const bool chart = Get("chkChart").Checked();
  // The chart shows the bands plus both exception slots. 14 bands give 16 slots, which is allowed;
  // 15 bands give 17, so the chart is skipped but the save continues.
  if (chart && n + 2 > 16) {
    ShowMessage(Msg(3521, "Charts are only available where the number of stratum is 16 or less."));
  }
  StatusGuard status;
  ResultTarget target;
  if (!target.Open(*schema_, Msg(3522, "Stratified"), false)) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  const Block& table = engine.Output();
  const host::WorksheetPtr& sheet = target.WorkSheet();
  clsSortColumns groups;
  if (Get("chkGroup").Checked()) {
    if (const std::optional<std::string> problem =
            frmSelectGroupColumns::ReadGroupColumns(*this, *schema_, groups, kGroupLevels)) {
      target.Discard();
      ShowMessage(*problem);
      return false;
    }
  }
  // Grouped output replaces the single table and draws no chart. On failure the new sheet is
  // discarded.
  if (groups.nKeys() > 0) {
    if (!SaveGroups(groups, *sheet)) {
      target.Discard();
      return false;
    }
    target.Finish();
    std::vector<std::string> lines = {from,
                                      Msg(3513, "Column ") + schema_->ColumnName(engine.Column()),
                                      Msg(3524, "Total ") + schema_->ColumnName(engine.TotalColumn()),
                                      Msg(3514, "Bands ") + std::to_string(n),
                                      Msg(3530, "GroupColumns ") + std::to_string(groups.nKeys())};
    for (int k = 1; k <= groups.nKeys(); ++k) {
      lines.push_back(Msg(2426, "GroupColumn") + " " + schema_->ColumnName(groups.ColumnNo(k)));
    }
    lines.push_back(Msg(3525, "CountColumn ") + Msg(2701, "StratumCount"));
    // The used area's last row less the header row.
    lines.push_back(Msg(1796, "# Rows: ") + std::to_string(sheet->UsedArea().row2 - 1));
    target.Describe(DescriptionText(Msg(3523, "Stratification"), lines));
    saved_ = true;
    return true;
  }
  // Columns 3 to 6 are the count, its share, the total and its share.
  sheet->SetValues(host::Area{1, 1, table.Rows(), table.Cols()}, table);
  sheet->SetStyle(host::Area{2, 3, table.Rows(), 3}, host::StyleProperty::NumberFormat, Variant("#,##0"));
  sheet->SetStyle(host::Area{2, 4, table.Rows(), 4}, host::StyleProperty::NumberFormat, Variant("0.00%"));
  sheet->SetStyle(host::Area{2, 5, table.Rows(), 5}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
  sheet->SetStyle(host::Area{2, 6, table.Rows(), 6}, host::StyleProperty::NumberFormat, Variant("0.00%"));
  if (schema_->iColTypes(engine.Column()) == kColDate) {
    // Limit columns 1 and 2 get date formatting, excluding the last row (the totals).
    sheet->SetStyle(host::Area{2, 1, table.Rows() - 1, 2}, host::StyleProperty::NumberFormat, Variant("MM/DD/YYYY"));
  }
  target.Finish();
  const std::string columnName = schema_->ColumnName(engine.Column());
  target.Describe(DescriptionText(
      Msg(3523, "Stratification"),
      {from, Msg(3513, "Column ") + columnName,
       Msg(3524, "Total ") + schema_->ColumnName(engine.TotalColumn()), Msg(3514, "Bands ") + std::to_string(n),
       Msg(3525, "CountColumn ") + Msg(2701, "StratumCount"),
       Msg(1796, "# Rows: ") + std::to_string(table.Rows() - 1)}));
  if (chart && n + 2 <= 16) {
    host::ChartSpec spec;
    // List index 1 gives a line chart; anything else gives clustered columns.
    spec.type = Get("cmbChartType").ListIndex() == 1 ? host::ChartType::LineMarkers : host::ChartType::ColumnClustered;
    spec.title = Msg(3526, "Stratification Of ") + columnName;
    spec.categoryTitle = Msg(3527, "Stratum");
    const bool totals = Get("cmbChartValues").ListIndex() == 1;
    // Charting totals uses the total column's header from the output as the series name.
    const std::string values = totals ? table(1, 5).Text() : Msg(2701, "StratumCount");
    const std::int32_t valueCol = totals ? 5 : 3;
    spec.valueTitle = values;
    const std::int32_t last = table.Rows() - 1;  // the strata, without the totals
    spec.series.push_back({values, std::string(), host::Area{2, 2, last, 2}, host::Area{2, valueCol, last, valueCol}});
    spec.legend = false;
    spec.placement = host::Area{1, 8, 15, 15};
    target.OutputSheet()->AddChart(spec);
  }
  saved_ = true;
  return true;
}

// Writes one block per group. Each group is stratified with bands 1..n of the whole-sheet engine,
// so every group has the same bands.
bool frmStratify::SaveGroups(const clsSortColumns& groups, host::Worksheet& sheet) {
  // The rows in the order of their group values; each group stratified with the same bands.
  const std::int32_t last = schema_->LastRow();
  const clsStratify& whole = *stratify_;
  const int n = whole.BandCount();
  const int keys = groups.nKeys();
  // With no data rows nothing is written, but the save still succeeds.
  if (last < 2) return true;
  const Block data = schema_->Values(2, 1, last, schema_->nDataCols());
  const std::vector<std::vector<std::int32_t>> blocks = GroupRows(groups, data);
  std::vector<Variant> lowers, uppers;
  for (int i = 1; i <= n; ++i) {
    lowers.push_back(whole.Bands(i).Lower);
    uppers.push_back(whole.Bands(i).Upper);
  }
  Ui& ui = CurrentUi();
  std::int32_t row = 1;
  int group = 0;
  for (const std::vector<std::int32_t>& members : blocks) {
    ++group;
    // A cancel is checked between groups and keeps the groups already written; the save still
    // counts as done.
    if (ui.StatusCancelRequested()) {
      ShowMessage(Msg(3531, "Cancelled: the sheet holds the groups stratified before the cancel."));
      break;
    }
    ui.StatusShow(Msg(3532, "Stratifying Group #") + std::to_string(group));
    const auto count = static_cast<std::int32_t>(members.size());
    Block values(count, 1), totals(count, 1);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t r = members[static_cast<std::size_t>(i)];
      values(i + 1, 1) = data(r, whole.Column());
      totals(i + 1, 1) = data(r, whole.TotalColumn());
    }
    clsStratify part;
    part.Init(n, lowers, uppers, whole.Column(), false, whole.TotalColumn(), *schema_);
    part.StratifyKey(values, totals, false);
    std::string caption;
    for (int k = 1; k <= keys; ++k) {
      if (k > 1) caption += ", ";
      // All members share the key values, so the first member supplies the caption.
      caption += schema_->ColumnName(groups.ColumnNo(k)) + " = " + DisplayText(data(members.front(), groups.ColumnNo(k)));
    }
    const Block& table = part.Output();
    sheet.SetValue(host::Area::Cell(row, 1), Variant(caption));
    sheet.SetStyle(host::Area::Cell(row, 1), host::StyleProperty::FontBold, Variant(true));
    const std::int32_t top = row + 1;
    sheet.SetValues(host::Area{top, 1, top + table.Rows() - 1, table.Cols()}, table);
    sheet.SetStyle(host::Area{top, 1, top, table.Cols()}, host::StyleProperty::FontBold, Variant(true));
    sheet.SetStyle(host::Area{top + 1, 3, top + table.Rows() - 1, 3}, host::StyleProperty::NumberFormat, Variant("#,##0"));
    sheet.SetStyle(host::Area{top + 1, 4, top + table.Rows() - 1, 4}, host::StyleProperty::NumberFormat, Variant("0.00%"));
    sheet.SetStyle(host::Area{top + 1, 5, top + table.Rows() - 1, 5}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
    sheet.SetStyle(host::Area{top + 1, 6, top + table.Rows() - 1, 6}, host::StyleProperty::NumberFormat, Variant("0.00%"));
    // The next group starts after one blank row. For example, a 7-row table under a caption in row
    // 1 fills rows 2 to 8, and the next caption goes in row 10.
    row = top + table.Rows() + 1;
  }
  return true;
}

void frmStratify::cmdSave_Click() {
  try {
    Save();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    ShowMessage(Msg(3528, "The strata could not be saved: ") + e.what());
  }
}

void frmStratify::cmdReset_Click() {
  // Drops the result and empties every band row.
  stratify_.reset();
  saved_ = false;
  SetBands(BandLimits{});
}

void frmStratify::ClearResults() {
  stratify_.reset();
  saved_ = false;
  Control& grid = Get("Grid");
  // Band rows are counted before clearing. The loop keeps the limits and sample sizes of rows
  // 1..n+2 and wipes all result columns.
  const int n = BandRows();
  for (int r = 1; r < kGridRows; ++r) {
    for (int c = 3; c < kGridCols; ++c) {
      if (c != kSampleSizeCol) grid.SetTextMatrix(r, c, std::string());
    }
    // The totals line belongs to the results; the bands and their sample sizes stay.
    if (r > n + 2) {
      for (int c = 0; c < kGridCols; ++c) grid.SetTextMatrix(r, c, std::string());
    }
  }
  // Restores the header that Profile renamed to the total column.
  grid.SetTextMatrix(0, 5, "Total");
}

void frmStratify::cmdClear_Click() { ClearResults(); }

void frmStratify::cmdClose_Click() {
  // Asks only when an unsaved result exists; with no result or a saved one, Close unloads at once.
  if (stratify_ && !saved_ &&
      ShowMessage(Msg(3529, "You have not saved the results. Are you sure that you want to cancel?"),
                  MsgBoxButtons::YesNo) != MsgBoxResult::Yes) {
    return;
  }
  Unload();
}

void frmStratify::cmdDone_Click() {
  try {
    if (!Save()) return;
    // With sample sizes the stratified sample is drawn too.
    const std::string sizes = Trim(Get("txtSampleSizes").Text());
    // A typed list asks for a sample only if it contains a nonzero digit. Otherwise the grid's
    // sample sizes are checked.
    bool sampling = !sizes.empty() && sizes.find_first_of("123456789") != std::string::npos;
    const Control& grid = Get("Grid");
    for (int r = 1; r <= BandRows() + 2 && !sampling; ++r) {
      const std::optional<double> size = ParseNumber(Trim(grid.TextMatrix(r, kSampleSizeCol)));
      sampling = size && *size > 0;
    }
    if (sampling) {
      schema_->Activate();
      // A failed sample leaves the dialog open and records no step, though the strata are already
      // saved.
      if (!SampleRows()) return;
    }
    // One recorded step replays the whole session: its bands, its sample sizes, Done.
    RecordMacroStep(needed_, "Done");
    Unload();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    ShowMessage(Msg(3528, "The strata could not be saved: ") + e.what());
  }
}

// After the base controls, writes script lines that set the band limits (grid rows 2..n+1) and the
// sample sizes (rows 1..n+2, covering both exception rows), so a replay rebuilds the grid before
// pressing Done.
void frmStratify::EmitControlLines(ScriptBuffer& buffer) const {
  Form::EmitControlLines(buffer);
  const Control& grid = Get("Grid");
  const int n = BandRows();
  const auto line = [&](int r, int c) {
    buffer.WriteLine("Frm.Grid.TextMatrix(" + std::to_string(r) + ", " + std::to_string(c) + ") = " +
                     ScriptString(grid.TextMatrix(r, c)));
  };
  buffer.WriteLine(std::string("' ----- ") + "Tallyframe" + ": Set band intervals");
  for (int r = 2; r <= n + 1; ++r) {
    line(r, 1);
    line(r, 2);
  }
  buffer.WriteLine(std::string("' ----- ") + "Tallyframe" + ": Set sample size values");
  for (int r = 1; r <= n + 2; ++r) line(r, kSampleSizeCol);
}

}  // namespace tf

/*
 * Runs digital (Benford) analysis on one numeric column of the current sheet from a dialog.
 * Initialize fills the column lists from a worksheet schema. Done calls Produce, which reads the
 * ticked tests and runs the round-number and same-same sub-dialogs to get their settings. It then
 * picks or makes the output sheet and writes each test's result through BenfordReport, subset by
 * subset in the order of the Test enum. On a database table in place, ProduceInPlace runs only the
 * four leading-digit tests from counts the source returns. A sheet made by the run is deleted when
 * the run is abandoned before any output is written.
 */
#include "audit/frmBenford.h"

#include <algorithm>
#include <array>
#include <exception>
#include <numeric>
#include <optional>
#include <string>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "analysis/InPlaceSource.h"
#include "audit/BenfordReport.h"
#include "audit/frmBenfordRoundNumbers.h"
#include "audit/frmBenfordSameSame.h"
#include "audit/modBenford.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/GroupColumnControls.h"
#include "table/OutputSheet.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Up to three subset columns can be chosen; Subset::keys is sized to match.
constexpr int kSubsetLevels = 3;

// Closes the status display on every exit from the enclosing scope, including early returns and
// exceptions.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// The tests of a run, in the order they run.
enum Test {
  // The order is tied to the checkboxes: digit checkbox i is test kFirst + i and subset checkbox i
  // is kNff + i. It is also tied to modBenford::DigitTest, which is taken as test - kFirst for
  // kFirst through kLastTwo.
  kProfile, kFirst, kSecond, kFirstTwo, kFirstThree, kLastTwo, kDuplication,
  kNff, kSubsetDuplication, kRound, kRsf, kSss, kSsd, kTestCount
};
// Keeps the run flag arrays used by ProduceInPlace the same length as the list of tests.
static_assert(kTestCount == frmBenford::kRunFlags);

// Asks whether to go on when the column has blanks (they count as amounts of 0).
bool ContinueWithBlanks(std::int64_t blanks, const std::string& columnName) {
  // With no blanks there is nothing to ask, so the run goes on.
  if (blanks <= 0) return true;
  const std::string question = Msg(1264, "Warning: There are ") + std::to_string(blanks) +
                               Msg(1265, " empty/blank cell values in column ") + columnName +
                               Msg(1266, ". Would you like to continue?");
  // Only a Yes answer continues; any other answer makes the caller abandon the run.
  return CurrentUi().MsgBox(question, MsgBoxButtons::YesNo) == MsgBoxResult::Yes;
}

// The description of the output (cancelLine when the run was cancelled), and the output shown.
void FinishOutput(const host::WorksheetPtr& out, const std::string& fromLine, const std::string& columnName,
                  const std::string& cancelLine, bool append) {
  std::string description = "Tallyframe" + Msg(1287, " Digital Analysis") + "\n" + fromLine + "\n" +
                            Msg(1288, "ProfiledColumn ") + columnName;
  if (!cancelLine.empty()) {
    description += "\n";
    description += cancelLine;
  }
  // The description goes into the comment of A1 of the output sheet, also when output is appended
  // below earlier output.
  AddCellComment(out->Cell(1, 1), description, append);
  out->Activate();
  out->Range("A1").Select();
  // The status is closed before the cancel message so it does not stay up while the message is
  // shown.
  CurrentUi().StatusClose();
  if (!cancelLine.empty()) ShowMessage(Msg(1291, "Cancelled: the output holds the tests done before the cancel."));
}

// Gives the prefix of the status text for a test; both duplication tests share one label.
std::string StatusLabel(int test) {
  switch (test) {
    case kProfile: return Msg(1270, "Profiling. ");
    case kFirst: return Msg(1271, "First Digit. ");
    case kSecond: return Msg(1272, "Second Digit. ");
    case kFirstTwo: return Msg(1273, "First 2 Digits. ");
    case kFirstThree: return Msg(1274, "First Three Digits. ");
    case kLastTwo: return Msg(1275, "Last 2 Digits. ");
    case kDuplication:
    case kSubsetDuplication: return Msg(1276, "Number Duplications. ");
    case kNff: return Msg(1277, "Number Frequency Factors. ");
    case kRound: return Msg(1278, "Round Numbers. ");
    case kRsf: return Msg(1279, "Relative Size Factor. ");
    default: return Msg(1270, "Profiling. ");
  }
}

// A run of consecutive entries of the sorted row order that share all subset values. first indexes
// that order, not sheet rows; keys holds the display text of each level, and unused levels stay
// empty.
struct Subset {
  std::int32_t first = 0;  // 0-based index into the sorted items
  std::int32_t count = 0;
  std::array<std::string, 3> keys;
};

// Deletes a sheet the run made, without the host's question.
void DeleteQuietly(const host::WorksheetPtr& sheet) {
  // A null sheet, or one already gone, is skipped.
  if (!sheet || !sheet->Exists()) return;
  host::Application& app = HostApp();
  const bool alerts = app.DisplayAlerts();
  // Alerts are turned off only around the delete, and the earlier setting is restored even when
  // the delete throws, because the exception is caught and logged.
  app.SetDisplayAlerts(false);
  try {
    sheet->Delete();
  } catch (const std::exception& e) {
    Log({"*** Error: frmBenford: the output sheet stays: ", e.what()});
  }
  app.SetDisplayAlerts(alerts);
}

}  // namespace

frmBenford::frmBenford() : Form("frmBenford", "Digital Analysis") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Column To Analyze");
  AddControl(ControlKind::ListBox, "lstColumns");
  AddControl(ControlKind::CheckBox, "chkProfile").SetCaption("Data Profile");
  // These captions follow kFirst through kDuplication, so checkbox i matches test kFirst + i.
  const char* const digitCaptions[kDigitTests] = {"First Digit",        "Second Digit",     "First Two Digits",
                                                  "First Three Digits", "Last Two Digits", "Number Duplication"};
  for (int i = 0; i < kDigitTests; ++i) AddControl(ControlKind::CheckBox, "chkTests", i).SetCaption(digitCaptions[i]);
  // These captions follow kNff through kSsd, in the same way.
  const char* const subsetCaptions[kSubsetTests] = {"Number Frequency Factor", "Subset Number Duplication",
                                                    "Round Numbers",           "Relative Size Factor",
                                                    "Same-Same-Same",          "Same-Same-Different"};
  for (int i = 0; i < kSubsetTests; ++i) {
    AddControl(ControlKind::CheckBox, "chkSubsetTests", i).SetCaption(subsetCaptions[i]);
  }
  AddControl(ControlKind::Label, "lblSubsets").SetCaption("Subset Columns");
  GroupColumnControls::AddGroupControls(*this, kSubsetLevels);
  AddControl(ControlKind::CheckBox, "chkCondensed").SetCaption("Condensed Output");
  AddControl(ControlKind::CheckBox, "chkChart").SetCaption("Chart Results");
  AddControl(ControlKind::CheckBox, "chkAppendOutputToSheet").SetCaption("Append Output To Existing Worksheet");
  AddControl(ControlKind::CommandButton, "cmdChkAllDigital").SetCaption("Check All");
  AddControl(ControlKind::CommandButton, "cmdChkNoneDigital").SetCaption("Check None");
  AddControl(ControlKind::CommandButton, "cmdChkAllSubset").SetCaption("Check All");
  AddControl(ControlKind::CommandButton, "cmdChkNoneSubset").SetCaption("Check None");
  for (int i = 0; i < frmBenfordRoundNumbers::kBoxes; ++i) {
    // Each box starts with the round-number dialog's preset; Produce copies the boxes into that
    // dialog at run time.
    AddControl(ControlKind::TextBox, "txtMultiples", i).SetText(frmBenfordRoundNumbers::Preset(i));
  }
  // These lists hold the same-same field choices that are handed to the sub-dialog; Initialize
  // fills them.
  for (int i = 0; i < frmBenfordSameSame::kFields; ++i) AddControl(ControlKind::ListBox, "lstSSS", i);
  for (int i = 0; i < frmBenfordSameSame::kFields; ++i) AddControl(ControlKind::ListBox, "lstSSD", i);
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  // Each button is bound by name to its handler; the names must match the controls added above.
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdChkAllDigital_Click", [this] { cmdChkAllDigital_Click(); });
  AddAction("cmdChkNoneDigital_Click", [this] { cmdChkNoneDigital_Click(); });
  AddAction("cmdChkAllSubset_Click", [this] { cmdChkAllSubset_Click(); });
  AddAction("cmdChkNoneSubset_Click", [this] { cmdChkNoneSubset_Click(); });
}

frmBenford::~frmBenford() = default;

void frmBenford::CheckGroup(const char* name, int count, bool on) {
  // Sets name(0) through name(count - 1) all to checked or all to unchecked.
  for (int i = 0; i < count; ++i) Get(name, i).SetValue(Variant(on ? kChecked : kUnchecked));
}

bool frmBenford::Initialize() {
  try {
    // A fresh schema is read from the current sheet each time the dialog opens. A false return,
    // after a message, means the dialog has nothing to offer.
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& list = Get("lstColumns");
    list.Clear();
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      // Columns are numbered from 1 to nDataCols, and only number columns are offered for
      // analysis.
      if (schema_->iColTypes(c) != kColNumber) continue;
      // Each item carries its column: two headers may read alike ("Amount", "amount").
      list.AddItem(schema_->ColumnName(c));
      list.SetItemData(list.ListCount() - 1, c);
    }
    if (list.ListCount() == 0) {
      ShowMessage(Msg(2367, "There are no numeric columns in the current worksheet."));
      return false;
    }
    // A lone numeric column is selected at once, so the user need not pick it.
    if (list.ListCount() == 1) list.SetListIndex(0);
    GroupColumnControls::FillGroupControls(*this, *schema_, std::string(), kSubsetLevels);
    // The same-same field lists offer every column, not only numeric ones, and each item carries
    // its column number.
    for (const char* name : {"lstSSS", "lstSSD"}) {
      for (int i = 0; i < frmBenfordSameSame::kFields; ++i) {
        Control& fields = Get(name, i);
        fields.Clear();
        for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
          fields.AddItem(schema_->ColumnName(c));
          fields.SetItemData(fields.ListCount() - 1, c);
        }
      }
    }
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmBenford::cmdDone_Click() {
  try {
    Log("Begin: frmBenford.cmdDone_Click");
    // The dialog unloads and a macro step is recorded only when Produce returns true. On false it
    // stays open, so the user can change the choices.
    const bool done = Produce();
    Log({"End: frmBenford.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    // On an exception the status is closed here and the dialog stays open.
    CurrentUi().StatusClose();
    Log({"*** Error: frmBenford.cmdDone_Click ", e.what()});
    ShowMessage(Msg(1259, "The digital analysis could not be completed: ") + e.what());
  }
}

bool frmBenford::Produce() {
  // The schema is read again so that a sheet closed or changed since the dialog opened is caught
  // before any work is done.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const Control& list = Get("lstColumns");
  if (list.ListIndex() < 0) {
    ShowMessage(Msg(1260, "You have not selected a column to analyze"));
    return false;
  }
  // The column number comes from the item's data, not from its position in the list.
  const auto valueColumn = static_cast<std::int32_t>(list.ItemData(list.ListIndex()));
  const std::string columnName = list.List(list.ListIndex());
  // Refuses the run when, after the re-read, the column at that number has another name or is no
  // longer numeric.
  if (schema_->ColumnName(valueColumn) != columnName || schema_->iColTypes(valueColumn) != kColNumber) {
    ShowMessage(Msg(1672, "The column is no longer a numeric column of the worksheet: ") + columnName);
    return false;
  }
  // Indexed by Test. subsetMode becomes true when any subset test is ticked; only then are subset
  // columns read and the rows sorted.
  std::array<bool, kTestCount> run{};
  run[kProfile] = Get("chkProfile").Checked();
  for (int i = 0; i < kDigitTests; ++i) run[static_cast<std::size_t>(kFirst + i)] = Get("chkTests", i).Checked();
  bool subsetMode = false;
  for (int i = 0; i < kSubsetTests; ++i) {
    run[static_cast<std::size_t>(kNff + i)] = Get("chkSubsetTests", i).Checked();
    subsetMode = subsetMode || run[static_cast<std::size_t>(kNff + i)];
  }
  if (std::none_of(run.begin(), run.end(), [](bool b) { return b; })) {
    ShowMessage(Msg(1261, "You have not selected any tests to perform."));
    return false;
  }
  // On a database table the server counts the digits; the other tests look at every amount
  // (or every row of a subset) and stay with the sheet.
  InPlaceSource* source = CurrentInPlaceSource();
  if (source) {
    bool other = subsetMode;
    // The four leading-digit tests are skipped here. Any other ticked test, or any subset test,
    // stops a run in place.
    for (int test = 0; test < kTestCount; ++test) {
      if (test >= kFirst && test <= kFirstThree) continue;
      other = other || run[static_cast<std::size_t>(test)];
    }
    if (other) {
      ShowMessage(Msg(8117, "On a database table in place, the digital analysis runs the first digit, second digit, "
                            "first two digits and first three digits tests: clear the data profile, the last two "
                            "digits, the number duplication and the subset tests (they need every amount on a "
                            "worksheet)."));
      return false;
    }
  }
  clsSortColumns keys;
  if (subsetMode) {
    // Subset columns are read only in subset mode; without them, all rows form one subset.
    // ReadGroupColumns returns a message when the choice is unusable.
    if (const std::optional<std::string> problem =
            GroupColumnControls::ReadGroupColumns(*this, *schema_, keys, kSubsetLevels)) {
      ShowMessage(*problem);
      return false;
    }
  }
  // The sub-dialogs start from this dialog's choices; their refusal or cancel ends the run.
  std::vector<double> multiples;
  if (run[kRound]) {
    // The sub-dialog gets this dialog's multiples and its OK is pressed in code, so its own checks
    // of the entries still apply. A refusal leaves Accepted false.
    auto round = std::make_shared<frmBenfordRoundNumbers>();
    round->Load();
    for (int i = 0; i < frmBenfordRoundNumbers::kBoxes; ++i) {
      round->Get("txtMultiples", i).SetText(Get("txtMultiples", i).Text());
    }
    round->cmdOK_Click();
    round->Unload();
    if (!round->Accepted()) return false;
    multiples = round->Multiples();
  }
  std::array<std::array<std::int32_t, 3>, 2> sameColumns{};
  std::array<std::vector<std::string>, 2> sameNames;
  for (int which = 0; which < 2; ++which) {
    if (!run[static_cast<std::size_t>(kSss + which)]) continue;
    // which is 0 for same-same-same and 1 for same-same-different, and the constructor flag
    // follows it. Each field's choice is copied over by list index.
    auto fields = std::make_shared<frmBenfordSameSame>(which == 1);
    fields->Load();
    fields->FillFields(*schema_);
    const char* source = which == 0 ? "lstSSS" : "lstSSD";
    for (int i = 0; i < frmBenfordSameSame::kFields; ++i) {
      const Control& from = Get(source, i);
      if (from.ListIndex() >= 0) fields->Get("lstSame", i).SetListIndex(from.ListIndex());
    }
    fields->cmdOK_Click();
    fields->Unload();
    if (!fields->Accepted()) return false;
    // Columns gives the three chosen column numbers and Names gives their headers, both used later
    // for reading values and for the report.
    sameColumns[static_cast<std::size_t>(which)] = fields->Columns();
    sameNames[static_cast<std::size_t>(which)].assign(fields->Names().begin(), fields->Names().end());
  }

  // A recorded step needs the analysed column, the subset columns and the same-same fields.
  needed_.clear();
  // needed_ is rebuilt on every run, so an earlier run's columns are not kept.
  AddRequiredColumn(needed_, valueColumn, *schema_);
  AddRequiredColumns(needed_, keys, *schema_);
  for (int which = 0; which < 2; ++which) {
    if (!run[static_cast<std::size_t>(kSss + which)]) continue;
    for (const std::int32_t c : sameColumns[static_cast<std::size_t>(which)]) AddRequiredColumn(needed_, c, *schema_);
  }

  const bool appendAsked = Get("chkAppendOutputToSheet").Checked();
  // Appending turns condensed output off; the report call below also forces it off when appending.
  if (appendAsked) Get("chkCondensed").SetValue(Variant(kUnchecked));
  // append is kept apart from appendAsked because it is handed to SelectSheet, and madeSheet is
  // taken from its value after the call.
  bool append = appendAsked;
  const std::string sourceSheet = schema_->SheetName();
  // An empty name means there is no sheet to write to. The message is shown only when no append
  // was asked, because a cancelled pick is the user's own choice.
  if (schema_->SelectSheet(Msg(1262, "Digital Analysis For"), append).empty()) {
    if (!appendAsked) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;  // a cancelled pick of the sheet to append to ends here too
  }
  const host::WorksheetPtr out = CurrentOutputWorksheet();
  if (!out) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  // Only a sheet made by this run is deleted when the run is abandoned; a sheet being appended to
  // is kept.
  const bool madeSheet = !append;
  const auto abandon = [&] {
    if (madeSheet) DeleteQuietly(out);
  };

  Ui& ui = CurrentUi();
  StatusGuard status;
  const std::string statusTitle = Msg(1263, "Digital Analysis For") + " " + sourceSheet;

  // A run in place hands over before any column values are read from the sheet.
  if (source) return ProduceInPlace(*source, run, valueColumn, columnName, out, append, madeSheet);

  // The items: subset values and amount of every data row, in sheet order.
  ui.StatusShow(statusTitle, Msg(1876, "Analyzing "));
  const std::int32_t rows = schema_->DataRowCount();
  // The blocks start at sheet row 2 and are indexed from 1, so entry r is sheet row r + 1.
  const Block amounts = schema_->ColumnValues(valueColumn, 2, schema_->LastRow());
  const int levels = keys.nKeys();
  std::vector<Block> keyValues;
  for (int k = 1; k <= levels; ++k) keyValues.push_back(schema_->ColumnValues(keys.ColumnNo(k), 2, schema_->LastRow()));
  std::array<std::array<Block, 3>, 2> sameValues;
  for (int which = 0; which < 2; ++which) {
    if (!run[static_cast<std::size_t>(kSss + which)]) continue;
    for (int f = 0; f < 3; ++f) {
      sameValues[static_cast<std::size_t>(which)][static_cast<std::size_t>(f)] =
          schema_->ColumnValues(sameColumns[static_cast<std::size_t>(which)][static_cast<std::size_t>(f)], 2,
                                schema_->LastRow());
    }
  }
  std::int32_t empties = 0;
  for (std::int32_t r = 1; r <= rows; ++r) {
    if (amounts(r, 1).IsEmpty()) ++empties;
  }
  if (!ContinueWithBlanks(empties, columnName)) {
    abandon();
    return false;
  }

  // Subsets are runs of equal subset values; the rows are put in subset order here, not on
  // the user's sheet, so the source keeps its order.
  std::vector<std::int32_t> order(static_cast<std::size_t>(rows));
  // order holds 1-based indexes into the blocks: 1, 2, ..., rows.
  std::iota(order.begin(), order.end(), 1);
  if (subsetMode) {
    ui.StatusShow(statusTitle, Msg(1267, "Sorting "));
    // The sort is stable, so rows inside a subset keep their sheet order. Keys are compared level
    // by level, and the first difference decides.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
      for (const Block& k : keyValues) {
        const int c = CompareValues(k(a, 1), k(b, 1));
        if (c != 0) return c < 0;
      }
      return false;
    });
  }
  std::vector<Subset> subsets;
  // A new subset starts at the first row, or when any key differs from the head row of the current
  // subset. Keys A, A, B give subsets {first 0, count 2} and {first 2, count 1}. With no subset
  // columns, all rows form one subset; with no rows, there are no subsets.
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t row = order[static_cast<std::size_t>(i)];
    bool starts = subsets.empty();
    if (!starts) {
      const std::int32_t head = order[static_cast<std::size_t>(subsets.back().first)];
      for (const Block& k : keyValues) {
        if (!ValuesEqual(k(row, 1), k(head, 1))) {
          starts = true;
          break;
        }
      }
    }
    if (starts) {
      Subset s;
      s.first = i;
      for (int k = 0; k < levels; ++k) {
        const Variant& key = keyValues[static_cast<std::size_t>(k)](row, 1);
        // A date column's key reads as a date, not as its serial number.
        const bool date = schema_->iColTypes(keys.ColumnNo(k + 1)) == kColDate && key.IsNumber();
        s.keys[static_cast<std::size_t>(k)] = date ? Format(key.Number(), OutputDateFormat()) : DisplayText(key);
      }
      subsets.push_back(s);
    }
    ++subsets.back().count;
  }
  // The sheet is deleted before the message, so nothing is left behind when there are too many
  // subsets.
  if (static_cast<std::int32_t>(subsets.size()) > modBenford::kMaxSubsets) {
    abandon();
    ShowMessage(Msg(1268, "You may only test on up to ") + std::to_string(modBenford::kMaxSubsets) +
                Msg(1269, " subsets. Your data contains ") + std::to_string(subsets.size()) + Msg(1280, " subsets."));
    return false;
  }

  // Appended output starts two rows below the last used row, leaving one blank row; used rows up
  // to 40 put the first new row at 42.
  const std::int32_t firstRow = append ? out->UsedArea().row2 + 2 : 1;
  BenfordReport report(out, firstRow, columnName, Get("chkCondensed").Checked() && !append, Get("chkChart").Checked());
  std::int32_t subsetsDone = 0;
  bool cancelled = false;
  bool full = false;
  std::vector<double> values;
  std::vector<std::array<Variant, 3>> sameRows;
  // The loop ends at a cancel request or when the report reaches its row limit.
  for (std::size_t s = 0; s < subsets.size() && !cancelled && !full; ++s) {
    const Subset& subset = subsets[s];
    std::string title;
    if (levels > 0) {
      title = Msg(1281, "Subset # ") + std::to_string(s + 1) + ": ";
      for (int k = 1; k <= levels; ++k) {
        if (k > 1) title += "/";
        title += schema_->ColumnName(keys.ColumnNo(k));
        title += "=";
        title += subset.keys[static_cast<std::size_t>(k - 1)];
      }
      title += " (" + std::to_string(subset.count) + Msg(1282, " items)");
    } else {
      title = std::to_string(subset.count) + Msg(1283, " items");
    }
    values.clear();
    for (std::int32_t i = subset.first; i < subset.first + subset.count; ++i) {
      values.push_back(modBenford::AmountOf(amounts(order[static_cast<std::size_t>(i)], 1)));
    }
    std::optional<modBenford::DuplicateList> duplicates;
    // The duplicate list is built at most once per subset and shared by the duplication, frequency
    // factor, subset duplication and relative size tests. A subset without these tests never
    // builds it.
    const auto duplicateList = [&]() -> const modBenford::DuplicateList& {
      if (!duplicates) duplicates = modBenford::BuildDuplicateList(values);
      return *duplicates;
    };
    // Integer division: with eight subsets, the third one (s = 2) shows 25.
    const int percent = static_cast<int>(100 * s / subsets.size());
    bool completed = true;
    for (int test = 0; test < kTestCount; ++test) {
      if (!run[static_cast<std::size_t>(test)]) continue;
      // Cancel and the row limit are checked before each test. Either one ends the whole run, and
      // the current subset is not counted as done.
      if (ui.StatusCancelRequested()) {
        cancelled = true;
        completed = false;
        break;
      }
      if (report.CurrentRow() >= modBenford::kOutputRowStop) {
        full = true;
        completed = false;
        break;
      }
      ui.StatusShow(Msg(1284, "Performing Tests..."), StatusLabel(test) + title, percent);
      switch (test) {
        case kProfile: report.benfordProfileTestOutput(title, modBenford::RunProfile(values)); break;
        case kFirst:
        case kSecond:
        case kFirstTwo:
        case kFirstThree:
        case kLastTwo:
          // test - kFirst maps the five digit tests onto modBenford::DigitTest in enum order.
          report.DigitTestOutput(title, modBenford::RunDigitTest(static_cast<modBenford::DigitTest>(test - kFirst), values));
          break;
        case kDuplication:
          report.benfordNumberDuplicationTestOutput(title, modBenford::TopDuplicates(duplicateList()));
          break;
        case kNff:
          report.benfordSubsetNFFTestOutput(title, modBenford::NumberFrequencyFactor(duplicateList(), subset.count));
          break;
        case kSubsetDuplication:
          report.benfordSubsetNumberDuplicationTestOutput(title, modBenford::AmountsOccurringTwice(duplicateList()));
          break;
        case kRound:
          report.benfordSubsetRoundNumbersTestOutput(title, multiples, modBenford::CountRoundNumbers(values, multiples));
          break;
        case kRsf: report.benfordSubsetRSFTestOutput(title, modBenford::RelativeSizeFactor(duplicateList())); break;
        case kSss:
        case kSsd: {
          const auto which = static_cast<std::size_t>(test - kSss);
          sameRows.clear();
          // Gathers the three chosen field values of each row of the subset, in subset order.
          for (std::int32_t i = subset.first; i < subset.first + subset.count; ++i) {
            const std::int32_t row = order[static_cast<std::size_t>(i)];
            sameRows.push_back({sameValues[which][0](row, 1), sameValues[which][1](row, 1), sameValues[which][2](row, 1)});
          }
          if (test == kSss) {
            report.benfordSubsetSSSTestOutput(title, sameNames[which], modBenford::SameSameSame(sameRows));
          } else {
            report.benfordSubsetSSDTestOutput(title, sameNames[which], modBenford::SameSameDifferent(sameRows));
          }
          break;
        }
        default: break;
      }
    }
    // Only subsets whose every ticked test ran are counted.
    if (completed) ++subsetsDone;
  }

  ui.StatusShow(Msg(1788, "Formatting"));
  report.Finish();
  // Told only when the row limit stopped the run before the last subset.
  if (full && subsetsDone < static_cast<std::int32_t>(subsets.size())) {
    ShowMessage(Msg(1285, "There is only enough room for ") + std::to_string(subsetsDone) +
                Msg(1286, " subsets in the target worksheet"));
  }
  FinishOutput(out, Msg(1789, "From ") + sourceSheet, columnName,
               cancelled ? Msg(1289, "Cancelled after ") + std::to_string(subsetsDone) + Msg(1290, " subsets")
                         : std::string(),
               append);
  // True also after a cancel, so the dialog closes and the step is recorded with the output kept.
  return true;
}

// Runs the leading-digit tests from counts that the in-place source works out for each test. The
// blank question is asked once, at the first test that succeeds.
bool frmBenford::ProduceInPlace(InPlaceSource& source, const std::array<bool, kRunFlags>& run, std::int32_t valueColumn,
                                const std::string& columnName, const host::WorksheetPtr& out, bool append,
                                bool madeSheet) {
  const auto abandon = [&] {
    if (madeSheet) DeleteQuietly(out);
  };
  Ui& ui = CurrentUi();
  StatusGuard status;
  const std::string statusTitle = Msg(1263, "Digital Analysis For") + " " + schema_->SheetName();
  const std::int32_t firstRow = append ? out->UsedArea().row2 + 2 : 1;
  BenfordReport report(out, firstRow, columnName, Get("chkCondensed").Checked() && !append, Get("chkChart").Checked());
  bool cancelled = false;
  bool asked = false;
  std::int32_t done = 0;
  // Only kFirst through kFirstThree run here; Produce has already refused the other tests.
  for (int test = kFirst; test <= kFirstThree && !cancelled; ++test) {
    if (!run[static_cast<std::size_t>(test)]) continue;
    ui.StatusShow(statusTitle, StatusLabel(test) + Msg(1876, "Analyzing "));
    std::vector<std::int64_t> counts;
    std::int64_t rows = 0;
    std::int64_t blanks = 0;
    // DigitCounts fills counts, rows and blanks. On failure, a cancel keeps the output so far and
    // still finishes, while any other error deletes a made sheet and ends the run.
    if (!source.DigitCounts(valueColumn, test - kFirst, counts, rows, blanks)) {
      if (source.Cancelled()) {
        cancelled = true;
        break;
      }
      abandon();
      ShowMessage(Msg(1259, "The digital analysis could not be completed: ") + source.LastError());
      return false;
    }
    // The report counts items in 32 bits, as a sheet's rows fit in them.
    if (rows > 2147483647) {
      abandon();
      ShowMessage(Msg(8118, "The table has more rows than the digital analysis counts (2,147,483,647): ") +
                  std::to_string(rows));
      return false;
    }
    // After the first successful count the question is not asked again, even though each test
    // reports its own blanks.
    if (!asked && !ContinueWithBlanks(blanks, columnName)) {
      abandon();
      return false;
    }
    asked = true;
    std::vector<std::int32_t> counts32(counts.size());
    for (std::size_t d = 0; d < counts.size(); ++d) counts32[d] = static_cast<std::int32_t>(counts[d]);
    // The title gives the number of rows the source counted.
    const std::string title = std::to_string(rows) + Msg(1283, " items");
    report.DigitTestOutput(title, modBenford::DigitTestFromCounts(static_cast<modBenford::DigitTest>(test - kFirst),
                                                                  counts32, static_cast<std::int32_t>(rows)));
    ++done;
  }
  ui.StatusShow(Msg(1788, "Formatting"));
  report.Finish();
  // The source's own line takes the place of the "From sheet" line, and the cancel line counts
  // finished tests rather than subsets.
  FinishOutput(out, source.SourceLine(), columnName,
               cancelled ? Msg(8119, "Cancelled after ") + std::to_string(done) + Msg(8120, " tests") : std::string(),
               append);
  return true;
}

}  // namespace tf

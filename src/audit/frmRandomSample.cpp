/*
 * Draws one of three audit samples from the open worksheet, chosen by tab: random rows, a
 * monetary-unit sample over a value column, or an evaluation of an audited monetary-unit sample.
 * Initialize loads a clsWorksheetSchema that every later step reads. It fills the column combos
 * and restores the remembered choices from preferences. cmdDone reloads that schema, runs the
 * routine for the checked tab, and each routine validates its boxes before it opens a ResultTarget
 * and writes a header row plus one row per item. Only a success records the needed columns as a
 * macro step and closes the dialog.
 */
#include "audit/frmRandomSample.h"

#include <chrono>
#include <cmath>
#include <exception>

#include "addin/FormFactory.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/modPerUser.h"
#include "analysis/ResultTarget.h"
#include "audit/RandomRecords.h"
#include "audit/SamplingInputs.h"
#include "audit/clsMUS.h"
#include "audit/frmMUSPlan.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/TextCase.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Preferences section shared by every remembered monetary-unit setting, both when read in
// Initialize and when saved after Done.
constexpr const char* kSection = "MUS";
constexpr double kMaxSeed = 9007199254740992.0;  // 2^53: every whole number below is exact

// Closes the status display when the guard leaves scope, so early returns and thrown exceptions
// after a status was shown still clear it.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// The seed of a box: a positive whole number, else the message that refuses it.
std::optional<std::uint64_t> SeedOf(const std::string& text) {
  // Text that is not a finite number, or a number of 0 or below, such as "abc", "0" or "-3", gets
  // the "positive" message.
  const std::optional<double> seed = FiniteNumber(text);
  if (!seed || *seed <= 0) {
    ShowMessage(Msg(3160, "The seed must be positive."));
    return std::nullopt;
  }
  // Fractions such as "12.5", and values at or above kMaxSeed, get the "whole number" message, so
  // the cast below never rounds or overflows.
  if (*seed != std::floor(*seed) || *seed >= kMaxSeed) {
    ShowMessage(Msg(3161, "The seed must be a positive whole number."));
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(*seed);
}

// A whole number typed in a box, or nothing.
std::optional<std::int64_t> WholeOf(const std::string& text) {
  // A whole number within plus or minus 1e15 converts exactly, so "3.0" gives 3. Text such as
  // "2.5", "x" or "1e16" gives nothing.
  const std::optional<double> d = FiniteNumber(text);
  if (!d || *d != std::floor(*d) || std::fabs(*d) > 1e15) return std::nullopt;
  return static_cast<std::int64_t>(*d);
}

// Case-folded substring test: a header containing "BookValue" in any case matches "bookvalue".
bool NameHas(const std::string& name, const char* part) { return FoldCase(name).find(part) != std::string::npos; }

// A seed for a new sample: the user sees it and can type it again to repeat the sample.
std::string FreshSeed() {
  // The clock ticks modulo 999983, plus one, give a seed from 1 to 999983. That is far below
  // kMaxSeed, so SeedOf accepts it unchanged.
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::to_string(static_cast<long long>(ticks % 999983) + 1);
}

}  // namespace

// Builds every control of all three tabs at once and binds the button names to their handlers. No
// worksheet is read until Initialize.
frmRandomSample::frmRandomSample() : Form("frmRandomSample", "Sample") {
  const char* tabs[] = {"Random Sample", "Monetary Unit (PPS) Sample", "Monetary Unit Sample Evaluation"};
  for (int i = 0; i < 3; ++i) {
    Control& tab = AddControl(ControlKind::OptionButton, "optTab", i);
    tab.SetGroup("fraTabs");
    tab.SetCaption(tabs[i]);
  }
  // Starts on the random-record tab; Tab() reads these three option buttons.
  Get("optTab", 0).SetValue(Variant(true));
  AddControl(ControlKind::Label, "lblNoItems").SetCaption("# Of Sample Items");
  AddControl(ControlKind::TextBox, "txtNoItems");
  AddControl(ControlKind::Label, "lblLow").SetCaption("Start Row");
  AddControl(ControlKind::TextBox, "txtLow");
  AddControl(ControlKind::Label, "lblHigh").SetCaption("End Row");
  AddControl(ControlKind::TextBox, "txtHigh");
  AddControl(ControlKind::Label, "lblSeed").SetCaption("Seed");
  AddControl(ControlKind::TextBox, "txtSeed");
  AddControl(ControlKind::CommandButton, "cmdCalculateRS").SetCaption("Calculate Sample Size");
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Value Column");
  AddControl(ControlKind::ComboBox, "cmbColumns").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblSI").SetCaption("Sampling Interval");
  AddControl(ControlKind::TextBox, "txtSI");
  AddControl(ControlKind::CommandButton, "cmdCalculate").SetCaption("Calculate Interval");
  AddControl(ControlKind::Label, "lblMUSSeed").SetCaption("Seed");
  AddControl(ControlKind::TextBox, "txtMUSSeed");
  Control& fixed = AddControl(ControlKind::OptionButton, "optMUSTy", 0);
  fixed.SetGroup("fraMUSType");
  fixed.SetCaption("Fixed Interval");
  Control& cell = AddControl(ControlKind::OptionButton, "optMUSTy", 1);
  cell.SetGroup("fraMUSType");
  cell.SetCaption("Cell Selection");
  // Fixed interval is the default here; Initialize may switch to cell selection from the saved
  // "SamplingIndex".
  fixed.SetValue(Variant(true));
  AddControl(ControlKind::Label, "lblBVCol").SetCaption("Book Value Column");
  AddControl(ControlKind::ComboBox, "cmbBVCol").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblAVCol").SetCaption("Audited Value Column");
  AddControl(ControlKind::ComboBox, "cmbAVCol").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblEvalSI").SetCaption("Sampling Interval");
  AddControl(ControlKind::TextBox, "txtEvalSI");
  AddControl(ControlKind::Label, "lblRisks").SetCaption("Risk");
  Control& risks = AddControl(ControlKind::ComboBox, "cmbRisks");
  risks.SetStyle(kComboStyleDropDownList);
  // The risk list is filled here, so Initialize can later select an entry by position.
  AddRiskChoices(risks);
  AddControl(ControlKind::CheckBox, "chkAppendOutputToSheet").SetCaption("Append Output To Existing Worksheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  // Binds each action name to its member handler; the name strings follow the control names with
  // the "_Click" suffix.
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdCalculate_Click", [this] { cmdCalculate_Click(); });
  AddAction("cmdCalculateRS_Click", [this] { cmdCalculateRS_Click(); });
}

frmRandomSample::~frmRandomSample() = default;

// Returns false when the schema cannot load or an exception occurs; the user has then already been
// told why.
bool frmRandomSample::Initialize() {
  try {
    // A new schema on each Initialize replaces any earlier one; every later step reads columns and
    // rows through it.
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& values = Get("cmbColumns");
    Control& book = Get("cmbBVCol");
    Control& audited = Get("cmbAVCol");
    for (Control* c : {&values, &book, &audited}) c->Clear();
    // Only number-typed columns are offered. Each combo item's data holds its 1-based column
    // number, which ChosenColumn reads back.
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      if (schema_->iColTypes(c) != kColNumber) continue;
      // Each item carries its column: two headers may read alike.
      for (Control* list : {&values, &book, &audited}) {
        list->AddItem(schema_->ColumnName(c));
        list->SetItemData(list->ListCount() - 1, c);
      }
    }
    // Preselects the first book-value-like and the first audited-value-like header. A combo stays
    // unselected when no header matches.
    for (int i = 0; i < book.ListCount(); ++i) {
      const std::string& name = book.List(i);
      if (book.ListIndex() < 0 && NameHas(name, "bookvalue")) book.SetListIndex(i);
      if (audited.ListIndex() < 0 && (NameHas(name, "auditedvalue") || NameHas(name, "auditvalue"))) {
        audited.SetListIndex(i);
      }
    }
    // Row 1 holds the headers, so the default range runs from row 2 to the sheet's last row.
    Get("txtLow").SetText("2");
    Get("txtHigh").SetText(std::to_string(schema_->LastRow()));
    // Both tabs start with the same seed, so either can be repeated by typing that number again.
    const std::string seed = FreshSeed();
    Get("txtSeed").SetText(seed);
    Get("txtMUSSeed").SetText(seed);
    Get("txtSI").SetText(modPerUser::GetUserSetting(kSection, "SamplingInterval", ""));
    Get("txtEvalSI").SetText(modPerUser::GetUserSetting(kSection, "EvalSamplingInterval", ""));
    // "1" restores cell selection; any other stored text, or none, gives fixed interval.
    const bool cells = modPerUser::GetUserSetting(kSection, "SamplingIndex", "0") == "1";
    Get("optMUSTy", cells ? 1 : 0).SetValue(Variant(true));
    const std::optional<double> risk = ParseNumber(modPerUser::GetUserSetting(kSection, "Risk", "5"));
    // A missing or unreadable saved risk falls back to 5. RiskIndex's result is shifted down by
    // one to give the list position.
    Get("cmbRisks").SetListIndex(clsMUS::RiskIndex(risk ? *risk : 5) - 1);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

// The first checked tab button wins; with none checked the random-record tab runs.
int frmRandomSample::Tab() const {
  for (int i = 0; i < 3; ++i) {
    if (Get("optTab", i).Checked()) return i;
  }
  return kRandomTab;
}

// Opens a plan form by factory key. A null form does nothing, and a form that fails Initialize is
// unloaded rather than shown.
void frmRandomSample::OpenPlan(const char* key) {
  std::shared_ptr<Form> plan = CreateNewForm(key);
  if (!plan) return;
  // The plan form gets this dialog as its opener, so it holds a shared reference back to it.
  plan->SetOpener(shared_from_this());
  plan->Load();
  if (!plan->Initialize()) {
    plan->Unload();
    return;
  }
  plan->Show();
}

void frmRandomSample::cmdCalculate_Click() { OpenPlan("MUSPlan"); }

void frmRandomSample::cmdCalculateRS_Click() { OpenPlan("RSPlan"); }

// Runs the checked tab's routine and closes only on success. A failure leaves the dialog open with
// its inputs for another try.
void frmRandomSample::cmdDone_Click() {
  try {
    Log("Begin: frmRandomSample.cmdDone_Click");
    // Cleared on each attempt, so a failed earlier try leaves no columns in the recorded step.
    needed_.clear();
    bool done = false;
    // The schema is loaded again from its own workbook and sheet, so rows and columns added since
    // Initialize are seen. A closed sheet stops here.
    if (!schema_ || !schema_->IsSheetOpen() ||
        !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
      ShowMessage(Msg(-1, "A required worksheet has been closed"));
    } else {
      switch (Tab()) {
        case kMUSTab: done = MonetaryUnitSample(); break;
        case kEvaluationTab: done = Evaluation(); break;
        default: done = RandomRecords(); break;
      }
    }
    Log({"End: frmRandomSample.cmdDone_Click ", done ? "True" : "False"});
    // The macro step records the columns that the monetary-unit routines added; the random-record
    // routine adds none.
    if (done) {
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    // Closes any status display the routine left open before showing the error.
    CurrentUi().StatusClose();
    Log({"*** Error: frmRandomSample.cmdDone_Click ", e.what()});
    ShowMessage(Msg(3162, "The sample could not be drawn: ") + e.what());
  }
}

// Returns 0 when nothing is chosen and -1 after telling the user the column changed; callers stop
// on -1 without a second message.
std::int32_t frmRandomSample::ChosenColumn(const char* combo) {
  const Control& list = Get(combo);
  if (list.ListIndex() < 0) return 0;
  const auto column = static_cast<std::int32_t>(list.ItemData(list.ListIndex()));
  const std::string name = list.List(list.ListIndex());
  // The stored column number must still carry the same header and still be numeric. A column
  // inserted or renamed since Initialize is refused.
  if (schema_->ColumnName(column) != name || schema_->iColTypes(column) != kColNumber) {
    ShowMessage(Msg(1672, "The column is no longer a numeric column of the worksheet: ") + name);
    return -1;
  }
  return column;
}

// Writes the drawn rows with their sample order and source row. Returns true when the sheet was
// written, even after a cancel.
bool frmRandomSample::RandomRecords() {
  const std::int32_t last = schema_->LastRow();
  const std::optional<std::int64_t> low = WholeOf(Get("txtLow").Text());
  const std::optional<std::int64_t> high = WholeOf(Get("txtHigh").Text());
  // Both bounds must lie in 2..last; for example, with last 50, "1" or "51" is refused with the
  // range message.
  if (!low || !high || *low < 2 || *high > last || *low > last || *high < 2) {
    ShowMessage(Msg(3163, "You must sample between rows 2 and ") + std::to_string(last));
    return false;
  }
  // Equal bounds are refused, so a range always spans at least two rows.
  if (*high <= *low) {
    ShowMessage(Msg(3164, "The sample end row must be greater than the start row"));
    return false;
  }
  const std::optional<std::uint64_t> seed = SeedOf(Get("txtSeed").Text());
  if (!seed) return false;
  const std::optional<std::int64_t> n = WholeOf(Get("txtNoItems").Text());
  // For example, low 2 and high 10 allow at most 9 items; 10 items passes this check but fails the
  // next one.
  if (!n || *n < 1 || *n > last) {
    ShowMessage(Msg(3165, "The # of sample items must be between 1 and ") + std::to_string(last));
    return false;
  }
  if (*n > *high - *low + 1) {
    ShowMessage(Msg(3166, "There are not enough rows in your sampling range to produce a sample of ") +
                std::to_string(*n) + Msg(3167, " items"));
    return false;
  }
  // Declared before the status is shown, so every exit below closes it.
  StatusGuard status;
  ResultTarget target;
  // A cancelled target creation returns false quietly; any other failure is reported.
  if (!target.Open(*schema_, Msg(3168, "Sample Of"), Get("chkAppendOutputToSheet").Checked())) {
    if (!target.Cancelled()) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  Ui& ui = CurrentUi();
  ui.StatusShow(Msg(3169, "Generating Random Items"));
  bool cancelled = false;
  const auto wanted = static_cast<std::int32_t>(*n);
  // The callback gets the count drawn so far for the percentage. Returning false stops the draw,
  // and rows then holds only the items drawn before it.
  const auto rows = DrawRecordNumbers(wanted, static_cast<std::int32_t>(*low), static_cast<std::int32_t>(*high), *seed,
                                      [&](std::int32_t drawn) {
                                        if (ui.StatusCancelRequested()) {
                                          cancelled = true;
                                          return false;
                                        }
                                        ui.StatusShow(Msg(3169, "Generating Random Items"), std::string(),
                                                      static_cast<int>(100.0 * drawn / wanted));
                                        return true;
                                      });
  ui.StatusShow(Msg(1978, "Generating Output Sheet"));
  const std::int32_t cols = schema_->nDataCols();
  // Reads from row 1 so that a drawn row number r indexes source(r, c) directly and row 1 supplies
  // the headers.
  const Block source = schema_->Values(1, 1, last, cols);
  const auto count = static_cast<std::int32_t>(rows.size());
  // One header row plus one per item, and two columns more than the data for the sequence and the
  // original row.
  Block out(count + 1, cols + 2);
  for (std::int32_t c = 1; c <= cols; ++c) out(1, c) = source(1, c);
  out(1, cols + 1) = Variant("SampleSequence");
  out(1, cols + 2) = Variant("OriginalRow");
  for (std::int32_t i = 1; i <= count; ++i) {
    // Items are written in draw order; SampleSequence numbers them 1, 2, 3 and OriginalRow keeps
    // the sheet row.
    const std::int32_t r = rows[static_cast<std::size_t>(i - 1)];
    for (std::int32_t c = 1; c <= cols; ++c) out(i + 1, c) = source(r, c);
    out(i + 1, cols + 1) = Variant(static_cast<double>(i));
    out(i + 1, cols + 2) = Variant(static_cast<double>(r));
  }
  const host::WorksheetPtr& sheet = target.WorkSheet();
  sheet->SetValues(host::Area{1, 1, count + 1, cols + 2}, out);
  for (std::int32_t c = 1; c <= cols; ++c) {
    const std::string format = schema_->sNumberFormat(c);
    if (!format.empty()) sheet->SetStyle(host::Area{2, c, count + 1, c}, host::StyleProperty::NumberFormat, Variant(format));
  }
  // The two added columns get a whole-number format; each data column keeps its own format when it
  // has one.
  sheet->SetStyle(host::Area{2, cols + 1, count + 1, cols + 2}, host::StyleProperty::NumberFormat, Variant("#,###"));
  target.Finish();
  target.Describe(DescriptionText(Msg(3170, "Random Sample"),
                                  {Msg(1789, "From ") + schema_->SheetName(), Msg(3171, "Items ") + std::to_string(*n),
                                   Msg(3172, "StartRow ") + std::to_string(*low),
                                   Msg(3173, "EndRow ") + std::to_string(*high),
                                   Msg(3174, "Seed ") + std::to_string(*seed),
                                   Msg(1796, "# Rows: ") + std::to_string(count)}));
  if (cancelled) {
    // The rows drawn before the cancel are the first rows of the full draw: kept, and said so.
    ShowMessage(Msg(3602, "Cancelled: the sample holds the ") + std::to_string(count) + Msg(3603, " items drawn before the cancel."));
  }
  return true;
}

// Draws a monetary-unit sample with clsMUS over one numeric column and writes each hit's row with
// ten added measure columns.
bool frmRandomSample::MonetaryUnitSample() {
  // A -1 has already been reported; 0 means no column was chosen.
  const std::int32_t column = ChosenColumn("cmbColumns");
  if (column < 0) return false;
  if (column == 0) {
    ShowMessage(Msg(3175, "You didn't select a column to sample."));
    return false;
  }
  const std::optional<std::uint64_t> seed = SeedOf(Get("txtMUSSeed").Text());
  if (!seed) return false;
  const std::optional<double> si = FiniteNumber(Get("txtSI").Text());
  if (!si || !(*si > 0)) {
    ShowMessage(Msg(3176, "The sampling interval must be positive."));
    return false;
  }
  // Settings are saved before sampling, so they are remembered even when the sample later fails.
  const bool fixed = Get("optMUSTy", 0).Checked();
  modPerUser::SaveUserSetting(kSection, "SamplingIndex", fixed ? "0" : "1");
  modPerUser::SaveUserSetting(kSection, "SamplingInterval", GeneralNumberText(*si));
  // Marks the value column as needed by the recorded macro step.
  AddRequiredColumn(needed_, column, *schema_);

  StatusGuard status;
  Ui& ui = CurrentUi();
  ui.StatusShow(Msg(3177, "Sampling..."));
  const std::int32_t last = schema_->LastRow();
  clsMUS mus;
  // Data starts in row 2. A sheet with headers only gives an empty one-column block.
  const Block values = last >= 2 ? schema_->ColumnValues(column, 2, last) : Block(0, 1);
  // The seed is below 2^53, so it fits the signed cast. A failed sample writes no sheet; the
  // messages cover the hit limit and cancel cases.
  if (!mus.Sample(values, *si, static_cast<std::int64_t>(*seed), fixed)) {
    if (mus.HitLimitReached()) ShowMessage(Msg(3178, "The sample size has exceeded 10,000"));
    if (mus.Cancelled()) ShowMessage(Msg(3179, "Cancelled: no sample was written."));
    return false;
  }
  ResultTarget target;
  // The output sheet is created only after a successful sample, so a refused or cancelled sample
  // leaves the workbook unchanged.
  if (!target.Open(*schema_, Msg(3168, "Sample Of"), Get("chkAppendOutputToSheet").Checked())) {
    if (!target.Cancelled()) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  ui.StatusShow(Msg(1978, "Generating Output Sheet"));
  const std::int32_t cols = schema_->nDataCols();
  const Block source = schema_->Values(1, 1, last, cols);
  // Each hit names its source row, so a row hit more than once appears once per hit.
  const auto& hits = mus.Hits();
  const auto count = static_cast<std::int32_t>(hits.size());
  constexpr std::int32_t kMusCols = 10;
  const char* headers[kMusCols] = {"musBookValue", "musAuditedValue", "musTargetValue", "musAccumulatedValue",
                                   "musValue", "musHitPoint", "musExcessValue", "musOriginalRow",
                                   "musCellLowerBoundValue", "musCellUpperBoundValue"};
  // Layout: the data columns, then the ten mus columns in header order. Column cols+2 is the
  // audited value.
  Block out(count + 1, cols + kMusCols);
  for (std::int32_t c = 1; c <= cols; ++c) out(1, c) = source(1, c);
  for (std::int32_t c = 1; c <= kMusCols; ++c) out(1, cols + c) = Variant(headers[c - 1]);
  for (std::int32_t i = 1; i <= count; ++i) {
    const clsMUSHit& h = hits[static_cast<std::size_t>(i - 1)];
    for (std::int32_t c = 1; c <= cols; ++c) out(i + 1, c) = source(h.OriginalRow, c);
    // The book value is the sampled amount; the audited value is left for the auditor.
    const double row[kMusCols] = {h.Value, 0, h.TargetValue, h.AccumulatedValue, h.Value, h.HitPoint,
                                  h.ExcessValue, static_cast<double>(h.OriginalRow), h.CellLowerBound,
                                  h.CellUpperBound};
    for (std::int32_t c = 1; c <= kMusCols; ++c) {
      // Column 2 of the added block stays empty for the auditor to fill in.
      if (c != 2) out(i + 1, cols + c) = Variant(row[c - 1]);
    }
  }
  const host::WorksheetPtr& sheet = target.WorkSheet();
  sheet->SetValues(host::Area{1, 1, count + 1, cols + kMusCols}, out);
  for (std::int32_t c = 1; c <= cols; ++c) {
    const std::string format = schema_->sNumberFormat(c);
    if (!format.empty()) sheet->SetStyle(host::Area{2, c, count + 1, c}, host::StyleProperty::NumberFormat, Variant(format));
  }
  // With no hits, these areas would run from row 2 up to row 1, so formats are set only when there
  // is at least one hit.
  if (count > 0) {
    sheet->SetStyle(host::Area{2, cols + 1, count + 1, cols + 7}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
    sheet->SetStyle(host::Area{2, cols + 8, count + 1, cols + 8}, host::StyleProperty::NumberFormat, Variant("#,##0"));
    sheet->SetStyle(host::Area{2, cols + 9, count + 1, cols + 10}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
  }
  target.Finish();
  target.Describe(DescriptionText(
      Msg(3180, "Monetary Unit Sample"),
      {Msg(1789, "From ") + schema_->SheetName(), Msg(3181, "On ") + schema_->ColumnName(column),
       Msg(3171, "Items ") + std::to_string(mus.Items()), Msg(3182, "Sampling Interval ") + GeneralNumberText(*si),
       Msg(3174, "Seed ") + std::to_string(*seed),
       fixed ? Msg(3183, "Selection Method Fixed Interval") : Msg(3184, "Selection Method Cell Selection"),
       Msg(1796, "# Rows: ") + std::to_string(count)}));
  return true;
}

// Evaluates an audited monetary-unit sample from a book and an audited column and writes clsMUS's
// staged result to a new sheet.
bool frmRandomSample::Evaluation() {
  const std::int32_t book = ChosenColumn("cmbBVCol");
  if (book < 0) return false;
  if (book == 0) {
    ShowMessage(Msg(3185, "You didn't select a column to use for book value."));
    return false;
  }
  const std::int32_t audited = ChosenColumn("cmbAVCol");
  if (audited < 0) return false;
  if (audited == 0) {
    ShowMessage(Msg(3186, "You didn't select a column to use for audited value."));
    return false;
  }
  const std::optional<double> si = FiniteNumber(Get("txtEvalSI").Text());
  if (!si || !(*si > 0)) {
    ShowMessage(Msg(3176, "The sampling interval must be positive."));
    return false;
  }
  // Reads the risk from the combo's text rather than its position; text that gives no risk is
  // refused with the list of choices.
  const std::optional<double> risk = frmMUSPlan::RiskOf(Get("cmbRisks").Text());
  if (!risk) {
    ShowMessage(Msg(3134, "Choose a risk from the list: 1%, 5%, 10%, 15%, 20%."));
    return false;
  }
  // Saved only after all inputs pass, so a rejected entry never replaces a remembered one.
  modPerUser::SaveUserSetting(kSection, "EvalSamplingInterval", GeneralNumberText(*si));
  modPerUser::SaveUserSetting(kSection, "Risk", GeneralNumberText(*risk));
  AddRequiredColumn(needed_, book, *schema_);
  AddRequiredColumn(needed_, audited, *schema_);
  const std::int32_t last = schema_->LastRow();
  // Both blocks cover the same rows 2..last, so values pair up by position.
  const Block bookValues = last >= 2 ? schema_->ColumnValues(book, 2, last) : Block(0, 1);
  const Block auditedValues = last >= 2 ? schema_->ColumnValues(audited, 2, last) : Block(0, 1);
  clsMUS probe;
  // A first evaluation on a separate object checks the inputs. When it fails, the
  // misstatement-limit message is shown before any output sheet exists.
  if (!probe.Evaluate(bookValues, auditedValues, *si, *risk)) {
    // Refused before any sheet is made.
    ShowMessage(Msg(3100, "The maximum number of misstatement errors must be 20 or less."));
    return false;
  }
  // From here on the status display is closed on every exit.
  StatusGuard status;
  ResultTarget target;
  if (!target.Open(*schema_, Msg(3187, "Evaluation Of"), Get("chkAppendOutputToSheet").Checked())) {
    if (!target.Cancelled()) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  clsMUS mus;
  const std::string bookName = schema_->ColumnName(book);
  const std::string auditedName = schema_->ColumnName(audited);
  // Writes its stages directly into the target sheet, so a cancel can leave a partial sheet, which
  // is kept.
  const bool done = mus.EvaluateSample(bookValues, auditedValues, bookName, auditedName, schema_->SheetName(), *si,
                                       *risk, target.WorkSheet());
  target.Finish();
  // The description is built even when evaluation stopped early, and a cancel adds a line saying
  // so.
  std::vector<std::string> lines = mus.EvaluationComment(schema_->SheetName(), bookName, auditedName);
  if (mus.Cancelled()) lines.push_back(Msg(3188, "Cancelled before the last stage"));
  target.Describe(DescriptionText(Msg(3189, "PPS/MUS Evaluation"), lines));
  if (!done && mus.Cancelled()) ShowMessage(Msg(3190, "Cancelled: the evaluation holds the stages done before the cancel."));
  // A cancel counts as done, so the dialog closes and records its macro step with the partial
  // sheet in place.
  return done || mus.Cancelled();
}

}  // namespace tf

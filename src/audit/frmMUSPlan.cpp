/*
 * Builds the MUS plan dialog and works out its plan. Compute checks the typed amounts, asks clsMUS
 * for the sampling interval, basic precision and factors, and formats them as the dialog shows
 * them. Calculate links Compute to the controls: it clears plan_, then either shows the refusal or
 * fills the read-only boxes, saves the inputs and, when asked to, records a script line. Each
 * handler except Cancel calculates before it exports, prints or hands the interval to the opener,
 * and Print does so only when no plan is held. plan_ holds the last accepted plan and is empty
 * after any refusal.
 */
#include "audit/frmMUSPlan.h"

#include <cmath>
#include <exception>

#include "addin/MacroRecording.h"
#include "addin/ScriptBuffer.h"
#include "addin/TraceLog.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "audit/PlanPrint.h"
#include "audit/SamplingInputs.h"
#include "audit/clsMUS.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"

namespace tf {

namespace {

// Preferences section that Initialize reads and Calculate writes.
constexpr const char* kSection = "MUS";

}  // namespace

// The three result boxes are disabled so that only Calculate fills them. Each button's handler is
// registered under its click name.
frmMUSPlan::frmMUSPlan() : Form("frmMUSPlan", "MUS/PPS Sampling Interval Calculation") {
  AddControl(ControlKind::Label, "lblPopulation").SetCaption("Population Value");
  AddControl(ControlKind::TextBox, "txtPopulation");
  AddControl(ControlKind::Label, "lblMateriality").SetCaption("Tolerable Misstatement (Materiality)");
  AddControl(ControlKind::TextBox, "txtMateriality");
  AddControl(ControlKind::Label, "lblExpected").SetCaption("Expected Misstatement");
  AddControl(ControlKind::TextBox, "txtExpected");
  AddControl(ControlKind::Label, "lblRisks").SetCaption("Risk");
  Control& risks = AddControl(ControlKind::ComboBox, "cmbRisks");
  risks.SetStyle(kComboStyleDropDownList);
  AddRiskChoices(risks);
  AddControl(ControlKind::Label, "lblSamplingInterval").SetCaption("Sampling Interval");
  AddControl(ControlKind::TextBox, "txtSamplingInterval").SetEnabled(false);
  AddControl(ControlKind::Label, "lblBP").SetCaption("Basic Precision");
  AddControl(ControlKind::TextBox, "txtBP").SetEnabled(false);
  AddControl(ControlKind::Label, "lblSampleSize").SetCaption("Approximate Sample Size");
  AddControl(ControlKind::TextBox, "txtSampleSize").SetEnabled(false);
  AddControl(ControlKind::CommandButton, "cmdCalculate").SetCaption("Calculate");
  AddControl(ControlKind::CommandButton, "cmdExcel").SetCaption("Export To Sheet");
  AddControl(ControlKind::CommandButton, "cmdPrint").SetCaption("Print");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdCalculate_Click", [this] { cmdCalculate_Click(); });
  AddAction("cmdExcel_Click", [this] { cmdExcel_Click(); });
  AddAction("cmdPrint_Click", [this] { cmdPrint_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

// Static so that frmRSPlan reads its risk list the same way.
std::optional<double> frmMUSPlan::RiskOf(const std::string& text) { return RiskOfChoice(text); }

std::optional<std::string> frmMUSPlan::Compute(const std::string& population, const std::string& materiality,
                                               const std::string& expected, double risk, Plan& plan) {
  // Starts from an empty Plan, so a refused call leaves no fields from an earlier plan.
  plan = Plan{};
  plan.risk = risk;
  // An empty population is allowed: plan.population stays empty and the sample size becomes "n/a".
  if (!Trim(population).empty()) {
    plan.population = FiniteNumber(population);
    if (!plan.population || !(*plan.population > 0)) {
      return Msg(3130, "Invalid population value (must be > 0)");
    }
  }
  const std::optional<double> m = FiniteNumber(materiality);
  if (plan.population) {
    // With a population, materiality must be below half of it: a population of 1,000,000 accepts
    // materiality up to just under 500,000.
    if (!m || !(*m > 0) || !(*m < *plan.population / 2)) {
      return Msg(3131, "Invalid materiality value (must be > 0 and less than half the population value)");
    }
  } else if (!m || !(*m > 0)) {
    return Msg(3132, "Invalid materiality value (must be > 0)");
  }
  // An empty expected misstatement is none.
  const std::optional<double> e = Trim(expected).empty() ? std::optional<double>(0.0) : FiniteNumber(expected);
  // Expected misstatement must stay below half the materiality: with materiality 50,000, 24,999
  // passes and 25,000 is refused. Zero passes.
  if (!e || !(*e >= 0) || !(*e < *m / 2)) {
    return Msg(3133, "Invalid expected misstatement value (must be >= 0 and less than half the materiality value)");
  }
  plan.materiality = *m;
  plan.expected = *e;
  clsMUS mus;
  // The basic precision is read from the same clsMUS object after the interval has been
  // calculated.
  plan.samplingInterval = mus.CalculateSamplingInterval(risk, *m, *e);
  plan.basicPrecision = mus.BasicPrecision();
  plan.expansionFactor = clsMUS::ExpansionFactor(risk);
  plan.reliabilityFactor = clsMUS::ReliabilityFactor(0, risk);
  // Kept as a flag so that Calculate can warn about the interval and still accept the plan.
  plan.intervalBelowOne = plan.samplingInterval < 1;
  plan.intervalText = Format(plan.samplingInterval, "#,##0");
  plan.precisionText = Format(plan.basicPrecision, "#,##0.00");
  if (!plan.population) {
    plan.sampleSizeText = "n/a";
  } else {
    // Divides the population by the interval and rounds half to even: 1,000,000 / 20,000 gives 50,
    // and 125,000 / 50,000 = 2.5 gives 2. An interval of zero or less gives 0 instead of a
    // division.
    plan.sampleSizeText =
        Format(plan.samplingInterval > 0 ? RoundHalfEven(*plan.population / plan.samplingInterval) : 0.0, "#,##0");
  }
  return std::nullopt;
}

// The population is not remembered and starts empty. A risk setting that does not parse falls back
// to 5, and RiskIndex's value less one becomes the list index.
bool frmMUSPlan::Initialize() {
  Get("txtMateriality").SetText(modPerUser::GetUserSetting(kSection, "Materiality", ""));
  Get("txtExpected").SetText(modPerUser::GetUserSetting(kSection, "ExpectedMisstatement", ""));
  const std::string risk = modPerUser::GetUserSetting(kSection, "Risk", "5");
  const std::optional<double> level = ParseNumber(risk);
  Get("cmbRisks").SetListIndex(clsMUS::RiskIndex(level ? *level : 5) - 1);
  return true;
}

// plan_ is cleared first, so any refusal below leaves no plan. The handlers' !plan_ tests then see
// that state and calculate again.
bool frmMUSPlan::Calculate(bool record) {
  plan_.reset();
  const std::optional<double> risk = RiskOf(Get("cmbRisks").Text());
  if (!risk) {
    ShowMessage(Msg(3134, "Choose a risk from the list: 1%, 5%, 10%, 15%, 20%."));
    return false;
  }
  Plan plan;
  if (const std::optional<std::string> problem =
          Compute(Get("txtPopulation").Text(), Get("txtMateriality").Text(), Get("txtExpected").Text(), *risk, plan)) {
    ShowMessage(*problem);
    return false;
  }
  // Only a warning: the plan is still shown and kept.
  if (plan.intervalBelowOne) ShowMessage(Msg(3135, "Warning: The resulting sampling interval is less than 1"));
  Get("txtSamplingInterval").SetText(plan.intervalText);
  Get("txtBP").SetText(plan.precisionText);
  Get("txtSampleSize").SetText(plan.sampleSizeText);
  // Settings are saved only after the plan has been accepted, so refused values are never
  // remembered.
  modPerUser::SaveUserSetting(kSection, "Risk", GeneralNumberText(*risk));
  modPerUser::SaveUserSetting(kSection, "Materiality", GeneralNumberText(plan.materiality));
  modPerUser::SaveUserSetting(kSection, "ExpectedMisstatement", GeneralNumberText(plan.expected));
  MacroRecording& recording = MacroRecording::Instance();
  if (record && recording.IsRecording()) {
    ScriptBuffer& buffer = recording.Buffer();
    buffer.WriteLine("ReDim musSamplingInterval(1)");
    buffer.WriteLine("musSamplingInterval(1) = tally.MUSamplingInterval(" + GeneralNumberText(*risk) + ", " +
                     GeneralNumberText(plan.materiality) + ", " + GeneralNumberText(plan.expected) + ")");
    buffer.WriteLine();
  }
  // Stored last, after the boxes are filled and the settings saved.
  plan_ = plan;
  return true;
}

void frmMUSPlan::cmdCalculate_Click() {
  try {
    Calculate(true);
  } catch (const std::exception& e) {
    ShowMessage(Msg(3136, "The plan could not be calculated: ") + e.what());
  }
}

void frmMUSPlan::cmdExcel_Click() {
  try {
    // Always recalculates, to pick up edited boxes. A script line is recorded only when no plan
    // was held, since an earlier plan was recorded when it was calculated.
    if (!Calculate(!plan_)) return;
    const Plan& p = *plan_;
    host::WorkbookPtr book = HostApp().ActiveWorkbook();
    // With no active workbook, sheet stays null and the user gets the same message as a failed
    // sheet.
    host::WorksheetPtr sheet = book ? AddUniqueSheet(*book, Msg(3137, "MUS Plan")) : nullptr;
    if (!sheet) {
      ShowMessage(Msg(1634, "The output sheet could not be created."));
      return;
    }
    // The nine rows are listed in sheet order. Risk is written as a fraction (5 becomes 0.05) for
    // the percent format of sheet row 5, and without a population both the population and the
    // sample size are the text "n/a".
    const std::pair<std::string, Variant> rows[] = {
        {Msg(3138, "Population Value"), p.population ? Variant(*p.population) : Variant("n/a")},
        {Msg(3139, "Tolerable Misstatement (Materiality)"), Variant(p.materiality)},
        {Msg(3140, "Expected Misstatement"), Variant(p.expected)},
        {Msg(3106, "Risk"), Variant(p.risk / 100)},
        {Msg(3141, "Expansion Factor"), Variant(p.expansionFactor)},
        {Msg(3142, "Reliability Factor"), Variant(p.reliabilityFactor)},
        {Msg(3105, "Sampling Interval"), Variant(p.samplingInterval)},
        {Msg(3143, "Approximate Sample Size"),
         p.population ? Variant(p.samplingInterval > 0 ? RoundHalfEven(*p.population / p.samplingInterval) : 0.0)
                      : Variant("n/a")},
        {Msg(3107, "Basic Precision"), Variant(p.basicPrecision)},
    };
    // Ten rows by two columns: the title in row 1, then rows[i] in sheet row i + 2.
    Block block(10, 2);
    block(1, 1) = Variant(Msg(3144, "MUS/PPS Sampling Interval Calculation"));
    for (std::int32_t i = 0; i < 9; ++i) {
      block(i + 2, 1) = Variant(rows[i].first);
      block(i + 2, 2) = rows[i].second;
    }
    sheet->SetValues(host::Area{1, 1, 10, 2}, block);
    sheet->SetStyle(host::Area{1, 1, 1, 1}, host::StyleProperty::FontBold, Variant(true));
    // Formats follow the sheet rows: 2 to 4 amounts, 5 risk as a percent, 6 and 7 the factors, 8
    // the interval, 9 the whole sample size, 10 the precision.
    sheet->SetStyle(host::Area{2, 2, 4, 2}, host::StyleProperty::NumberFormat, Variant("#,###.00"));
    sheet->SetStyle(host::Area{5, 2, 5, 2}, host::StyleProperty::NumberFormat, Variant("0.00%"));
    sheet->SetStyle(host::Area{6, 2, 7, 2}, host::StyleProperty::NumberFormat, Variant("0.00"));
    sheet->SetStyle(host::Area{8, 2, 8, 2}, host::StyleProperty::NumberFormat, Variant("#,###.00"));
    sheet->SetStyle(host::Area{9, 2, 9, 2}, host::StyleProperty::NumberFormat, Variant("#,##0"));
    sheet->SetStyle(host::Area{10, 2, 10, 2}, host::StyleProperty::NumberFormat, Variant("#,###.00"));
    // Fits the columns to rows 2 to 10 only, so the title row does not set the width.
    sheet->AutoFitColumns(host::Area{2, 1, 10, 2});
    // Makes the new sheet the current output sheet.
    SetCurrentOutputSheet(book->Name(), sheet->Name());
  } catch (const std::exception& e) {
    ShowMessage(Msg(3136, "The plan could not be calculated: ") + e.what());
  }
}

void frmMUSPlan::cmdDone_Click() {
  try {
    // The typed values may have changed since the last calculation; one recorded line is enough.
    if (!Calculate(!plan_)) return;
    if (std::shared_ptr<Form> opener = Opener()) {
      // The interval is rounded half to even at 2 places. With no opener, or an opener without
      // txtSI, the dialog just unloads.
      if (Control* si = opener->Find("txtSI")) si->SetText(GeneralNumberText(RoundHalfEven(plan_->samplingInterval, 2)));
    }
    Unload();
  } catch (const std::exception& e) {
    ShowMessage(Msg(3136, "The plan could not be calculated: ") + e.what());
  }
}

void frmMUSPlan::cmdPrint_Click() {
  try {
    // What is printed is what the dialog shows: a plan not yet calculated is calculated first.
    if (!plan_ && !Calculate(true)) return;
    PrintFormToSheet(*this, Msg(3607, "MUS Plan Print"));
  } catch (const std::exception& e) {
    ShowMessage(Msg(3136, "The plan could not be calculated: ") + e.what());
  }
}

}  // namespace tf

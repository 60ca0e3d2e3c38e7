/*
 * Builds the attribute-sampling plan dialog. Compute checks the expected and tolerable rates (as
 * percents) and asks AttributePlan for the sample size, the expected deviations and a grid with
 * one row per number of errors. Calculate checks the risk, the rates and txtErrors against the new
 * plan, fills the boxes and the grid, saves the inputs and may record a script line. Only then
 * does it store plan_ and select the row. SelectRow and the txtErrors change handler keep
 * lblConclusion and the box in step, and choosing_ stops SelectRow's own write from calling
 * SelectRow again.
 */
#include "audit/frmRSPlan.h"

#include <cmath>
#include <exception>

#include "addin/MacroRecording.h"
#include "addin/ScriptBuffer.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "audit/PlanPrint.h"
#include "audit/SamplingInputs.h"
#include "audit/clsMUS.h"
#include "audit/frmMUSPlan.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"

namespace tf {

namespace {

// Preferences section that Initialize reads and Calculate writes.
constexpr const char* kSection = "RS";

}  // namespace

frmRSPlan::frmRSPlan() : Form("frmRSPlan", "Attribute Sampling Plan") {
  AddControl(ControlKind::Label, "lblEER").SetCaption("Expected Error Rate (%)");
  AddControl(ControlKind::TextBox, "txtEER");
  AddControl(ControlKind::Label, "lblTDR").SetCaption("Tolerable Deviation Rate (%)");
  AddControl(ControlKind::TextBox, "txtTDR");
  AddControl(ControlKind::Label, "lblRisks").SetCaption("Risk");
  Control& risks = AddControl(ControlKind::ComboBox, "cmbRisks");
  risks.SetStyle(kComboStyleDropDownList);
  AddRiskChoices(risks);
  AddControl(ControlKind::Label, "lblSampleSize").SetCaption("Sample Size");
  AddControl(ControlKind::TextBox, "txtSampleSize").SetEnabled(false);
  AddControl(ControlKind::Label, "lblMaxDeviations").SetCaption("Expected Deviations");
  AddControl(ControlKind::TextBox, "txtMaxDeviations").SetEnabled(false);
  // Only the header row exists until Calculate sizes the grid to the plan.
  Control& grid = AddControl(ControlKind::Grid, "grdResults");
  grid.SetCols(3);
  grid.SetRows(1);
  grid.SetTextMatrix(0, 0, "# of Errors");
  grid.SetTextMatrix(0, 1, "Beta Risk");
  grid.SetTextMatrix(0, 2, "Upper Error Limit");
  // The grid row chosen by its number of errors, so a macro or the command line chooses it too.
  AddControl(ControlKind::Label, "lblErrors").SetCaption("Errors Found");
  AddControl(ControlKind::TextBox, "txtErrors").SetToolTip("Errors Found (a row of the grid)");
  AddControl(ControlKind::Label, "lblConclusion");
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
  // Typing a number of errors after a calculation shows that row's sentence.
  Get("txtErrors").onChange = [this](Control& c) {
    // Ignored when there is no plan or while SelectRow writes the box. A text that names no row
    // leaves the last conclusion in place.
    if (!plan_ || choosing_) return;
    if (const std::optional<int> errors = ErrorsOf(c.Text(), *plan_)) SelectRow(*errors);
  };
}

// An empty box means the expected deviations. Otherwise only a whole k with 0 <= k < rows.size()
// is accepted: with 4 rows, "3" gives 3, while "4", "1.5" and "-1" give nothing.
std::optional<int> frmRSPlan::ErrorsOf(const std::string& text, const Plan& plan) {
  const std::string t = Trim(text);
  if (t.empty()) return plan.maxDeviations;
  const std::optional<double> k = FiniteNumber(t);
  if (!k || *k < 0 || *k != std::floor(*k) || *k >= static_cast<double>(plan.rows.size())) return std::nullopt;
  return static_cast<int>(*k);
}

// Names the last row index: 4 rows read "from 0 to 3", and an empty grid reads 0.
std::string frmRSPlan::ErrorsRefused(const Plan& plan) {
  return Msg(3604, "The number of errors found must be a whole number from 0 to ") +
         std::to_string(plan.rows.empty() ? 0 : plan.rows.size() - 1) + Msg(3605, " (the rows of the grid).");
}

std::optional<std::string> frmRSPlan::Compute(const std::string& expected, const std::string& tolerable, double risk,
                                              Plan& plan) {
  plan = Plan{};
  // An empty expected rate counts as 0. The accepted range is 0 to 25 inclusive.
  const std::optional<double> e = Trim(expected).empty() ? std::optional<double>(0.0) : FiniteNumber(expected);
  if (!e || !(*e >= 0) || !(*e <= 25)) return Msg(3150, "Invalid expected error rate (must be >= 0 and <= 25%)");
  // A tolerable rate above 100% is no rate: it is refused with the same message as a negative one.
  const std::optional<double> t = FiniteNumber(tolerable);
  if (!t || !(*t >= 0) || *t > 100) return Msg(3151, "Invalid tolerable deviation rate (must be >= 0%)");
  plan.expectedPercent = *e;
  plan.tolerablePercent = *t;
  plan.risk = risk;
  // The percents are divided by 100 before AttributePlan sees them (2 becomes 0.02). The expected
  // deviations come from the sample size, and the grid is built from both.
  plan.sampleSize = AttributePlan::SampleSize(*e / 100, *t / 100, risk);
  plan.maxDeviations = AttributePlan::ExpectedDeviations(plan.sampleSize, *e / 100);
  plan.rows = AttributePlan::Grid(plan.sampleSize, plan.maxDeviations, *t / 100, risk);
  return std::nullopt;
}

std::string frmRSPlan::RateText(const std::optional<double>& rate) {
  // A row without an upper limit shows "> " followed by 0.25 in the grid's four-decimal format.
  if (!rate) return "> " + Format(0.25, "0.0000");
  return Format(*rate, "0.0000");
}

// The certainty is 100 minus the risk: a risk of 5 reads "95% certainty".
std::string frmRSPlan::Conclusion(const AttributePlanRow& row, double risk) {
  return Msg(3152, "If ") + std::to_string(row.errors) + Msg(3153, " errors are found then there is a ") +
         GeneralNumberText(100 - risk) + Msg(3154, "% certainty that the population rate does not exceed ") +
         RateText(row.upperErrorLimit);
}

// Defaults when nothing is saved: expected rate 0, tolerable rate 5, risk 5.
bool frmRSPlan::Initialize() {
  Get("txtEER").SetText(modPerUser::GetUserSetting(kSection, "EER", "0"));
  Get("txtTDR").SetText(modPerUser::GetUserSetting(kSection, "TDR", "5"));
  const std::optional<double> level = ParseNumber(modPerUser::GetUserSetting(kSection, "Risk", "5"));
  Get("cmbRisks").SetListIndex(clsMUS::RiskIndex(level ? *level : 5) - 1);
  return true;
}

bool frmRSPlan::Calculate(bool record) {
  // Cleared first, so a refusal leaves no plan. The change handler and SelectRow then do nothing,
  // and the handlers calculate again.
  plan_.reset();
  const std::optional<double> risk = frmMUSPlan::RiskOf(Get("cmbRisks").Text());
  if (!risk) {
    ShowMessage(Msg(3134, "Choose a risk from the list: 1%, 5%, 10%, 15%, 20%."));
    return false;
  }
  Plan plan;
  if (const std::optional<std::string> problem = Compute(Get("txtEER").Text(), Get("txtTDR").Text(), *risk, plan)) {
    ShowMessage(*problem);
    return false;
  }
  // txtErrors is checked against the new plan before anything is shown. A number left over from a
  // larger plan refuses the whole calculation and leaves the boxes and grid unchanged.
  const std::optional<int> errors = ErrorsOf(Get("txtErrors").Text(), plan);
  if (!errors) {
    ShowMessage(ErrorsRefused(plan));
    return false;
  }
  Get("txtSampleSize").SetText(Format(static_cast<double>(plan.sampleSize), "#,##0"));
  Get("txtMaxDeviations").SetText(Format(static_cast<double>(plan.maxDeviations), "#,##0"));
  Control& grid = Get("grdResults");
  // One grid row per plan row plus the header: grid row r shows plan.rows[r - 1].
  grid.SetRows(static_cast<int>(plan.rows.size()) + 1);
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    grid.SetTextMatrix(r, 0, Format(static_cast<double>(plan.rows[i].errors), "#,##0"));
    grid.SetTextMatrix(r, 1, Format(plan.rows[i].betaRisk, "0.0000"));
    grid.SetTextMatrix(r, 2, RateText(plan.rows[i].upperErrorLimit));
  }
  // Saved only once the plan and the chosen row have been accepted.
  modPerUser::SaveUserSetting(kSection, "EER", GeneralNumberText(plan.expectedPercent));
  modPerUser::SaveUserSetting(kSection, "TDR", GeneralNumberText(plan.tolerablePercent));
  modPerUser::SaveUserSetting(kSection, "Risk", GeneralNumberText(*risk));
  MacroRecording& recording = MacroRecording::Instance();
  if (record && recording.IsRecording()) {
    ScriptBuffer& buffer = recording.Buffer();
    buffer.WriteLine("ReDim rsSampleSize(1)");
    buffer.WriteLine("rsSampleSize(1) = tally.SampleSize(" + GeneralNumberText(plan.expectedPercent) + ", " +
                     GeneralNumberText(plan.tolerablePercent) + ", " + GeneralNumberText(*risk) + ")");
    buffer.WriteLine();
  }
  plan_ = plan;
  // Must follow the assignment of plan_, because SelectRow returns without a plan.
  SelectRow(*errors);
  return true;
}

void frmRSPlan::SelectRow(int errors) {
  // An index outside the plan's rows is ignored.
  if (!plan_ || errors < 0 || errors >= static_cast<int>(plan_->rows.size())) return;
  Get("lblConclusion").SetCaption(Conclusion(plan_->rows[static_cast<std::size_t>(errors)], plan_->risk));
  // The box follows a row chosen in the grid, so the saved settings choose it again.
  if (Trim(Get("txtErrors").Text()).empty() && errors == plan_->maxDeviations) return;
  // Set around SetText so that the change handler returns at once instead of selecting the row
  // again.
  choosing_ = true;
  Get("txtErrors").SetText(std::to_string(errors));
  choosing_ = false;
}

void frmRSPlan::cmdCalculate_Click() {
  try {
    Calculate(true);
  } catch (const std::exception& e) {
    ShowMessage(Msg(3136, "The plan could not be calculated: ") + e.what());
  }
}

void frmRSPlan::cmdExcel_Click() {
  try {
    // Recalculates to pick up edits, and records only when no plan was held, as in the MUS dialog.
    if (!Calculate(!plan_)) return;
    const Plan& p = *plan_;
    host::WorkbookPtr book = HostApp().ActiveWorkbook();
    host::WorksheetPtr sheet = book ? AddUniqueSheet(*book, Msg(3155, "Sample Size")) : nullptr;
    if (!sheet) {
      ShowMessage(Msg(1634, "The output sheet could not be created."));
      return;
    }
    const auto rows = static_cast<std::int32_t>(p.rows.size());
    // Title in row 1, the four inputs in rows 2 to 5, a blank row 6, the header in row 7 and the
    // grid from row 8. With 4 grid rows the block is 11 by 3.
    Block block(7 + rows, 3);
    block(1, 1) = Variant(Msg(3155, "Sample Size"));
    block(2, 1) = Variant(Msg(3156, "Sample Size:"));
    block(2, 2) = Variant(static_cast<double>(p.sampleSize));
    block(3, 1) = Variant(Msg(3157, "Expected Error Rate (%):"));
    block(3, 2) = Variant(p.expectedPercent);
    block(4, 1) = Variant(Msg(3158, "Tolerable Error Rate (%):"));
    block(4, 2) = Variant(p.tolerablePercent);
    block(5, 1) = Variant(Msg(3159, "Beta Risk (%):"));
    block(5, 2) = Variant(p.risk);
    block(7, 1) = Variant("# of Errors");
    block(7, 2) = Variant("Beta Risk");
    block(7, 3) = Variant("Upper Error Limit");
    for (std::int32_t i = 0; i < rows; ++i) {
      const AttributePlanRow& r = p.rows[static_cast<std::size_t>(i)];
      block(8 + i, 1) = Variant(static_cast<double>(r.errors));
      block(8 + i, 2) = Variant(r.betaRisk);
      // A limit is written as a number when there is one, otherwise as the "> 0.2500" text.
      block(8 + i, 3) = r.upperErrorLimit ? Variant(*r.upperErrorLimit) : Variant(RateText(r.upperErrorLimit));
    }
    sheet->SetValues(host::Area{1, 1, 7 + rows, 3}, block);
    sheet->SetStyle(host::Area{1, 1, 1, 1}, host::StyleProperty::FontBold, Variant(true));
    sheet->SetStyle(host::Area{7, 1, 7, 3}, host::StyleProperty::FontBold, Variant(true));
    sheet->SetStyle(host::Area{2, 2, 2, 2}, host::StyleProperty::NumberFormat, Variant("#,##0"));
    // Error counts are whole numbers. Beta risk and limits get four decimals, which leaves any
    // text limit unchanged.
    sheet->SetStyle(host::Area{8, 1, 7 + rows, 1}, host::StyleProperty::NumberFormat, Variant("#,##0"));
    sheet->SetStyle(host::Area{8, 2, 7 + rows, 3}, host::StyleProperty::NumberFormat, Variant("0.0000"));
    // Fits the columns from row 2 onward, leaving out the title row.
    sheet->AutoFitColumns(host::Area{2, 1, 7 + rows, 3});
    SetCurrentOutputSheet(book->Name(), sheet->Name());
  } catch (const std::exception& e) {
    ShowMessage(Msg(3136, "The plan could not be calculated: ") + e.what());
  }
}

void frmRSPlan::cmdDone_Click() {
  try {
    if (!Calculate(!plan_)) return;
    if (std::shared_ptr<Form> opener = Opener()) {
      // With no opener, or an opener without txtNoItems, the dialog just unloads.
      if (Control* n = opener->Find("txtNoItems")) n->SetText(std::to_string(plan_->sampleSize));
    }
    Unload();
  } catch (const std::exception& e) {
    ShowMessage(Msg(3136, "The plan could not be calculated: ") + e.what());
  }
}

void frmRSPlan::cmdPrint_Click() {
  try {
    // What is printed is what the dialog shows: a plan not yet calculated is calculated first.
    if (!plan_ && !Calculate(true)) return;
    PrintFormToSheet(*this, Msg(3606, "Attribute Plan Print"));
  } catch (const std::exception& e) {
    ShowMessage(Msg(3136, "The plan could not be calculated: ") + e.what());
  }
}

}  // namespace tf

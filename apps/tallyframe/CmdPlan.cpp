// tallyframe plan attribute --expected E --tolerable T --risk R [--errors K]
// tallyframe plan mus [--population P] --materiality M [--expected E] --risk R
//
// The sampling plans of the sample dialog's planning buttons, printed as the dialogs show
// them: the attribute plan's sample size and its table of upper error limits, the monetary-unit
// plan's sampling interval, basic precision and approximate sample size. Nothing is opened or
// saved.

#include <iostream>
#include <optional>
#include <string>

#include "Commands.h"
#include "audit/clsMUS.h"
#include "audit/frmMUSPlan.h"
#include "audit/frmRSPlan.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "resources/Messages.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe plan attribute --expected E --tolerable T --risk R [--errors K]\n"
    "       tallyframe plan mus [--population P] --materiality M [--expected E] --risk R\n"
    "  attribute  the sample size for an expected error rate E and a tolerable deviation rate T\n"
    "             (percents), and the upper error limit for each number of errors found\n"
    "  mus        the monetary-unit sampling interval for a materiality M and an expected\n"
    "             misstatement E (amounts; E defaults to 0), its basic precision and, with a\n"
    "             population value P, the approximate sample size\n"
    "  --risk     the risk in percent: 1, 5, 10, 15 or 20 (\"5%\" is taken too)\n"
    "  --errors   the number of errors found whose conclusion is printed (a row of the table;\n"
    "             default: the expected deviations)\n";

// The first argument picks the plan. Every option after it takes one value, and the option names
// that are accepted depend on the plan.
int RunPlan(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kPlanSubcommand);
  if (args.empty() || (args[0] != "attribute" && args[0] != "mus")) {
    return UsageError(kPlanSubcommand, args.empty() ? "name the plan: attribute or mus"
                                                    : "unknown plan " + args[0] + " (choose attribute or mus)");
  }
  const bool attribute = args[0] == "attribute";
  std::optional<std::string> expected, tolerable, risk, population, materiality, errors;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each option points to the optional that holds its value. An option that belongs only to the
    // other plan, or any bare word, leaves the pointer null and is refused. Giving an option twice
    // keeps the later value.
    std::optional<std::string>* slot = nullptr;
    if (a == "--expected") slot = &expected;
    else if (a == "--risk") slot = &risk;
    else if (attribute && a == "--tolerable") slot = &tolerable;
    else if (attribute && a == "--errors") slot = &errors;
    else if (!attribute && a == "--population") slot = &population;
    else if (!attribute && a == "--materiality") slot = &materiality;
    if (slot == nullptr) return UsageError(kPlanSubcommand, "unknown option " + a + " for the " + args[0] + " plan");
    if (i + 1 >= args.size()) return UsageError(kPlanSubcommand, a + " needs a value");
    *slot = args[++i];
  }
  if (!risk) return UsageError(kPlanSubcommand, "--risk is required (1, 5, 10, 15 or 20)");
  std::string riskText = *risk;
  // Appends a percent sign unless one is already there, so "5" and "5%" both reach RiskOf as "5%".
  if (riskText.empty() || riskText.back() != '%') riskText += "%";
  // RiskOf gives no level for any text outside its list of risks; the level it returns is what
  // both Compute calls use.
  const std::optional<double> level = frmMUSPlan::RiskOf(riskText);
  if (!level) return UsageError(kPlanSubcommand, "--risk " + *risk + " is not one of 1, 5, 10, 15, 20");

  if (attribute) {
    if (!tolerable) return UsageError(kPlanSubcommand, "--tolerable is required for the attribute plan");
    frmRSPlan::Plan plan;
    // A missing --expected is taken as "0". Compute returns a message when it refuses the inputs,
    // and that ends with the refused status rather than a usage error.
    if (const std::optional<std::string> problem = frmRSPlan::Compute(expected.value_or("0"), *tolerable, *level, plan)) {
      std::cerr << "tallyframe plan: " << *problem << '\n';
      return kExitRefused;
    }
    // A missing --errors is passed as an empty string; the usage text describes the default as the
    // expected deviations.
    const std::optional<int> chosen = frmRSPlan::ErrorsOf(errors.value_or(""), plan);
    if (!chosen) {
      std::cerr << "tallyframe plan: --errors " << *errors << ": " << frmRSPlan::ErrorsRefused(plan) << '\n';
      return kExitRefused;
    }
    std::cout << Msg(3156, "Sample Size:") << ' ' << Format(static_cast<double>(plan.sampleSize), "#,##0") << '\n'
              << Msg(3157, "Expected Error Rate (%):") << ' ' << GeneralNumberText(plan.expectedPercent) << '\n'
              << Msg(3158, "Tolerable Error Rate (%):") << ' ' << GeneralNumberText(plan.tolerablePercent) << '\n'
              << Msg(3159, "Beta Risk (%):") << ' ' << GeneralNumberText(plan.risk) << '\n'
              << "Expected Deviations: " << plan.maxDeviations << "\n\n"
              << "# of Errors  Beta Risk  Upper Error Limit\n";
    for (const AttributePlanRow& row : plan.rows) {
      // Right-aligns the error count in an 11-character column, the width of the "# of Errors"
      // header: "12" gets nine spaces before it, and a count longer than 11 characters gets none.
      const std::string errors = Format(static_cast<double>(row.errors), "#,##0");
      std::cout << std::string(11 - std::min<std::size_t>(11, errors.size()), ' ') << errors << "  "
                << Format(row.betaRisk, "0.0000") << "     " << frmRSPlan::RateText(row.upperErrorLimit) << '\n';
    }
    // The chosen value is used directly as an index into the table's rows.
    std::cout << '\n'
              << frmRSPlan::Conclusion(plan.rows[static_cast<std::size_t>(*chosen)], plan.risk) << '\n';
    return kExitOk;
  }
  if (!materiality) return UsageError(kPlanSubcommand, "--materiality is required for the mus plan");
  frmMUSPlan::Plan plan;
  // A missing population is passed as an empty string; the usage text ties the approximate sample
  // size to a given population value.
  if (const std::optional<std::string> problem =
          frmMUSPlan::Compute(population.value_or(""), *materiality, expected.value_or("0"), *level, plan)) {
    std::cerr << "tallyframe plan: " << *problem << '\n';
    return kExitRefused;
  }
  // An interval below 1 only prints a warning to standard error; the plan is still printed and the
  // command succeeds.
  if (plan.intervalBelowOne) {
    std::cerr << "tallyframe plan: " << Msg(3135, "Warning: The resulting sampling interval is less than 1") << '\n';
  }
  // Compute supplies the interval, the precision and the sample size as ready text, while the two
  // factors are formatted here with two decimals.
  std::cout << Msg(3105, "Sampling Interval") << ": " << plan.intervalText << '\n'
            << Msg(3107, "Basic Precision") << ": " << plan.precisionText << '\n'
            << Msg(3143, "Approximate Sample Size") << ": " << plan.sampleSizeText << '\n'
            << Msg(3141, "Expansion Factor") << ": " << Format(plan.expansionFactor, "0.00") << '\n'
            << Msg(3142, "Reliability Factor") << ": " << Format(plan.reliabilityFactor, "0.00") << '\n';
  return kExitOk;
}

}  // namespace

const Subcommand kPlanSubcommand = {"plan", "compute an attribute or monetary-unit sampling plan", kUsage, RunPlan};

}  // namespace tf::app

/*
 * Builds the report as one string, section by section: the settings, the yield, a table of the
 * goals' worst values and the sensitivity of the dimensions. Samples done, samples analysed and
 * samples meeting the goals are counted separately, because the yield is taken over those done and
 * the distributions over those analysed. The last section has two forms: SensitivityText when
 * one-at-a-time results are supplied, otherwise a list ranked by correlation alone. Both get their
 * correlations from AddSampleCorrelations. The helpers in the unnamed namespace settle signs,
 * decimals and padding so that the columns line up.
 */
#include "tolerance/tolerance_report.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "tolerance/statistics.h"

namespace korvane {

namespace {

// value with decimals digits after the point; a value that rounds to zero has no minus sign.
std::string Fixed(double value, int decimals) {
  std::string text = ReportNumberText(value, decimals);
  // A text such as -0.000 consists only of the characters searched for, so its sign goes; -0.010
  // keeps its sign because of the 1.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// text right-aligned in width characters.
std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string Percent(double fraction) { return Fixed(100.0 * fraction, 1) + " %"; }

std::string SigmaText(const ErrorSettings& settings) {
  std::string text;
  // Pointers to the optionals let one loop test and print the three sigmas in the order of kinds.
  // An unset sigma is skipped, and with none set the text is empty.
  const std::optional<double>* sigmas[3] = {&settings.sigmaWidthMm, &settings.sigmaLengthMm, &settings.sigmaOffsetMm};
  const char* kinds[3] = {"widths", "lengths", "offsets"};
  for (int k = 0; k < 3; ++k) {
    if (!*sigmas[k]) continue;
    if (!text.empty()) text += ", ";
    text += MessageNumberText(**sigmas[k]) + " mm on " + kinds[k];
  }
  return text;
}

// The sigmas of the options, then each named parameter's: "0.02 mm on widths, 0.01 mm on w1".
std::string ScalesText(const PerturbationPlan& plan) {
  std::string text = SigmaText(plan.settings);
  for (const Dimension& dimension : plan.dimensions) {
    // A dimension without a parameter name takes no entry of its own here, since SigmaText has
    // already given the sigmas by kind.
    if (dimension.parameter.empty()) continue;
    if (!text.empty()) text += ", ";
    text += MessageNumberText(dimension.scaleMm) + " mm on " + dimension.parameter;
  }
  return text;
}

// The dimensions of the plan as "widths of sections 1 3 5, lengths of sections 2 4".
std::string DimensionsText(const PerturbationPlan& plan) {
  std::string text;
  const char* kinds[3] = {"widths", "lengths", "offsets"};
  for (int k = 0; k < 3; ++k) {
    std::string sections;
    for (const Dimension& dimension : plan.dimensions) {
      // The cast relies on the enumerators for widths, lengths and offsets having the values 0, 1
      // and 2, in the order of kinds. Named parameters are left for the second loop, so no
      // dimension is listed twice.
      if (dimension.parameter.empty() && static_cast<int>(dimension.kind) == k) {
        (sections += ' ') += std::to_string(dimension.section);
      }
    }
    if (sections.empty()) continue;
    if (!text.empty()) text += "; ";
    // Each section number was added with a space before it, so none is needed after the word
    // sections; sections 1 and 3 give "widths of sections 1 3".
    text += std::string(kinds[k]) + " of sections" + sections;
  }
  std::string named;
  for (const Dimension& dimension : plan.dimensions) {
    if (!dimension.parameter.empty()) (named += ' ') += dimension.parameter;
  }
  if (!named.empty()) text += (text.empty() ? "parameters" : "; parameters") + named;
  return text.empty() ? "none" : text;
}

std::string BoundText(const Goal& goal) {
  return std::string(goal.bound == GoalBound::kAtMost ? "<= " : ">= ") + MessageNumberText(goal.limit);
}

// Decimals of a quantity's values in the report.
int Decimals(GoalQuantity quantity) { return quantity == GoalQuantity::kGroupDelayNs ? 4 : 3; }

// The sensitivity section: each dimension alone at -step and +step, ranked by the margin it costs, with the
// correlations of the worst goal margin with its error and |error| over the samples.
std::string SensitivityText(const Goals& goals, const PerturbationPlan& plan, const SampleOutcomes& outcomes,
                            Sensitivities sensitivities) {
  // The sensitivities are taken by value, so the correlations go into this copy and the caller's
  // object, reached through a pointer to const, stays as it was.
  AddSampleCorrelations(goals, plan, outcomes, sensitivities);
  const std::string step = MessageNumberText(sensitivities.stepSigmas);
  const std::string at = plan.settings.uniform ? "at the ends of its range" : "at -" + step + " and +" + step + " sigma";
  std::string out = "sensitivity: change of the worst goal margin (dB; ns for group delay; negative: it shrinks)\n"
                    "with each error alone " + at + ", ranked by the margin lost (the larger drop);\n"
                    "r: correlation over the samples of the margin with the error and with |error| (an error that\n"
                    "costs margin either way has r(error) near 0 and r(|error|) negative):\n";
  const std::string minus = plan.settings.uniform ? "at -end" : "at -" + step + " sigma";
  const std::string plus = plan.settings.uniform ? "at +end" : "at +" + step + " sigma";
  // The widths used here (6, 12, 12, 14, 14, 10, 12) are repeated in the rows below, and the two
  // must change together. A longer text is not cut by Left or Right, so it pushes the rest of its
  // row to the right.
  out += Right("rank", 6) + "  " + Left("dimension", 12) + Right("margin lost", 12) + Right(minus, 14) +
         Right(plus, 14) + Right("r(error)", 10) + Right("r(|error|)", 12) + "\n";
  const auto correlation = [](const std::optional<double>& r) { return r ? Fixed(*r, 3) : std::string("n/a"); };
  int rank = 0;
  for (const DimensionSensitivity& entry : RankedSensitivities(sensitivities)) {
    const std::string name = DimensionName(plan.dimensions[entry.dimension]);
    // The rank advances only for dimensions that were analysed alone; the others show a dash and
    // use up no number. Their correlations are still printed, as those come from the samples.
    std::string row = Right(entry.analysed ? std::to_string(++rank) : "-", 6) + "  " + Left(name, 12);
    if (entry.analysed) {
      row += Right(Fixed(entry.MarginLost(), 3), 12) + Right(Fixed(entry.minusChange, 3), 14) +
             Right(Fixed(entry.plusChange, 3), 14);
    } else {
      row += Right("n/a", 12) + Right("-", 14) + Right("-", 14);
    }
    out += row + Right(correlation(entry.correlation), 10) + Right(correlation(entry.sizeCorrelation), 12) + "\n";
  }
  if (sensitivities.dimensions.empty()) out += "  (no dimension is perturbed)\n";
  if (sensitivities.interrupted) out += "  (interrupted: the dimensions without figures were not analysed alone)\n";
  return out;
}

}  // namespace

std::string ToleranceReportText(const ToleranceReportInput& input) {
  // goals, plan and outcomes are dereferenced without a test and must be set by the caller; only
  // sensitivities may be null.
  const Goals& goals = *input.goals;
  const PerturbationPlan& plan = *input.plan;
  const SampleOutcomes& outcomes = *input.outcomes;
  const SampleRange range = outcomes.range();
  const ErrorSettings& settings = plan.settings;
  std::string out;
  const auto line = [&](const std::string& text) { out += text + "\n"; };

  line("KORVANE tolerance run: " + input.structureName + " against the goals of " + input.goalsName);
  // DoneCount is the base of the yield, of the confidence interval and of the counts below, so an
  // interrupted run is not judged against the samples it never did.
  const long long done = outcomes.DoneCount();
  if (input.interrupted) {
    line("INTERRUPTED: " + std::to_string(done) + " of " + std::to_string(input.samples) +
         " samples done; the figures below are over those");
  }
  line("samples: " + std::to_string(input.samples) + ", seed " + std::to_string(settings.seed));
  line(std::string("errors: ") +
       (settings.uniform ? "uniform within +- the value given" : "normal, truncated at 3 sigma") + "; " +
       ScalesText(plan));
  line("perturbed: " + std::to_string(plan.dimensions.size()) + " dimensions (" + DimensionsText(plan) + ")");
  line(plan.AllModeNumbers()
           ? "mode numbers: all (1, 2, 3, ...) for the nominal structure and every sample, since position errors "
             "make the structure asymmetric"
           : "mode numbers: as the structure's symmetry gives them");
  if (!input.analysisText.empty()) line("analysis: " + input.analysisText);

  long long analysed = 0;
  long long met = 0;
  // The loop covers the whole range, including samples not done after a stop. The yield divides
  // met by done, so it relies on Meets being false for a sample that was not done.
  for (long long k = range.first; k <= range.last; ++k) {
    if (outcomes.Analysed(k)) ++analysed;
    if (outcomes.Meets(goals, k)) ++met;
  }
  line("");
  const ProportionInterval interval = WilsonInterval(met, done);
  // A sample that could not be analysed stays in the divisor: with 200 done, 190 analysed and 150
  // meeting the goals, the yield is 150 / 200 = 75 %, not 150 / 190. With none done the yield is
  // given as 0 and WilsonInterval returns the full range from 0 to 1.
  line("yield: " + Percent(done > 0 ? static_cast<double>(met) / static_cast<double>(done) : 0.0) +
       " (95 % confidence " + Percent(interval.low) + " to " + Percent(interval.high) + ")");
  std::string counts = "  " + std::to_string(met) + " of " + std::to_string(done) + " samples meet every goal";
  if (analysed < done) counts += "; " + std::to_string(done - analysed) + " could not be analysed and count as failing";
  line(counts);
  if (input.nominalWorst) {
    // The nominal values are put into a SampleRecord so that SampleMeetsGoals, which works on
    // records, can judge them.
    SampleRecord nominal;
    nominal.analysed = true;
    nominal.worst = *input.nominalWorst;
    line(std::string("  the nominal structure ") + (SampleMeetsGoals(goals, nominal) ? "meets" : "does not meet") +
         " every goal");
  } else {
    line("  the nominal structure could not be analysed");
  }

  // Each goal's worst value over the analysed samples.
  line("");
  line("worst value of each goal over the samples (dB; ns for group delay):");
  // Widths and headings share the column index, and the rows below use the same widths, with the
  // five quantiles in columns 5 to 9. A new column must be added in both arrays and in the row
  // code.
  const std::size_t widths[] = {6, 16, 18, 12, 11, 11, 11, 11, 11, 11, 11};
  const char* headings[] = {"goal", "quantity", "range (GHz)", "bound", "nominal",
                            "min",  "5 %",      "median",      "95 %",  "max"};
  std::string heading = Right(headings[0], widths[0]) + "  " + Left(headings[1], widths[1]) +
                        Left(headings[2], widths[2]) + Left(headings[3], widths[3]);
  for (int c = 4; c < 10; ++c) heading += Right(headings[c], widths[c]);
  line(heading);
  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    const Goal& goal = goals.goals[g];
    const int decimals = Decimals(goal.quantity);
    std::string row = Right(std::to_string(g + 1), widths[0]) + "  " +
                      Left(std::string(GoalQuantityName(goal.quantity)), widths[1]) +
                      Left(MessageNumberText(goal.fromGHz) + " to " + MessageNumberText(goal.toGHz), widths[2]) +
                      Left(BoundText(goal), widths[3]);
    // nominalWorst is indexed by goal, so when present it must hold a value for each goal, in the
    // order of goals.goals.
    row += Right(input.nominalWorst ? Fixed((*input.nominalWorst)[g], decimals) : "-", widths[4]);
    std::vector<double> values;
    // Reserving for the analysed count avoids regrowth, since exactly that many values are added
    // below.
    values.reserve(static_cast<std::size_t>(analysed));
    for (long long k = range.first; k <= range.last; ++k) {
      if (outcomes.Analysed(k)) values.push_back(outcomes.Worst(k)[g]);
    }
    // SortedQuantile expects ascending order and does not check it.
    std::sort(values.begin(), values.end());
    const double quantiles[] = {0.0, 0.05, 0.5, 0.95, 1.0};
    for (int q = 0; q < 5; ++q) {
      // SortedQuantile cannot take an empty span, so without analysed samples the five columns
      // show dashes.
      row += Right(values.empty() ? "-" : Fixed(SortedQuantile(values, quantiles[q]), decimals), widths[5 + q]);
    }
    line(row);
  }

  line("");
  // With one-at-a-time results their section ends the report; the list by correlation below is for
  // runs without them.
  if (input.sensitivities != nullptr) {
    out += SensitivityText(goals, plan, outcomes, *input.sensitivities);
    return out;
  }
  // Sensitivity: each error against the worst goal margin.
  line("sensitivity: correlation of each error with the worst goal margin, largest first:");
  // Only the dimension indices are filled in before the call, because there are no figures from
  // analysing a dimension alone; the sort and the rows below use nothing but the index and the
  // correlation.
  Sensitivities correlations;
  correlations.dimensions.resize(plan.dimensions.size());
  for (std::size_t j = 0; j < plan.dimensions.size(); ++j) correlations.dimensions[j].dimension = j;
  AddSampleCorrelations(goals, plan, outcomes, correlations);
  struct Entry {
    std::size_t dimension;
    std::optional<double> correlation;
  };
  std::vector<Entry> entries;
  for (const DimensionSensitivity& d : correlations.dimensions) entries.push_back({d.dimension, d.correlation});
  // Entries with a correlation come before those without; two without compare as equal, which
  // keeps the ordering valid for the sort, and the stable sort leaves them in plan order.
  // Correlations of 0.2, none and -0.7 are listed as -0.7, 0.2, none.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (!a.correlation || !b.correlation) return a.correlation.has_value() && !b.correlation.has_value();
    return std::fabs(*a.correlation) > std::fabs(*b.correlation);
  });
  int rank = 0;
  for (const Entry& entry : entries) {
    const std::string name = DimensionName(plan.dimensions[entry.dimension]);
    if (entry.correlation) {
      line(Right(std::to_string(++rank), 6) + "  " + Left(name, 12) + Right(Fixed(*entry.correlation, 3), 8));
    } else {
      // The padded n/a is eight characters wide, like the numbers in the other branch, and the
      // rank is not advanced.
      line(Right("-", 6) + "  " + Left(name, 12) + "     n/a  (the error or the margin does not vary)");
    }
  }
  if (entries.empty()) line("  (no dimension is perturbed)");
  return out;
}

}  // namespace korvane

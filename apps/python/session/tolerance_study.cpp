/*
 * Analyses a nominal structure and samples of it with drawn dimension errors, judging each against
 * goals, or repeats one sample alone. RunToleranceStudy checks the options, structure, goals and
 * plan in turn, so that the first analysis starts only once they fit. One analyser, made for the
 * planned goal points and the plan's mode numbers, then serves the nominal structure, the samples
 * and the one-at-a-time runs. RegenerateSample makes its own analyser and needs just the plan and
 * the sample number to draw the errors again.
 */
#include "python/session/tolerance_study.h"

#include <cstdint>
#include <stdexcept>

#include "analysis/analysis_setup.h"
#include "goals/goal_plan.h"
#include "goals/goals_check.h"
#include "python/session/analysis_refused.h"
#include "tolerance/sample_analysis.h"
#include "tolerance/tolerance_report.h"
#include "tolerance/tolerance_run.h"

namespace korvane::python {

namespace {

// Joins the problems with newlines into one exception, so a script sees them all at once.
[[noreturn]] void Refuse(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) {
    if (!text.empty()) text += '\n';
    text += problem;
  }
  throw std::invalid_argument(text);
}

// The report's line about each analysis, as korvane tolerance gives it.
std::string AnalysisText(const StructureDescription& structure, const GoalPlan& points) {
  return std::to_string(structure.basisCount) + " basis functions, " + std::to_string(structure.kernelCount) +
         " kernel elements, " + std::to_string(structure.modeCount) + " modes; " + std::to_string(points.PointCount()) +
         " frequency points per analysis";
}

}  // namespace

ToleranceStudy RunToleranceStudy(const StructureDescription& nominal, const Goals& goals,
                                 const std::string& structureName, const std::string& goalsName,
                                 const ToleranceStudyOptions& options, const std::atomic<bool>* stop) {
  if (options.samples < 1 || options.samples > kMaxSamples) {
    throw std::invalid_argument("samples = " + std::to_string(options.samples) + ": must be from 1 to " +
                                std::to_string(kMaxSamples));
  }
  const ErrorSettings& errors = options.errors;
  // One sigma is enough; the kinds without one are left unset in the settings given to the plan.
  if (!errors.sigmaWidthMm && !errors.sigmaLengthMm && !errors.sigmaOffsetMm) {
    throw std::invalid_argument("no error to draw: give sigma_width, sigma_length or sigma_offset");
  }
  // Refuses a split that would leave some shard without a sample, such as 8 shards for 5 samples.
  if (options.shard && options.shard->count > options.samples) {
    throw std::invalid_argument("shard " + std::to_string(options.shard->index) + "/" +
                                std::to_string(options.shard->count) + ": more shards than samples (" +
                                std::to_string(options.samples) + ")");
  }
  CollectingMessageSink sink;
  if (!CheckStructureForRun(nominal, options.run, sink)) ThrowRefused(RefusedAt::kStructure, sink);
  // Problems of the goals and of their named parameters are gathered first and refused together
  // below.
  std::vector<GoalsProblem> problems = CheckGoalsAgainstStructure(goals, nominal, goalsName);
  // A Structure holds values, not a description's parameters: a named parameter is refused.
  if (goals.vary) {
    for (GoalsProblem& problem : CheckNamedParameters(*goals.vary, nullptr, "the structure", goalsName)) {
      problems.push_back(std::move(problem));
    }
  }
  if (!problems.empty()) {
    std::vector<std::string> texts;
    for (const GoalsProblem& problem : problems) texts.push_back(problem.Describe());
    Refuse(texts);
  }

  ToleranceStudy study;
  // Without a vary the plan gets a null pointer; the notes are written straight into the study.
  study.plan = PlanPerturbations(nominal, errors, goals.vary ? &*goals.vary : nullptr, study.notes);
  const std::vector<std::string> ranges = CheckPerturbationRanges(nominal, study.plan);
  if (!ranges.empty()) Refuse(ranges);
  // The plan can come out empty although a sigma was given, when vary leaves out every section
  // that sigma applies to.
  if (study.plan.dimensions.empty()) {
    throw std::invalid_argument(
        "no dimension to perturb: the goals' vary lists none of sections 1 to N-1 for the "
        "kinds whose sigma is given");
  }
  const GoalPlan points = PlanGoalPoints(goals, nominal);
  // The control carries the job count and the stop flag into the analyser; run.control below gives
  // the same two to the sample runs.
  const SampleAnalyser analyse = MakeSampleAnalyser(goals, points, study.plan.AllModeNumbers(), options.run,
                                                     RunControl(options.jobs, stop));

  // The nominal structure goes first: if it cannot be analysed, the study ends before any sample
  // is run, and its worst values are what the sensitivities are measured with.
  const SampleAnalysis nominalAnalysis = analyse(nominal);
  if (!nominalAnalysis.analysed) {
    throw AnalysisRefused(RefusedAt::kStructure,
                          {"The nominal structure cannot be analysed: " + nominalAnalysis.message, kAnalysisCaption});
  }
  study.nominalWorst = nominalAnalysis.worst;
  // The whole run numbers its samples from 1: samples = 100 without a shard covers 1 to 100.
  study.range = options.shard ? ShardSamples(options.samples, *options.shard) : SampleRange{1, options.samples};
  SampleRunOptions run;
  run.control = RunControl(options.jobs, stop);
  // Sized by this shard's range and the number of goals, not by the whole run, and tested before
  // RunSamples starts.
  const std::string memory = SampleMemoryProblem(study.range.Size(), goals.goals.size());
  if (!memory.empty()) throw std::invalid_argument("samples = " + std::to_string(options.samples) + ": " + memory);
  SampleRunResult result = RunSamples(nominal, study.plan, study.range, goals.goals.size(), analyse, run);
  study.records = result.outcomes.Records(study.plan);
  study.interrupted = result.interrupted;
  study.header = SampleTableHeader(study.plan, goals);
  // A shard holds only part of the outcomes, so it ends with its records and header; its report
  // and sensitivities stay empty.
  if (!options.shard) {
    ToleranceReportInput input;
    input.structureName = structureName;
    input.goalsName = goalsName;
    input.goals = &goals;
    input.plan = &study.plan;
    input.samples = options.samples;
    input.analysisText = AnalysisText(nominal, points);
    input.nominalWorst = study.nominalWorst;
    input.outcomes = &result.outcomes;
    input.interrupted = study.interrupted;
    // A further set of analyses with the same analyser and control, run after the samples. The
    // input keeps pointers to this and other locals, so the report must be made inside this block.
    Sensitivities sensitivities = RunOneAtATime(nominal, study.plan, goals, study.nominalWorst, analyse, run);
    input.sensitivities = &sensitivities;
    study.report = ToleranceReportText(input);
    // Added after the report text is made and before the ranking, which therefore works on
    // sensitivities that include the correlations.
    AddSampleCorrelations(goals, study.plan, result.outcomes, sensitivities);
    study.sensitivities = RankedSensitivities(sensitivities);
  }
  return study;
}

RegeneratedSample RegenerateSample(const StructureDescription& nominal, const Goals& goals,
                                   const PerturbationPlan& plan, const RunOptions& run,
                                   const std::string& structureName, const std::string& goalsName, long long k) {
  RegeneratedSample sample;
  sample.record.sample = k;
  // The plan and k alone determine the draw here, so sample 57 needs none of the 56 before it.
  sample.record.errors = DrawErrors(plan, static_cast<std::uint64_t>(k));
  sample.structure = ApplyErrors(nominal, plan, sample.record.errors);
  // Planned from the nominal structure, as in the full run, not from the perturbed one; otherwise
  // the sample could be judged at other frequencies.
  const GoalPlan points = PlanGoalPoints(goals, nominal);
  const SampleAnalysis analysis = MakeSampleAnalyser(goals, points, plan.AllModeNumbers(), run)(sample.structure);
  sample.record.analysed = analysis.analysed;
  // A sample that failed keeps the record's initial worst values; the message is copied in either
  // case.
  if (analysis.analysed) sample.record.worst = analysis.worst;
  sample.message = analysis.message;
  // Failure is tested first, so SampleMeetsGoals is asked only about a record that holds worst
  // values.
  const std::string judged = !sample.record.analysed                  ? "it could not be analysed"
                             : SampleMeetsGoals(goals, sample.record) ? "it meets every goal"
                                                                      : "it does not meet every goal";
  sample.title = {"KORVANE tolerance sample " + std::to_string(k) + " of " + structureName + ", seed " +
                      std::to_string(plan.settings.seed),
                  "Against the goals of " + goalsName + ", " + judged,
                  "Every dimension as the tolerance run drew it (mm)"};
  return sample;
}

}  // namespace korvane::python

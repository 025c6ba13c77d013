/*
 * Runs an optimisation of a structure against a goals file, from command line to report. The cheap
 * checks of options and paths come first, then the goals and the structure are read and a study is
 * planned; its plan carries the goals, variables and points that the search and the report helpers
 * share. The search calls back into this code, which shows progress and passes on a pending
 * signal. The result is written before the report is printed, and an interrupted search takes the
 * same way out, differing in the added message and the exit status.
 */
#include "cli/optimize_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <variant>

#include "analysis/analysis_setup.h"
#include "base/message_box.h"
#include "base/number_text.h"
#include "cli/analysis_options.h"
#include "cli/command_parse.h"
#include "cli/interruption.h"
#include "base/file_identity.h"
#include "cli/safe_paths.h"
#include "cli/warning_sink.h"
#include "design/optimisation_study.h"
#include "design/structure_optimisation.h"
#include "goals/goals_check.h"
#include "goals/goals_reader.h"
#include "model/extended_counts.h"
#include "model/structure.h"
#include "model/description_writer.h"
#include "model/machining_grid.h"
#include "model/structure_source.h"
#include "model/structure_writer.h"
#include "base/replacement_file.h"

namespace korvane::cli {

namespace {

using namespace korvane;
using namespace korvane::design;

constexpr const char* kPrefix = "korvane optimize: ";
constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// What the command line gives.
struct OptimizeRequest {
  std::string structurePath;
  std::string goalsPath;
  std::string output;
  int maxEvaluations = 2000;
  double gridMm = korvane::kDefaultMachiningGridMm;  // --grid: the dimensions written are rounded to it
  AnalysisOptions analysis;
  korvane::RunOptions run;  // the default path or the extended analysis (--extended, --counts)
};

// A sink that writes each message of the analysis to standard error, as the analysis of a file does.
// Whether the default path takes a structure's counts (a file of a design's counts needs --extended).
bool FitsDefaultPath(const StructureDescription& structure) {
  CollectingMessageSink sink;
  // False only when the check fails with exactly one message and that message is about counts over
  // capacity. A structure refused for another reason, or for several, gives true, because the hint
  // to use --extended would not answer it.
  return CheckStructureLimits(structure, sink) ||
         !(sink.messages.size() == 1 && std::holds_alternative<CountsOverCapacity>(sink.messages.front().facts));
}

// The options of the extended analysis as given: "--extended ", with "--counts B/K/M " where given.
std::string ExtendedOptionsText(const RunOptions& run) {
  // Each part ends in a space so that the file name can be appended directly.
  return "--extended " + (run.counts ? "--counts " + AnalysisCountsText(*run.counts) + " " : std::string());
}

// The result is false in each case, so that CheckPaths can report and refuse in one return
// statement; the caller turns it into the usage exit status.
bool UsageError(const std::string& text) {
  std::cerr << kPrefix << text << "\n" << kPrefix << "run 'korvane optimize --help' for the usage\n";
  return false;
}

// Inputs must be regular files; the output, if it exists, a regular file that is no input.
bool CheckPaths(const OptimizeRequest& request) {
  for (const auto& [path, what] :
       {std::pair{request.structurePath, "the structure file"}, std::pair{request.goalsPath, "the goals file"}}) {
    // The error_code overload keeps a failed lookup from throwing. status follows symbolic links,
    // so a link to a regular file is accepted.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return UsageError(std::string(what) + " " + path + " does not exist");
    if (!std::filesystem::is_regular_file(status)) {
      return UsageError(std::string(what) + " " + path + " is not a regular file");
    }
  }
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(request.output, error);
  // A missing output is fine, as it will be created; an existing directory or a device such as
  // /dev/null is refused.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return UsageError("the output " + request.output + " exists and is not a regular file");
  }
  // A description is written by putting new values into the text of the one read, and a .iv input
  // has no such text. RunOptimizeCommand relies on this check when it dereferences source for a
  // description output.
  if (IsDescriptionPath(request.output) && !IsDescriptionPath(request.structurePath)) {
    return UsageError("the output " + request.output + " names a structure description: optimize writes one from a "
                      "description only (give FILE.kvs.toml, or OUT.iv)");
  }
  if (const std::string why = WhyNotAnOutput(request.output); !why.empty()) {
    return UsageError("the output " + request.output + " " + why);
  }
  for (const std::string& input : {request.structurePath, request.goalsPath}) {
    if (korvane::SameFile(request.output, input)) {
      return UsageError("the output " + request.output + " would overwrite an input file: " + input);
    }
  }
  return true;
}

// The first three lines of the structure file: its titles, kept in the file written.
std::array<std::string, 3> TitleLines(const std::string& path) {
  // A file with fewer than three lines leaves the remaining titles empty. The carriage return of a
  // CRLF file is dropped so that it does not become part of the title.
  std::array<std::string, 3> titles;
  std::ifstream in(path, std::ios::binary);
  for (std::string& title : titles) {
    std::getline(in, title);
    if (!title.empty() && title.back() == '\r') title.pop_back();
  }
  return titles;
}

// An infinite or NaN value is shown as "none" instead of being formatted as a number.
std::string Fixed(double value, int decimals) {
  return std::isfinite(value) ? ReportNumberText(value, decimals) : "none";
}

std::string Units(GoalQuantity quantity) { return quantity == GoalQuantity::kGroupDelayNs ? " ns" : " dB"; }

// One line per goal: what it asks and its worst value before and after.
void PrintGoals(std::ostream& out, const Goals& goals, const GoalsEvaluation& before, const GoalsEvaluation& after) {
  // Goals and both evaluations are read with the same index, so their lists must have the same
  // order and length. A margin of exactly 0 counts as met.
  for (std::size_t i = 0; i < goals.goals.size(); ++i) {
    const Goal& goal = goals.goals[i];
    const std::string unit = Units(goal.quantity);
    out << "goal " << i + 1 << ": " << GoalQuantityName(goal.quantity) << " " << GoalBoundName(goal.bound) << " "
        << QuotedNumberText(goal.limit, 2) << unit << " over " << QuotedNumberText(goal.fromGHz, 4) << " - "
        << QuotedNumberText(goal.toGHz, 4) << " GHz: worst " << Fixed(before.goals[i].worst, 3) << unit << " -> "
        << Fixed(after.goals[i].worst, 3) << unit << (after.goals[i].margin >= 0.0 ? " (met)" : " (not met)") << "\n";
  }
}

// The path and the counts each analysis ran with, for the report.
std::string AnalysisText(const CountsUsed& counts) {
  if (!counts.extended) {
    return "on the default path at the file's counts " + std::to_string(counts.basis) + "/" +
           std::to_string(counts.kernelLow) + "/" + std::to_string(counts.modes);
  }
  std::string kernel = std::to_string(counts.kernelLow);
  // The kernel count becomes a range only when its two ends differ: basis 8, kernel 20 to 30 and
  // modes 40 read "8/20-30/40", while a kernel of 20 at both ends reads "8/20/40".
  if (counts.kernelHigh != counts.kernelLow) kernel.append("-").append(std::to_string(counts.kernelHigh));
  return "on the extended path at " + std::to_string(counts.basis) + "/" + kernel + "/" + std::to_string(counts.modes) +
         " (kernel per junction)";
}

// "+-0.5 mm" when every variable has [vary]'s range; else each named parameter's range too.
std::string RangesText(const StructureOptimisationPlan& plan) {
  // There are three outcomes. Section variables alone give the common range, named parameters
  // alone give just their own ranges, and a mixture gives, for example, "+-0.5 mm (gap +-0.3 mm)"
  // for a parameter called gap.
  std::string text = "+-" + QuotedNumberText(plan.rangeMm, 3) + " mm";
  std::string named;
  for (std::size_t i = 0; i < plan.dimensions.dimensions.size(); ++i) {
    const Dimension& dimension = plan.dimensions.dimensions[i];
    if (dimension.parameter.empty()) continue;
    named += (named.empty() ? "" : ", ") + dimension.parameter + " +-" + QuotedNumberText(dimension.scaleMm, 3) + " mm";
  }
  // Only the first dimension is looked at, so a mixed plan must list its section variables before
  // the named parameters.
  const bool sections = !plan.dimensions.dimensions.empty() && plan.dimensions.dimensions.front().parameter.empty();
  if (named.empty()) return text;
  return sections ? text + " (" + named + ")" : named;
}

// True when each variable of the plan is a named parameter, which a description can hold.
bool OnlyNamedVariables(const StructureOptimisationPlan& plan) {
  // An empty list of dimensions gives true as well.
  return std::all_of(plan.dimensions.dimensions.begin(), plan.dimensions.dimensions.end(),
                     [](const Dimension& dimension) { return !dimension.parameter.empty(); });
}

// The description read with the best values of its varied parameters in place of their own.
bool WriteOptimisedDescription(const std::string& path, const ParameterSource& source,
                               const StructureOptimisationPlan& plan, const StructureOptimisationResult& result,
                               MessageSink& sink) {
  // The whole new text is made before the output is touched, so a value that cannot be put in
  // leaves an existing file as it was.
  const std::optional<std::string> text =
      WithParameterValues(source.text, ParameterValuesOf(plan, result.variables), source.file, sink);
  if (!text) return false;
  const ReplacementOutcome written = ReplaceFileWith(path, *text);
  if (!written.written) {
    std::cerr << kPrefix << "error: cannot write " << path << ": "
              << (written.readOnly ? "the file is read-only" : std::strerror(written.error)) << "\n";
    return false;
  }
  return true;
}

}  // namespace

int RunOptimizeCommand(int argc, char** argv) {
  CLI::App app{
      "Refines the dimensions that the goals file's [vary] table lists (widths, lengths, lateral positions of\n"
      "sections 1 to N-1, within range_mm of the file's values, mirror sections kept alike with\n"
      "keep_symmetric; or a description's parameters by name, NAME = { range = \"0.3 mm\" }) with NLopt's\n"
      "BOBYQA until every goal is met, and writes the structure file.\n"
      "Every step is an analysis of the whole structure at the goals' points, on all cores.",
      "korvane optimize"};
  OptimizeRequest request;
  app.add_option("file", request.structurePath, "Structure file or description to start from (FILE.iv, FILE.kvs.toml)")->required();
  app.add_option("--goals", request.goalsPath, "Goals file (TOML: [[goal]] tables and a [vary] table)")->required();
  app.add_option("-o,--output", request.output, "Structure file to write (OUT.iv; OUT.kvs.toml: the description with the new values)")->required();
  app.add_option("--max-evaluations", request.maxEvaluations, "Analyses of the whole structure at most (2000)")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--grid", request.gridMm,
                 "Machining grid (mm): the dimensions written are rounded to it and the goals reported are "
                 "those of the rounded file (default 0.001)")
      ->type_name("MM");
  AddAnalysisOptions(app, request.analysis);
  AddFastSweepOptions(app, request.analysis);
  app.footer(
      "The report (each goal's worst value before and after) goes to standard output.\n"
      "Exit status: 0 written, 1 a structure or goals file refused (nothing written), 2 usage error,\n"
      "130 interrupted by Ctrl-C (143 by SIGTERM): the best structure so far was written.");
  if (const int status = ParseCommandArguments(app, argc, argv, kPrefix, "optimize"); status >= 0) return status;
  if (!ResolveRunOptions(request.analysis, request.run, std::cerr)) return kExitUsage;
  if (const std::string problem = korvane::MachiningGridProblem(request.gridMm); !problem.empty()) {
    std::cerr << "korvane: --grid: " << problem << "\n";
    return kExitUsage;
  }
  if (!CheckPaths(request)) return kExitUsage;

  GoalsReading reading = ReadGoalsFile(request.goalsPath);
  if (!reading.goals) {
    for (const GoalsProblem& problem : reading.problems)
      std::cerr << kPrefix << "error: " << problem.Describe() << "\n";
    return kExitFailed;
  }
  StandardErrorSink sink(request.structurePath);
  StructureDescription nominal;
  if (!ReadStructureFile(request.structurePath, nominal, sink)) return kExitFailed;
  // A description's named parameters may be varied: its source is kept for compiling it again.
  std::shared_ptr<const ParameterSource> source;
  // source stays null for a .iv input. Later steps use that to tell where the titles come from,
  // and the study receives it to compile the description with other values.
  if (IsDescriptionPath(request.structurePath)) {
    std::optional<ParameterSource> read = ReadParameterSource(request.structurePath, sink);
    if (!read) return kExitFailed;
    source = std::make_shared<const ParameterSource>(std::move(*read));
  }
  OptimisationRefusal refusal;
  std::optional<OptimisationStudy> study =
      PlanOptimisationStudy(nominal, *reading.goals, request.goalsPath, request.structurePath, source, request.run,
                            korvane::RunControl(request.analysis.jobs), refusal);
  // A refusal can concern the structure or the goals file; both lists are printed before the
  // missing study ends the run.
  for (const Message& message : refusal.structureMessages) sink.Report(message);
  for (const GoalsProblem& problem : refusal.goalsProblems) {
    std::cerr << kPrefix << "error: " << problem.Describe() << "\n";
  }
  if (!study) return kExitFailed;
  for (const std::string& note : study->notes)
    std::cerr << kPrefix << "warning: " << request.goalsPath << ": " << note << "\n";
  StructureOptimisationPlan& plan = study->plan;
  // plan is a reference into study, so this sets the grid the search will see; it has to be done
  // before OptimiseStructure for the reported goals to be those of the rounded dimensions.
  plan.gridMm = request.gridMm;
  std::string error;

  // Whether all variables are named is known only once the plan exists. Testing it before the
  // search avoids spending the analyses on a result that could not be written.
  if (IsDescriptionPath(request.output) && !OnlyNamedVariables(plan)) {
    std::cerr << kPrefix << "error: " << request.goalsPath
              << ": [vary] lists section numbers, which a description cannot hold as optimised: write OUT.iv\n";
    return kExitFailed;
  }

  const auto start = std::chrono::steady_clock::now();
  // Until this point SIGINT and SIGTERM act as they did when the command started. The guard must
  // live to the end of the function: it keeps a first signal from ending the process while the
  // result is being written, and the exit status is taken from it.
  InterruptionGuard watch;
  // Progress uses terminal control sequences, so it is left out when standard error goes to a file
  // or a pipe.
  const bool showProgress = !request.analysis.quiet && isatty(STDERR_FILENO) == 1;
  int asked = 0;
  // Called by the search; returning true asks it to stop. asked counts these calls, and the
  // progress line is redrawn at every tenth one to keep the output small.
  auto interrupted = [&] {
    ++asked;
    if (showProgress && asked % 10 == 0) std::cerr << "\r\x1b[Koptimising: analysis " << asked << std::flush;
    return watch.interrupted();
  };
  StructureOptimisationResult result;
  const bool optimised = OptimiseStructure(plan, request.maxEvaluations, interrupted, result, error);
  // Clears the progress line so that the next message does not start in the middle of it.
  if (showProgress) std::cerr << "\r\x1b[K" << std::flush;
  // Only a structure that cannot be analysed ends the run here; an interruption is read from
  // result.outcome after the best structure has been written.
  if (!optimised) {
    std::cerr << kPrefix << "error: the structure " << request.structurePath << " cannot be analysed: " << error
              << "\n";
    return kExitFailed;
  }
  // A description output takes the new parameter values, while any other output takes the whole
  // best structure. In the second case the titles are read again from a .iv input, but come from
  // the compiled structure when the input was a description, whose first lines are not titles.
  if (IsDescriptionPath(request.output)) {
    if (!WriteOptimisedDescription(request.output, *source, plan, result, sink)) return kExitFailed;
  } else if (!WriteStructureFile(request.output, result.best,
                                 source ? nominal.titleLines : TitleLines(request.structurePath), error)) {
    std::cerr << kPrefix << "error: " << error << "\n";
    return kExitFailed;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "korvane optimize: " << request.structurePath << " against " << request.goalsPath << ", "
            << plan.variableCount << " variables within " << RangesText(plan) << "; analysed "
            << AnalysisText(result.counts) << "\n";
  PrintGoals(std::cout, plan.goals, result.before, result.after);
  std::cout << "cost " << Fixed(result.before.cost, 6) << " -> " << Fixed(result.after.cost, 6) << " dB^2 after "
            << result.evaluations << " analyses at " << plan.points.PointCount() << " points in " << Fixed(seconds, 2)
            << " s; " << (result.after.met ? "every goal met" : "not every goal met") << "\n";
  // The second test catches a signal that arrived after the search had finished, for instance
  // during the write. The callback reports an interruption only after a signal, so exitStatus()
  // then has a signal number to work with: 128 + 2 = 130 for SIGINT.
  const bool stopped = result.outcome == LocalSearchOutcome::kInterrupted || watch.interrupted();
  if (stopped) std::cout << "interrupted: the best structure so far was written\n";
  std::cout << "wrote " << request.output;
  // The optimised structure may have counts that the default path refuses, so the user is given
  // the command with the options this run used.
  if (!FitsDefaultPath(result.best)) {
    std::cout << "; analyse it as optimised with: korvane " << ExtendedOptionsText(request.run) << request.output;
  }
  std::cout << "\n";
  return stopped ? watch.exitStatus() : kExitSuccess;
}

}  // namespace korvane::cli

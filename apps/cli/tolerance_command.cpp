/*
 * Runs a Monte-Carlo tolerance analysis from its arguments to its report. ParseRequest settles
 * what can be judged without reading the files' contents, PrepareRun reads the goals and the
 * structure into a Setup, and RunToleranceCommand then takes one of four ways: print the
 * fingerprint, write one sample, merge part tables, or analyse samples. The last three share one
 * plan and one analyser. A signal sets a flag that the analyses are given and that is looked at
 * between the long steps. Reports go to standard output; progress, warnings and errors go to
 * standard error.
 */
#include "cli/tolerance_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "analysis/analysis_setup.h"
#include "base/message_box.h"
#include "base/number_text.h"
#include "base/sha256.h"
#include "cli/analysis_options.h"
#include "cli/batch.h"
#include "cli/command_parse.h"
#include "cli/interruption.h"
#include "base/file_identity.h"
#include "cli/safe_paths.h"
#include "cli/warning_sink.h"
#include "goals/goal_plan.h"
#include "goals/goals_check.h"
#include "goals/goals_reader.h"
#include "model/structure.h"
#include "model/structure_source.h"
#include "model/structure_writer.h"
#include "tolerance/perturbation.h"
#include "tolerance/sample_analysis.h"
#include "tolerance/sample_table.h"
#include "tolerance/sensitivity.h"
#include "tolerance/shards.h"
#include "tolerance/table_fingerprint.h"
#include "tolerance/tolerance_report.h"
#include "tolerance/tolerance_run.h"

namespace korvane::cli {

namespace {

using namespace korvane;

constexpr const char* kPrefix = "korvane: ";
constexpr int kExitInterruptedBySigint = 130;
constexpr int kExitInterruptedBySigterm = 143;

// A sink that writes each message of the analysis to standard error, as the analysis of a file does.
// What the command line asks of one tolerance run.
struct ToleranceRequest {
  std::string structurePath;
  std::string goalsPath;
  long long samples = 0;
  std::string seedText;
  ErrorSettings settings;
  std::string tablePath;
  // 0 means that --only was not given, which works as a mark because samples are numbered from 1.
  long long only = 0;
  std::string onlyOutput;
  std::string shardText;
  // Set by ParseRequest from shardText once that is valid; empty means that the whole run is
  // meant.
  std::optional<Shard> shard;
  std::vector<std::string> collect;
  bool fingerprint = false;
  AnalysisOptions analysis;
  korvane::RunOptions run;  // the default path or the extended analysis (--extended, --counts)
};

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Reports a usage error; returns its exit status.
int Usage(const std::string& text) {
  std::cerr << kPrefix << "tolerance: " << text << "\n" << kPrefix << "run 'korvane tolerance --help' for the usage\n";
  return kExitUsage;
}

// Reports a usage error; returns false.
bool UsageError(const std::string& text) {
  // The exit status is dropped here, since ParseRequest returns kExitUsage itself when a check
  // gives false.
  Usage(text);
  return false;
}

// An input must be a regular file (or a link to one).
bool CheckInput(const std::string& path, const char* what) {
  // The overload with an error_code keeps a failed lookup from throwing; the failure shows in the
  // type of the status returned.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return UsageError(std::string(what) + " " + path + " does not exist");
  if (!std::filesystem::is_regular_file(status))
    return UsageError(std::string(what) + " " + path + " is not a regular file");
  return true;
}

// An output, if it exists, must be a regular file, and must not be one of the inputs.
bool CheckOutput(const std::string& path, const char* what, const ToleranceRequest& request) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return UsageError(std::string(what) + " " + path + " exists and is not a regular file");
  }
  // Adds the cases that the status above does not show: "-", and a symbolic link to nothing, which
  // counts there as not existing.
  if (const std::string why = WhyNotAnOutput(path); !why.empty()) {
    return UsageError(std::string(what) + " " + path + " " + why);
  }
  for (const std::string& input : {request.structurePath, request.goalsPath}) {
    if (korvane::SameFile(path, input)) {
      return UsageError(std::string(what) + " " + path + " would overwrite an input file: " + input);
    }
  }
  for (const std::string& part : request.collect) {
    if (korvane::SameFile(path, part)) {
      return UsageError(std::string(what) + " " + path + " would overwrite a part table: " + part);
    }
  }
  return true;
}

constexpr const char* kNoErrorToDraw = "no error to draw: give --sigma-width, --sigma-length or --sigma-offset";

bool AnyOptionSigma(const ErrorSettings& settings) {
  return settings.sigmaWidthMm || settings.sigmaLengthMm || settings.sigmaOffsetMm;
}

// Parses the command line. Returns -1 when the run is to go on, else the exit status.
int ParseRequest(int argc, char** argv, ToleranceRequest& request) {
  CLI::App app{
      "Monte-Carlo tolerance run: analyses samples of the structure with random machining errors on the widths,\n"
      "lengths and positions (offsets) of sections 1 to N-1 and reports the fraction that meets the goals of\n"
      "GOALS.toml (the yield, with its 95 % Wilson interval), each goal's worst value over the samples and the\n"
      "dimensions whose errors matter most. The samples depend only on the structure, the goals' [vary] table,\n"
      "the seed and the sigmas, never on the machine or the number of workers.",
      "korvane tolerance"};
  app.add_option("file", request.structurePath, "Structure file (*.iv) or description (*.kvs.toml) of the nominal design")
      ->required()
      ->type_name("FILE.iv");
  app.add_option("--goals", request.goalsPath, "Goals file (TOML): [[goal]] tables, optionally [vary]")
      ->required()
      ->type_name("GOALS.toml");
  // The option pointers are kept so that, after parsing, the code can ask whether an option was
  // given and quote its value as typed.
  CLI::Option* samples =
      app.add_option("--samples", request.samples, "Number of samples N (1 to 1e12)")->required()->type_name("N");
  // Taken as text, so that the conversion below can insist on a plain unsigned number.
  app.add_option("--seed", request.seedText, "Seed of the errors: an integer from 0 to 2^64 - 1")
      ->required()
      ->type_name("S");
  // The sigmas are parsed into locals and copied into the settings only for options that were
  // given, so an option left out stays distinct from one given as 0.
  double sigmaWidth = 0.0, sigmaLength = 0.0, sigmaOffset = 0.0;
  CLI::Option* width = app.add_option("--sigma-width", sigmaWidth, "Sigma of the width errors (mm)")
                           ->type_name("MM")
                           ->check(FiniteNumber());
  CLI::Option* length = app.add_option("--sigma-length", sigmaLength, "Sigma of the length errors (mm)")
                            ->type_name("MM")
                            ->check(FiniteNumber());
  CLI::Option* offset = app.add_option("--sigma-offset", sigmaOffset,
                                       "Sigma of the position errors (mm); every analysis then numbers its modes 1, "
                                       "2, 3, ...")
                            ->type_name("MM")
                            ->check(FiniteNumber());
  app.add_flag("--uniform", request.settings.uniform,
               "Uniform errors within +- the given values, instead of normal ones truncated at 3 sigma");
  app.add_option("--table", request.tablePath, "Write a row per sample to this CSV file (with --shard: its rows)")
      ->type_name("PATH.csv");
  CLI::Option* only =
      app.add_option("--only", request.only, "Write the structure file of sample K only (with -o)")->type_name("K");
  app.add_option("-o", request.onlyOutput, "Structure file to write for --only")->type_name("OUT.iv");
  app.add_option("--shard", request.shardText, "Compute shard I of K only (with --table)")->type_name("I/K");
  // One --collect takes one or more files, so the parts can be listed after a single option.
  app.add_option("--collect", request.collect, "Merge these part tables and report the whole run")
      ->expected(1, -1)
      ->type_name("PART.csv");
  app.add_flag("--fingerprint", request.fingerprint,
               "Print the fingerprint of this run's tables (the first line of each, without its shard) and exit");
  AddAnalysisOptions(app, request.analysis);
  AddFastSweepOptions(app, request.analysis);
  app.footer(
      "Standard output holds the report only, the same for every number of workers, with or without --table and\n"
      "whether the samples ran in one process or in shards merged by --collect; progress and times go to\n"
      "standard error. A table's first line is the fingerprint of what its rows depend on (the structure and\n"
      "goals files' SHA-256, the version, the sample count, seed, errors and analysis, and its shard):\n"
      "--collect refuses a part made from other inputs, naming the first difference.\n"
      "Exit status: 0 done, 1 a goals, structure or part table that cannot be used or a file that cannot be\n"
      "written, 2 usage error, 130 interrupted (SIGINT; 143 SIGTERM) after the report of the samples done.");
  // ParseCommandArguments follows the same convention as this function: a negative value to go on,
  // otherwise the exit status.
  if (const int status = ParseCommandArguments(app, argc, argv, "korvane: tolerance: ", "tolerance"); status >= 0) {
    return status;
  }
  if (!ResolveRunOptions(request.analysis, request.run, std::cerr)) return kExitUsage;
  if (width->count() > 0) request.settings.sigmaWidthMm = sigmaWidth;
  if (length->count() > 0) request.settings.sigmaLengthMm = sigmaLength;
  if (offset->count() > 0) request.settings.sigmaOffsetMm = sigmaOffset;

  std::uint64_t seed = 0;
  const std::string& seedText = request.seedText;
  // from_chars stops at the first character that is not a digit and reports a value too large. For
  // "12x" it stops one short of the end, and 18446744073709551616 is one above the range, so both
  // are refused. Empty text and a leading sign are tested for separately.
  const auto parsed = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
  if (seedText.empty() || seedText[0] == '-' || seedText[0] == '+' || parsed.ec != std::errc() ||
      parsed.ptr != seedText.data() + seedText.size()) {
    return Usage("--seed " + seedText + ": the seed must be an integer from 0 to 18446744073709551615");
  }
  request.settings.seed = seed;
  // Checked before --only and --shard, whose own limits are measured against the sample count.
  if (request.samples < 1 || request.samples > kMaxSamples) {
    return Usage("--samples " + GivenText(*samples) + ": must be from 1 to " + std::to_string(kMaxSamples));
  }
  // A description's parameters may have their sigmas in [vary]: the goals tell, once read.
  if (!AnyOptionSigma(request.settings) && !IsDescriptionPath(request.structurePath)) return Usage(kNoErrorToDraw);
  const bool onlyGiven = only->count() > 0;
  // True when exactly one of the two is given: K without a file has nowhere to go, and a file
  // without K has no content.
  if (onlyGiven != !request.onlyOutput.empty()) return Usage("--only K and -o OUT.iv go together");
  if (onlyGiven && (request.only < 1 || request.only > request.samples)) {
    return Usage("--only " + GivenText(*only) + ": must be a sample of the run, from 1 to " +
                 std::to_string(request.samples));
  }
  if (onlyGiven && (!request.tablePath.empty() || !request.shardText.empty() || !request.collect.empty())) {
    return Usage(
        "--only writes one sample's structure file: it goes with neither --table, --shard nor "
        "--collect");
  }
  if (!request.shardText.empty()) {
    std::string error;
    request.shard = ParseShard(request.shardText, error);
    if (!request.shard) return Usage("--shard " + error);
    // A shard prints no report, so without a table its results would be lost.
    if (request.tablePath.empty()) return Usage("--shard needs --table PART.csv for its rows");
    if (!request.collect.empty()) return Usage("--shard and --collect exclude each other");
    // With 3 samples, 1/4 is refused: at least one of the four shards would have no sample.
    if (request.shard->count > request.samples) {
      return Usage("--shard " + request.shardText + ": more shards than samples (" + std::to_string(request.samples) +
                   ")");
    }
  }
  // --shard needs no mention here, because it has already demanded --table, which is refused.
  if (request.fingerprint && (onlyGiven || !request.tablePath.empty() || !request.collect.empty())) {
    return Usage("--fingerprint prints the run's fingerprint alone: it goes with neither --only, --table nor --collect");
  }
  if (!request.collect.empty() && !request.tablePath.empty()) {
    return Usage("--collect reads part tables and writes none: leave out --table");
  }
  // The file checks come last, so contradictions between options are reported without touching the
  // disk. Inputs go before outputs, as CheckOutput compares the output with them.
  if (!CheckInput(request.structurePath, "the structure file") || !CheckInput(request.goalsPath, "the goals file")) {
    return kExitUsage;
  }
  for (const std::string& part : request.collect) {
    if (!CheckInput(part, "the part table")) return kExitUsage;
  }
  if (!request.tablePath.empty() && !CheckOutput(request.tablePath, "the table", request)) return kExitUsage;
  if (onlyGiven && !CheckOutput(request.onlyOutput, "the structure file", request)) return kExitUsage;
  return -1;
}

// The progress of the samples on standard error, redrawn in place about ten times a second.
class SampleProgress {
 public:
  // The thread is started in the body and not in the initialiser list, because thread_ is declared
  // before mutex_, wake_ and finished_, which Draw uses and which must exist by then. The counter
  // is held by reference and must outlive this object.
  SampleProgress(bool enabled, long long total, const std::atomic<long long>& done)
      : enabled_(enabled), total_(total), done_(done) {
    if (enabled_) thread_ = std::thread([this] { Draw(); });
  }
  ~SampleProgress() {
    if (!enabled_) return;
    {
      // finished_ is set under the mutex so that Draw cannot miss the change between testing it
      // and going to sleep.
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    wake_.notify_one();
    // Joined before the line is erased, otherwise a last redraw could bring it back.
    thread_.join();
    std::cerr << "\r\x1b[K" << std::flush;
  }
  SampleProgress(const SampleProgress&) = delete;
  SampleProgress& operator=(const SampleProgress&) = delete;

 private:
  void Draw() {
    const auto start = std::chrono::steady_clock::now();
    // Held while drawing and released inside wait_for, which is when the destructor can take it.
    std::unique_lock lock(mutex_);
    // After 100 ms without an end the wait gives false and the line is redrawn; once finished_ is
    // set it gives true and the loop ends. A run shorter than 100 ms therefore draws nothing.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return finished_; })) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // The carriage return and the erase sequence clear the old text first, so a shorter line
      // leaves no remains of a longer one.
      std::cerr << "\r\x1b[Ksamples: " << done_.load() << " / " << total_ << ", " << FixedNumberText(seconds, 1) << " s"
                << std::flush;
    }
  }

  bool enabled_;
  long long total_;
  const std::atomic<long long>& done_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool finished_ = false;
};

std::string Seconds(double seconds) { return FixedNumberText(seconds, 2); }

// What every way of running needs: the inputs read and checked, and the plans.
struct Setup {
  // PrepareRun fills the fields in this order, since the later ones build on the earlier. After a
  // failure the remaining ones keep their defaults, so a Setup is to be used only when PrepareRun
  // returned no status.
  Goals goals;
  StructureDescription nominal;
  // Errors are drawn and applied by this plan, and the tables and the report are given the same
  // one.
  PerturbationPlan plan;
  GoalPlan points;
  RunFingerprint fingerprint;
};

// Reads and checks the goals and the structure, and plans the errors and the points. Returns the exit
// status on a failure.
std::optional<int> PrepareRun(const ToleranceRequest& request, Setup& setup) {
  GoalsReading reading = ReadGoalsFile(request.goalsPath);
  if (!reading.goals) {
    for (const GoalsProblem& problem : reading.problems)
      std::cerr << kPrefix << "error: " << problem.Describe() << "\n";
    return kExitAnalysisFailed;
  }
  setup.goals = std::move(*reading.goals);
  StandardErrorSink sink(request.structurePath);
  if (!ReadStructureFile(request.structurePath, setup.nominal, sink) ||
      !CheckStructureForRun(setup.nominal, request.run, sink)) {
    return kExitAnalysisFailed;
  }
  // Problems are collected over two checks and printed together, so one attempt shows what both of
  // them found.
  std::vector<GoalsProblem> problems = CheckGoalsAgainstStructure(setup.goals, setup.nominal, request.goalsPath);
  // Stays null for a plain structure file. A description is read a second time here, now for its
  // parameters.
  std::shared_ptr<const ParameterSource> source;
  if (IsDescriptionPath(request.structurePath)) {
    std::optional<ParameterSource> read = ReadParameterSource(request.structurePath, sink);
    if (!read) return kExitAnalysisFailed;
    source = std::make_shared<const ParameterSource>(std::move(*read));
  }
  const std::map<std::string, double> namedSigmas = setup.goals.vary ? NamedSigmas(*setup.goals.vary) : std::map<std::string, double>{};
  if (setup.goals.vary) {
    for (GoalsProblem& problem :
         CheckNamedParameters(*setup.goals.vary, source.get(), request.structurePath, request.goalsPath)) {
      problems.push_back(std::move(problem));
    }
  }
  if (!problems.empty()) {
    for (const GoalsProblem& problem : problems) std::cerr << kPrefix << "error: " << problem.Describe() << "\n";
    return kExitAnalysisFailed;
  }
  // ParseRequest lets a description through without a sigma option, because [vary] may hold sigmas
  // for its parameters. Now that the goals are read, at least one of the two places must supply
  // one.
  if (!AnyOptionSigma(request.settings) && namedSigmas.empty()) {
    return Usage(std::string(kNoErrorToDraw) + ", or a sigma of a parameter in [vary]");
  }
  std::vector<std::string> notes;
  // Without a [vary] table the plan is given a null pointer in its place. Its notes are printed as
  // warnings and do not stop the run.
  setup.plan =
      PlanPerturbations(setup.nominal, request.settings, setup.goals.vary ? &*setup.goals.vary : nullptr, notes);
  for (const std::string& note : notes)
    std::cerr << kPrefix << "warning: " << request.goalsPath << ": " << note << "\n";
  // Adds to the plan just made, so it has to come before the range check and the test for an empty
  // plan, which both judge the finished plan.
  if (const std::string problem = AddNamedDimensions(setup.plan, setup.nominal, source, namedSigmas); !problem.empty()) {
    std::cerr << kPrefix << "error: " << request.goalsPath << ": " << problem << "\n";
    return kExitAnalysisFailed;
  }
  const std::vector<std::string> ranges = CheckPerturbationRanges(setup.nominal, setup.plan);
  if (!ranges.empty()) {
    // The last message goes through Usage, which adds the hint about --help and supplies the exit
    // status; those before it are printed plainly. Three messages thus give three lines and one
    // hint.
    for (std::size_t i = 0; i + 1 < ranges.size(); ++i) std::cerr << kPrefix << "tolerance: " << ranges[i] << "\n";
    return Usage(ranges.back());
  }
  if (setup.plan.dimensions.empty()) {
    return Usage("no dimension to perturb: the [vary] table of " + request.goalsPath +
                 " lists none of sections 1 to N-1 for the kinds whose sigma is given");
  }
  setup.points = PlanGoalPoints(setup.goals, setup.nominal);
  FingerprintInputs inputs;
  // The fingerprint covers the files' bytes, read again from disk, so even an edit that changes no
  // value, such as one in a comment, gives a different fingerprint.
  const std::optional<std::string> structureHash = FileSha256Hex(request.structurePath);
  const std::optional<std::string> goalsHash = FileSha256Hex(request.goalsPath);
  if (!structureHash || !goalsHash) {
    // Names the file that could not be read; when both failed, the structure file is named.
    std::cerr << kPrefix << "error: cannot read " << (structureHash ? request.goalsPath : request.structurePath)
              << " again for the run's fingerprint\n";
    return kExitAnalysisFailed;
  }
  inputs.structureSha256 = *structureHash;
  inputs.goalsSha256 = *goalsHash;
  // The shard is not among the inputs: FingerprintLine receives it separately when a table is
  // written, so the parts of one run share the same fingerprint.
  inputs.samples = request.samples;
  inputs.settings = request.settings;
  inputs.run = request.run;
  setup.fingerprint = MakeRunFingerprint(inputs);
  return std::nullopt;
}

// The samples whose outcomes the run keeps: the shard's, or all (also for --collect).
SampleRange KeptSamples(const ToleranceRequest& request) {
  // Both ends belong to the range: without a shard, 1000 samples give 1 to 1000.
  return request.shard ? ShardSamples(request.samples, *request.shard) : SampleRange{1, request.samples};
}

// A stop before the first sample: nothing is written.
int ReportStopBeforeSamples() {
  std::cerr << kPrefix << "interrupted: nothing written\n";
  return InterruptedExitStatus(InterruptionGuard::Signal());
}

// --only K -o OUT.iv: sample K's structure file, and its row of the table on standard output.
int WriteOneSample(const ToleranceRequest& request, const Setup& setup, const SampleAnalyser& analyse) {
  SampleRecord record;
  record.sample = request.only;
  // The sample's number alone picks its errors from the plan, so sample K is drawn without going
  // through the K - 1 before it.
  record.errors = DrawErrors(setup.plan, static_cast<std::uint64_t>(request.only));
  const StructureDescription sample = ApplyErrors(setup.nominal, setup.plan, record.errors);
  SampleAnalysis analysis = analyse(sample);
  // Looked at before the result is used, since an analysis cut short could otherwise pass for a
  // sample that cannot be analysed.
  if (InterruptionGuard::Flag().load()) return ReportStopBeforeSamples();
  record.analysed = analysis.analysed;
  // The worst values are taken over only from a completed analysis; SampleMeetsGoals below is
  // likewise asked only then.
  if (record.analysed) record.worst = analysis.worst;
  const std::string title = "KORVANE tolerance sample " + std::to_string(request.only) + " of " +
                            FileName(request.structurePath) + ", seed " + std::to_string(request.settings.seed);
  const std::string judged = !record.analysed                        ? "it could not be analysed"
                             : SampleMeetsGoals(setup.goals, record) ? "it meets every goal"
                                                                     : "it does not meet every goal";
  std::string error;
  // Written also for a sample that could not be analysed, with that verdict among its heading
  // lines, so the geometry can be looked into.
  if (!WriteStructureFile(request.onlyOutput, sample,
                          {title, "Against the goals of " + FileName(request.goalsPath) + ", " + judged,
                           "Every dimension as the tolerance run drew it (mm)"},
                          error)) {
    std::cerr << kPrefix << "error: " << error << "\n";
    return kExitAnalysisFailed;
  }
  // Printed only once the structure file is written, so a row on standard output means that the
  // file exists too.
  std::cout << SampleTableHeader(setup.plan, setup.goals) << "\n" << SampleTableRow(setup.goals, record) << "\n";
  if (!record.analysed) std::cerr << kPrefix << "sample " << request.only << ": " << analysis.message << "\n";
  return kExitSuccess;
}

std::string AnalysisText(const StructureDescription& structure, const GoalPlan& points) {
  return std::to_string(structure.basisCount) + " basis functions, " + std::to_string(structure.kernelCount) +
         " kernel elements, " + std::to_string(structure.modeCount) + " modes; " + std::to_string(points.PointCount()) +
         " frequency points per analysis";
}

// The one-at-a-time analyses of the report, made where the report is printed (a whole run, or the collect
// step of a sharded one; never by a shard), on the sample loop with the run's workers.
Sensitivities OneAtATime(const Setup& setup, const SampleAnalysis& nominal, const SampleAnalyser& analyse, int jobs) {
  // Uses the same worker count and stop flag as the samples, but sets no counter and no failure
  // callback, so these analyses show no progress.
  SampleRunOptions options;
  options.control = korvane::RunControl(jobs, &InterruptionGuard::Flag());
  return RunOneAtATime(setup.nominal, setup.plan, setup.goals, nominal.worst, analyse, options);
}

}  // namespace

int RunToleranceCommand(int argc, char** argv) {
  ToleranceRequest request;
  if (const int status = ParseRequest(argc, argv, request); status >= 0) return status;
  // From here on SIGINT and SIGTERM stop the run: before the samples with nothing written, during them
  // with the report of the samples done.
  InterruptionGuard interruption;
  Setup setup;
  if (const std::optional<int> status = PrepareRun(request, setup)) return *status;
  // Comes after the goals, structure and plan are checked but before any analysis, so a run that
  // would be refused there yields no fingerprint.
  if (request.fingerprint) {
    std::cout << FingerprintText(setup.fingerprint) << "\n" << std::flush;
    return kExitSuccess;
  }
  const SampleRange kept = KeptSamples(request);
  // Measured on the samples kept, not on the whole run: a shard holds only its own part, which is
  // why sharding is the advice given. A --collect run has to hold every outcome, so it gets no
  // such advice.
  if (const std::string problem = SampleMemoryProblem(kept.Size(), setup.goals.goals.size()); !problem.empty()) {
    return Usage("--samples " + std::to_string(request.samples) + ": " + problem +
                 (request.collect.empty() ? "; run it in shards (--shard) of fewer samples" : ""));
  }
  const bool allModes = setup.plan.AllModeNumbers();
  // One analyser serves the nominal structure, the samples and the one-at-a-time analyses, so
  // their results can be compared. It is built with allModes from the plan even for the nominal
  // structure.
  const SampleAnalyser analyse =
      MakeSampleAnalyser(setup.goals, setup.points, allModes, request.run,
                         korvane::RunControl(request.analysis.jobs, &InterruptionGuard::Flag()));
  if (request.only > 0) return WriteOneSample(request, setup, analyse);

  // The nominal structure, analysed as every sample is.
  const SampleAnalysis nominal = analyse(setup.nominal);
  // The interruption is tested before the failure, so that a stopped analysis is not reported as a
  // fault of the structure.
  if (interruption.interrupted()) return ReportStopBeforeSamples();
  if (!nominal.analysed) {
    std::cerr << kPrefix << "error: the nominal structure cannot be analysed: " << nominal.message << "\n";
    return kExitAnalysisFailed;
  }

  // Holds pointers to the goals, the plan, the outcomes and the sensitivities, which must all live
  // until ToleranceReportText has returned. Each branch below keeps its own in locals and prints
  // before they go out of scope.
  ToleranceReportInput input;
  input.structureName = FileName(request.structurePath);
  input.goalsName = FileName(request.goalsPath);
  input.goals = &setup.goals;
  input.plan = &setup.plan;
  input.samples = request.samples;
  input.analysisText = AnalysisText(setup.nominal, setup.points);
  input.nominalWorst = nominal.worst;

  if (!request.collect.empty()) {
    // No sample is analysed on this way. The parts are checked against this run's fingerprint, and
    // if the merge reports any problem no report is printed.
    const MergedTables merged =
        MergeSampleTables(request.collect, request.samples, setup.plan, setup.goals, setup.fingerprint);
    if (interruption.interrupted()) return ReportStopBeforeSamples();
    if (!merged.problems.empty()) {
      for (const std::string& problem : merged.problems) std::cerr << kPrefix << "error: " << problem << "\n";
      return kExitAnalysisFailed;
    }
    input.outcomes = &merged.outcomes;
    // A shard leaves these analyses out, so they are made here, once for the merged run.
    const Sensitivities sensitivities = OneAtATime(setup, nominal, analyse, request.analysis.jobs);
    if (interruption.interrupted()) return ReportStopBeforeSamples();
    input.sensitivities = &sensitivities;
    std::cout << ToleranceReportText(input) << std::flush;
    return kExitSuccess;
  }

  const SampleRange range = kept;
  // Shared between the sample loop, which gets it as doneCount, and the progress thread, which
  // only reads it; declared before both so that it outlives them.
  std::atomic<long long> done{0};
  SampleRunOptions options;
  // The samples are shared among the workers; the flag stops the run before the next sample.
  options.control = korvane::RunControl(request.analysis.jobs, &InterruptionGuard::Flag());
  options.doneCount = &done;
  // The first few samples that cannot be analysed are named; the others only counted.
  constexpr long long kNamedFailures = 5;
  long long failures = 0;
  options.failure = [&failures](long long sample, const std::string& message) {
    // The count goes on after the naming stops: with 8 failures, five lines name a sample and a
    // closing line gives the total of 8.
    if (++failures <= kNamedFailures) {
      std::cerr << kPrefix << "sample " << sample << " could not be analysed: " << message << "\n";
    }
  };
  const auto start = std::chrono::steady_clock::now();
  SampleRunResult result;
  {
    // The inner block ends the progress display, its thread joined and its line erased, before
    // anything below is printed. It is shown only on a terminal, so a redirected log gets no
    // escape sequences.
    SampleProgress progress(!request.analysis.quiet && isatty(STDERR_FILENO) == 1, range.Size(), done);
    result = RunSamples(setup.nominal, setup.plan, range, setup.goals.goals.size(), analyse, options);
  }
  if (failures > kNamedFailures) {
    std::cerr << kPrefix << failures << " samples could not be analysed in all (the first " << kNamedFailures
              << " are named above); they count as failing\n";
  }
  // Covers the samples alone, not the nominal analysis before them or the one-at-a-time analyses
  // after them.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  int status = kExitSuccess;
  if (!request.tablePath.empty()) {
    std::string error;
    // A run without --shard is marked as shard 1 of 1, so whole tables and parts have the same
    // kind of first line.
    const std::string fingerprintLine = FingerprintLine(setup.fingerprint, request.shard.value_or(Shard{1, 1}));
    if (!WriteSampleTable(request.tablePath, fingerprintLine, setup.plan, setup.goals, result.outcomes, error)) {
      std::cerr << kPrefix << "error: " << error << "\n";
      // Only the status is changed: the report still follows, so a table that cannot be written
      // does not cost the results of a long run.
      status = kExitAnalysisFailed;
    }
  }
  // A shard has seen only part of the samples, so it prints no report; --collect does so from the
  // merged tables.
  if (!request.shard) {
    input.outcomes = &result.outcomes;
    input.interrupted = result.interrupted;
    const Sensitivities sensitivities = OneAtATime(setup, nominal, analyse, request.analysis.jobs);
    input.sensitivities = &sensitivities;
    std::cout << ToleranceReportText(input) << std::flush;
  }
  if (!request.analysis.quiet) {
    std::cerr << kPrefix << "tolerance: " << result.outcomes.DoneCount() << " samples";
    if (request.shard) {
      std::cerr << " of shard " << request.shard->index << "/" << request.shard->count << " (samples " << range.first
                << " to " << range.last << ")";
    }
    std::cerr << " in " << Seconds(seconds) << " s\n";
  }
  // Comes after the table and the report, which therefore hold the samples done so far. The
  // signal's status takes precedence over the 1 of a table that could not be written.
  if (result.interrupted) {
    std::cerr << kPrefix << "interrupted: " << result.outcomes.DoneCount() << " of " << range.Size() << " samples done\n";
    return interruption.exitStatus();
  }
  return status;
}

}  // namespace korvane::cli

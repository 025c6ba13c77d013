/*
 * Carries out the tool's main form: a command line becomes a BatchRequest with its output paths
 * named and checked, and the structure files are then analysed one after another into a single
 * exit status. RunBatch relies on a request for which ParseBatchRequest returned -1, because it
 * looks up outputs and twoPortOutputs by the position of the input. Progress, warnings and
 * messages share standard error, so the progress line is cleared before other text is written. The
 * interruption flag is looked at between the steps of a file, and once set it ends the batch.
 */
#include "cli/batch.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "analysis/progress_observer.h"
#include "base/file_identity.h"
#include "base/message_box.h"
#include "base/message_sink.h"
#include "base/number_text.h"
#include "base/terminal_bell.h"
#include "base/version.h"
#include "cli/analysis_options.h"
#include "cli/command_table.h"
#include "cli/file_summary.h"
#include "cli/input_name_warning.h"
#include "cli/interruption.h"
#include "cli/safe_paths.h"
#include "cli/warning_sink.h"
#include "runs/structure_check.h"

namespace korvane::cli {

namespace {

constexpr const char* kUsagePrefix = "korvane: ";

// The progress display: one line on standard error, fed by the sweep's progress ("point n / M")
// and redrawn in place; and the bell on standard output for each row of zeros, display or not.
class TerminalProgress final : public korvane::ProgressObserver {
 public:
  // The clock in start_ begins with construction, so the seconds shown count from the creation of
  // the object, not from the first point.
  TerminalProgress(bool enabled, std::string file) : enabled_(enabled), file_(std::move(file)) {}
  ~TerminalProgress() override { Clear(); }

  // Redraws at most once in 50 ms: with a point every 10 ms about one in five is drawn, and the
  // last point may never appear. After Clear the next point is drawn at once, because shown_ is
  // false again.
  void NextPoint(long long point, int intervalCount) override {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - lastDrawn_ < std::chrono::milliseconds(50)) return;
    lastDrawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // The carriage return goes back to the first column and the escape sequence erases to the end
    // of the line, so a shorter text leaves no remains of a longer one.
    std::cerr << "\r\x1b[K" << file_ << ": point " << point << " / " << intervalCount << ", "
              << korvane::FixedNumberText(elapsed, 1) << " s" << std::flush;
    shown_ = true;
  }

  void RowsOfZeros(long long, int count) override { korvane::RingBell(count); }

  // Removes the line, so that a message or the next file starts on a clean line.
  void Clear() {
    // With the display off shown_ never becomes true, so no escape sequence reaches a redirected
    // standard error.
    if (!shown_) return;
    std::cerr << "\r\x1b[K" << std::flush;
    shown_ = false;
  }

 private:
  bool enabled_;
  std::string file_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDrawn_{};
};

// Checks the request and works out the two output names of every input, or reports a usage error.
bool PlanOutputs(const BatchRequest& request, std::vector<korvane::OutputNames>& outputs, std::ostream& err) {
  // An override is one fixed path that every input would share, hence the limit to a single
  // structure file.
  const bool overridden = !request.resultsOverride.empty() || !request.groupDelayOverride.empty();
  if (overridden && request.structureFiles.size() != 1) {
    err << kUsagePrefix << "--spv and --gdv need exactly one structure file\n";
    return false;
  }
  if (!CheckInputPaths(request.structureFiles, kUsagePrefix, err)) return false;
  for (const std::string& input : request.structureFiles) {
    // Replacing three characters needs at least one more in front: "a.iv" gives "a.spv", while
    // ".iv" would leave nothing but the extension.
    if (input.size() <= 3) {
      err << kUsagePrefix << "the structure file path '" << input
          << "' is too short: the outputs are named by replacing its last three characters\n";
      return false;
    }
    korvane::OutputNames names = korvane::DeriveOutputNames(input);
    // Each override replaces only its own name; with --spv alone the group-delay file keeps its
    // derived name.
    if (!request.resultsOverride.empty()) names.results = request.resultsOverride;
    if (!request.groupDelayOverride.empty()) names.groupDelay = request.groupDelayOverride;
    outputs.push_back(names);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string* written[] = {&outputs[i].results, &outputs[i].groupDelay};
    // Derived names of one input differ in their extension, so this chiefly meets overrides such
    // as --spv out --gdv out.
    if (korvane::SameFile(outputs[i].results, outputs[i].groupDelay)) {
      err << kUsagePrefix << "the results file " << outputs[i].results << " and the group-delay file "
          << outputs[i].groupDelay << " are the same file\n";
      return false;
    }
    // Compares with every input, not just the one the output belongs to, since a later analysis
    // would otherwise read a file that an earlier one had replaced.
    for (const std::string* output : written) {
      for (const std::string& input : request.structureFiles) {
        if (korvane::SameFile(*output, input)) {
          err << kUsagePrefix << "the output file " << *output << " would overwrite the structure file " << input
              << "\n";
          return false;
        }
      }
      // Looking back at earlier entries covers each pair once. Listing a.iv twice ends here, as
      // does a.iv beside a.xx, because both give a.spv.
      for (std::size_t j = 0; j < i; ++j) {
        for (const std::string* earlier : {&outputs[j].results, &outputs[j].groupDelay}) {
          if (korvane::SameFile(*output, *earlier)) {
            err << kUsagePrefix << "two structure files would write the same output file " << *earlier << " and "
                << *output << "\n";
            return false;
          }
        }
      }
    }
  }
  std::vector<std::string> written;
  for (const korvane::OutputNames& names : outputs) written.insert(written.end(), {names.results, names.groupDelay});
  return CheckOutputPaths(written, kUsagePrefix, err);
}

// Prints the warnings of every input (the analysis inputs' names included) and returns how many
// there are, with the number of points of each input's sweep (M + 1, or 0).
int ReportWarnings(const BatchRequest& request, std::vector<long long>& points, std::ostream& err) {
  int count = 0;
  for (std::size_t i = 0; i < request.structureFiles.size(); ++i) {
    const std::string& file = request.structureFiles[i];
    // With both names overridden nothing is derived from the input's name, so the name warning is
    // left out.
    if (request.resultsOverride.empty() || request.groupDelayOverride.empty()) {
      const std::string line = NameWarningLine(file, request.outputs[i].results, request.outputs[i].groupDelay);
      if (!line.empty()) {
        err << line;
        ++count;
      }
    }
    korvane::DiagnosisOptions options;
    // Passes the run options on, so that the file is diagnosed for the analysis that will really
    // run, extended or not.
    options.run = request.run;
    const korvane::StructureDiagnosis diagnosis = korvane::DiagnoseStructureFile(file, options);
    for (const korvane::StructureWarning& warning : diagnosis.warnings) {
      err << korvane::WarningLine(file, warning);
      ++count;
    }
    // Exactly one entry is added for each file, which keeps points in step with structureFiles. M
    // intervals have M + 1 points, so 100 gives 101; the long long literal keeps the addition from
    // overflowing an int.
    points.push_back(diagnosis.readWhole && diagnosis.intervalCount >= 0 ? diagnosis.intervalCount + 1LL : 0);
  }
  err << std::flush;
  return count;
}

// Ends the batch after an interruption: says how far the file being analysed got.
int ReportInterruption(const std::string& results, long long written, long long points, std::ostream& err) {
  // For example "interrupted: 12 of 101 points written to a.spv". The total comes from the
  // diagnosis made before the analyses and is 0 when the file could not be read whole.
  err << kUsagePrefix << "interrupted: " << written << " of " << points << " points written to " << results << "\n"
      << std::flush;
  return InterruptedExitStatus(InterruptionGuard::Signal());
}

// Checks that no picture would overwrite an input or another output.
bool PlanPlotOutputs(const BatchRequest& request, std::ostream& err) {
  // Needs request.outputs already filled, one entry per input, so PlanOutputs has to come first.
  for (std::size_t i = 0; i < request.structureFiles.size(); ++i) {
    const std::string picture = AnalysisPlotPath(request.plot, request.structureFiles[i]);
    for (std::size_t j = 0; j < request.structureFiles.size(); ++j) {
      const korvane::OutputNames& names = request.outputs[j];
      std::vector<std::string> others = {request.structureFiles[j], names.results, names.groupDelay};
      // Only pictures of earlier inputs are added: the picture of input i would match itself, and
      // later ones are compared when their own turn comes.
      if (j < i) others.push_back(AnalysisPlotPath(request.plot, request.structureFiles[j]));
      for (const std::string& other : others) {
        if (korvane::SameFile(picture, other)) {
          err << kUsagePrefix << "the picture " << picture << " would overwrite an input or another output: " << other
              << "\n";
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

int ParseBatchRequest(int argc, char** argv, BatchRequest& request, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "KORVANE analyses inductive (H-plane) waveguide filters described in structure files (*.iv).\n"
      "For each structure file it writes, beside it, the S-parameter results file and the group-delay\n"
      "file, named by replacing the last three characters of the path (\".iv\") with \".spv\" and \".gdv\".",
      "korvane"};
  bool version = false;
  // Not required by the parser: an unknown option is then reported as such, not as a missing file.
  app.add_option("files", request.structureFiles, "Structure files to analyse, one after another");
  app.add_option("--spv", request.resultsOverride, "Results file to write (only with a single structure file)");
  app.add_option("--gdv", request.groupDelayOverride, "Group-delay file to write (only with a single structure file)");
  AnalysisOptions analysis;
  AddAnalysisOptions(app, analysis);
  AddFastSweepOptions(app, analysis);
  AddAnalysisPlotOptions(app, request.plot);
  app.add_flag("--strict", request.strict, "Exit with status 1, writing nothing, when a file has a warning");
  AddTwoPortOptions(app, request.twoPort);
  // Registered so that the help lists it; the scan of argv below answers it, and the variable is
  // not read afterwards.
  app.add_flag("--version", version, "Print the version and exit");
  std::string commands;
  for (const Command& command : Commands()) {
    commands += std::string("  korvane ") + command.name + " ...  " + command.summary + "\n";
  }
  if (!commands.empty()) {
    commands = "Commands (each has its own --help; a structure file named like a command is given as ./NAME):\n" +
               commands + "\n";
  }
  app.footer(commands +
             "Before the analyses, likely mistakes in the structure files are written to standard error as\n"
             "\"korvane: warning: FILE: line N: ...\"; they change no result. Messages of the analysis follow\n"
             "as \"caption: text\", each followed by \"korvane: note: FILE: ...\" when the box leaves out where.\n"
             "On a terminal a progress display and a line for each file are shown. Ctrl-C (SIGINT) or SIGTERM\n"
             "stops the sweep at the next point and keeps the points written and their group delay.\n"
             "Exit status: 0 every analysis ran to its end without a message, 1 an analysis stopped or showed a\n"
             "message (the other files are still analysed) or --strict found a warning, 2 usage error (nothing\n"
             "is written), 130 interrupted by SIGINT, 143 by SIGTERM.");

  // --version needs no structure file.
  for (int i = 1; i < argc; ++i) {
    // Runs ahead of the parser, so --version wins over --help and over mistakes elsewhere on the
    // line.
    if (std::string_view(argv[i]) == "--version") {
      out << "korvane " << kKorvaneVersion << "\n";
      return kExitSuccess;
    }
  }
  try {
    // CLI11 reports a request for help as an exception derived from ParseError, so CallForHelp has
    // to be caught first or help would end as a usage error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitSuccess;
  } catch (const CLI::ParseError& error) {
    err << kUsagePrefix << error.what() << "\n" << kUsagePrefix << "run 'korvane --help' for the usage\n";
    return kExitUsage;
  }
  request.quiet = analysis.quiet;
  request.jobs = analysis.jobs;
  if (!ResolveRunOptions(analysis, request.run, err)) return kExitUsage;
  // Has to follow ResolveRunOptions, which fills request.run; the plot options then carry the same
  // radius as the analysis.
  request.plot.cornerRadiusMm = request.run.cornerRadiusMm;
  if (request.structureFiles.empty()) {
    err << kUsagePrefix << "no structure file given\n" << kUsagePrefix << "run 'korvane --help' for the usage\n";
    return kExitUsage;
  }
  // The picture and 2-port checks below compare against these names, so they are worked out first.
  if (!PlanOutputs(request, request.outputs, err)) return kExitUsage;
  if (!CheckPlotOptions(request.plot, request.structureFiles.size(), true, err)) return kExitUsage;
  if (request.plot.wanted() && !PlanPlotOutputs(request, err)) return kExitUsage;
  // Stays empty when no picture is wanted. PlanTwoPortOutputs receives the list as well, along
  // with the inputs and the other outputs.
  std::vector<std::string> pictures;
  for (const std::string& input : request.structureFiles) {
    if (request.plot.wanted()) pictures.push_back(AnalysisPlotPath(request.plot, input));
  }
  if (!CheckOutputPaths(pictures, kUsagePrefix, err)) return kExitUsage;
  if (!PlanTwoPortOutputs(request.twoPort, request.structureFiles, request.outputs, pictures, request.twoPortOutputs,
                          err)) {
    return kExitUsage;
  }
  // Negative because 0 is already a real result, the exit status after --help or --version.
  return -1;
}

int RunBatch(const BatchRequest& request) {
  // Created before the warnings are gathered, since the flag is tested straight after them and
  // again during the analyses.
  InterruptionGuard interruption;
  // Looks at standard error, where the display is drawn, so piping standard output does not turn
  // it off. The same value decides whether the summary lines are printed.
  const bool onTerminal = !request.quiet && isatty(STDERR_FILENO) == 1;
  std::vector<long long> points;
  const int warnings = ReportWarnings(request, points, std::cerr);
  // Leaves before the message handler is replaced, so there is nothing to restore on this path.
  if (request.strict && warnings > 0) {
    std::cerr << kUsagePrefix << "--strict: " << warnings << (warnings == 1 ? " warning" : " warnings")
              << ", nothing analysed\n";
    return kExitAnalysisFailed;
  }

  // Points at the progress object of the current file, which lives for one turn of the loop. It
  // has to be null outside the analysis, or the handler below would use a destroyed object.
  TerminalProgress* activeProgress = nullptr;
  int messageCount = 0;
  // The handler refers to local variables of this function, so the previous one has to be put back
  // before returning. That is why the loop below is left by break and not by return.
  const korvane::MessageBoxHandler previous =
      korvane::SetMessageBoxHandler([&](const std::string& text, const std::string& caption) {
        if (activeProgress != nullptr) activeProgress->Clear();
        korvane::WriteMessageBoxLine(std::cerr, text, caption);
        ++messageCount;
      });

  bool allComplete = true;
  // Stays -1 while the batch may go on; an exit status of 0 or more stops the loop.
  int status = -1;
  if (InterruptionGuard::Flag().load()) {
    // Interrupted while the warnings were being found: nothing has been written.
    std::cerr << kUsagePrefix << "interrupted: nothing written\n";
    status = InterruptedExitStatus(InterruptionGuard::Signal());
  }
  for (std::size_t i = 0; i < request.structureFiles.size() && status < 0; ++i) {
    const std::string& file = request.structureFiles[i];
    const korvane::OutputNames& outputs = request.outputs[i];
    TerminalProgress progress(onTerminal, file);
    activeProgress = &progress;
    // The analysis's warnings were all written with the others before the analyses.
    CommandLineSink messages(
        file, std::cerr, [&] { progress.Clear(); }, false);
    FileSummary summary;
    // A picture of an analysis that computes the full 2-port draws |S22| too: keep the points for it.
    const bool keepTwoPort = request.plot.wanted() && request.twoPortOutputs[i].wanted();
    korvane::TwoPortResponse twoPortResponse;
    korvane::RunHooks hooks;
    // The summary takes in each point as it comes; whole results are only stored when the picture
    // needs them, which spares the memory on other runs.
    hooks.pointWritten = [&](long long, const korvane::PointResult& result) {
      summary.Add(result);
      if (keepTwoPort) twoPortResponse.points.push_back(result);
    };
    const korvane::RunControl control(request.jobs, &InterruptionGuard::Flag(), &progress);
    korvane::AnalysisReport report;
    const auto start = std::chrono::steady_clock::now();
    const korvane::TwoPortOutputs& twoPort = request.twoPortOutputs[i];
    bool twoPortWritten = false;
    // Only a return of 1 counts as a complete analysis.
    const bool complete = korvane::RunTwoPortAnalysisJob(file, outputs, twoPort, control, messages, &twoPortWritten,
                                                         hooks, request.run, &report) == 1;
    // Taken before the picture is drawn, so the time in the summary line covers the analysis job
    // alone.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress.Clear();
    activeProgress = nullptr;
    // After an interruption the results file holds the points written and the group-delay file
    // their delay; the outputs that would follow them are not written (a picture begun is
    // removed), and no further file is analysed.
    // A signal after the sweep's end: the outputs written after the results go again.
    const auto removeLaterOutputs = [&](const std::string& picture) {
      std::error_code ignored;
      for (const std::string& output : {twoPort.touchstone, twoPort.table, picture}) {
        // The 2-port files are removed only if this run wrote them, so files of an earlier run
        // stay. A picture is removed in either case. When picture is empty the first test skips
        // it, and a missing file is no error because the error code is ignored.
        if (!output.empty() && (twoPortWritten || output == picture)) std::filesystem::remove(output, ignored);
      }
    };
    // Tested even when the job reports completion, since a signal may arrive after the last point.
    if (InterruptionGuard::Flag().load()) {
      removeLaterOutputs("");
      status = ReportInterruption(outputs.results, report.pointsWritten, points[i], std::cerr);
      break;
    }
    // An incomplete analysis affects the final exit status but does not keep the next file from
    // its turn.
    if (!complete) allComplete = false;
    std::vector<std::string> written = {outputs.results, outputs.groupDelay};
    // The summary line names only files that exist after this run, so the 2-port outputs are
    // listed only once written.
    if (complete && twoPort.wanted() && twoPortWritten) {
      for (const std::string& output : {twoPort.touchstone, twoPort.table}) {
        if (!output.empty()) written.push_back(output);
      }
    }
    if (request.plot.wanted()) {
      if (complete) {
        const std::string picture = AnalysisPlotPath(request.plot, file);
        const bool drawn = WriteAnalysisPlot(request.plot, file, outputs, twoPortResponse);
        // A second look at the flag, for a signal that came while the picture was being drawn; now
        // the picture goes too.
        if (InterruptionGuard::Flag().load()) {
          removeLaterOutputs(picture);
          status = ReportInterruption(outputs.results, report.pointsWritten, points[i], std::cerr);
          break;
        }
        if (drawn) written.push_back(picture);
      } else {
        std::cerr << kUsagePrefix << "note: no picture of " << file << ": its analysis did not run to its end\n";
      }
    }
    // The self-check: a warning when the extended analysis misses its target, a note when the default
    // path is far off; the extended analysis's estimate ends the summary line.
    std::string accuracy;
    if (complete && report.selfCheck) {
      // An empty advice means nothing to report. The line is written directly and not through the
      // message handler, so it leaves messageCount and thus the exit status alone.
      const std::string advice = korvane::SelfCheckAdvice(*report.selfCheck);
      // Quiet runs keep the warning and leave out the note.
      if (!advice.empty() && (report.selfCheck->extendedRun || !request.quiet)) {
        std::cerr << kUsagePrefix << (report.selfCheck->extendedRun ? "warning: " : "note: ") << file << ": " << advice
                  << "\n";
      }
      if (report.selfCheck->extendedRun) accuracy = korvane::AccuracyText(report.selfCheck->estimate);
    }
    if (complete && onTerminal) {
      std::cerr << summary.Line(file, seconds, written, report.exactPoints, accuracy) << std::flush;
    }
  }
  korvane::SetMessageBoxHandler(previous);
  // An interruption takes precedence over failures of earlier files.
  if (status >= 0) return status;
  // One message is enough for status 1, even if every analysis ran to its end.
  return allComplete && messageCount == 0 ? kExitSuccess : kExitAnalysisFailed;
}

}  // namespace korvane::cli

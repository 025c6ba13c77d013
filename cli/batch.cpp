/*
 * Turns a command line into a checked list of analyses and runs them one after another.
 * ParseBatchRequest settles every output path before an analysis starts, so a name clash costs no
 * computing time; it returns -1 to go on, or the exit status to end with. RunBatch relies on this:
 * it reads the planned outputs by the index of the structure file and repeats none of the checks.
 * The progress line and the messages share standard error, so the line is cleared before a message
 * is written.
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
#include "cli/analysis_options.h"
#include "cli/command_table.h"
#include "cli/same_path.h"
#include "cli/warning_sink.h"
#include "platform/message_box.h"
#include "platform/message_sink.h"
#include "platform/version.h"

namespace {

constexpr const char* kUsagePrefix = "korvane: ";

// The progress display: one line on standard error, fed by the sweep's progress ("point n / M")
// and redrawn in place.
class TerminalProgress final : public korvane::ProgressObserver {
 public:
  TerminalProgress(bool enabled, std::string file) : enabled_(enabled), file_(std::move(file)) {}
  ~TerminalProgress() override { Clear(); }

  // When the display is disabled this returns before shown_ is set, so Clear and the destructor
  // write nothing either.
  void NextPoint(long long point, int intervalCount) override {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // At most one redraw in 50 ms, about 20 a second, however fast the points come. Testing shown_
    // first lets the first point, and the first one after a Clear, draw at once.
    if (shown_ && now - lastDrawn_ < std::chrono::milliseconds(50)) return;
    lastDrawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    char seconds[32];
    // to_chars ignores the locale and adds no terminating zero, hence the view of exact length
    // below; 12.34 s is shown as 12.3.
    const auto end = std::to_chars(seconds, seconds + sizeof seconds, elapsed, std::chars_format::fixed, 1).ptr;
    std::cerr << "\r\x1b[K" << file_ << ": point " << point << " / " << intervalCount << ", "
              << std::string_view(seconds, static_cast<std::size_t>(end - seconds)) << " s" << std::flush;
    shown_ = true;
  }

  // Removes the line, so that a message or the next file starts on a clean line.
  void Clear() {
    if (!shown_) return;
    std::cerr << "\r\x1b[K" << std::flush;
    shown_ = false;
  }

 private:
  bool enabled_;
  std::string file_;
  bool shown_ = false;
  // Taken when the object is built. RunBatch builds one for each file, so the seconds count from
  // the start of that file, not of the batch.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDrawn_{};
};

// Checks the request and works out the two output names of every input, or reports a usage error.
bool PlanOutputs(const BatchRequest& request, std::vector<korvane::OutputNames>& outputs, std::ostream& err) {
  const bool overridden = !request.resultsOverride.empty() || !request.groupDelayOverride.empty();
  // An override names a single file, which several structure files would otherwise write in turn.
  if (overridden && request.structureFiles.size() != 1) {
    err << kUsagePrefix << "--spv and --gdv need exactly one structure file\n";
    return false;
  }
  for (const std::string& input : request.structureFiles) {
    // At least one character must remain in front of the replaced ending: "a.iv" gives "a.spv",
    // while ".iv" would leave no name.
    if (input.size() <= 3) {
      err << kUsagePrefix << "the structure file path '" << input
          << "' is too short: the outputs are named by replacing its last three characters\n";
      return false;
    }
    korvane::OutputNames names = korvane::DeriveOutputNames(input);
    // Each override replaces its own name only: with --spv alone, the group-delay file keeps its
    // derived name.
    if (!request.resultsOverride.empty()) names.results = request.resultsOverride;
    if (!request.groupDelayOverride.empty()) names.groupDelay = request.groupDelayOverride;
    outputs.push_back(names);
  }
  // A second pass, because the comparisons need every final name, overrides included.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string* written[] = {&outputs[i].results, &outputs[i].groupDelay};
    if (SamePath(outputs[i].results, outputs[i].groupDelay)) {
      err << kUsagePrefix << "the results file and the group-delay file are the same file: " << outputs[i].results
          << "\n";
      return false;
    }
    for (const std::string* output : written) {
      // Compared with every input, not just its own: an early analysis could otherwise overwrite a
      // structure file that is still waiting to be read.
      for (const std::string& input : request.structureFiles) {
        if (SamePath(*output, input)) {
          err << kUsagePrefix << "the output file " << *output << " would overwrite the structure file " << input
              << "\n";
          return false;
        }
      }
      // Looking back at j < i is enough, since the outer loop then meets each pair once. For
      // example, a.iv and a.in both lead to a.spv and are refused here.
      for (std::size_t j = 0; j < i; ++j) {
        if (SamePath(*output, outputs[j].results) || SamePath(*output, outputs[j].groupDelay)) {
          err << kUsagePrefix << "two structure files would write the same output file " << *output << "\n";
          return false;
        }
      }
    }
  }
  return true;
}

// Checks that no picture would overwrite an input or another output.
bool PlanPlotOutputs(const BatchRequest& request, std::ostream& err) {
  for (std::size_t i = 0; i < request.structureFiles.size(); ++i) {
    const std::string picture = AnalysisPlotPath(request.plot, request.structureFiles[i]);
    for (std::size_t j = 0; j < request.structureFiles.size(); ++j) {
      // Needs request.outputs already filled, with one entry for each structure file in the same
      // order.
      const korvane::OutputNames& names = request.outputs[j];
      // Inputs and result files are compared for every j, i included, but pictures only for j < i,
      // because at j == i the picture would clash with itself.
      if (SamePath(picture, request.structureFiles[j]) || SamePath(picture, names.results) ||
          SamePath(picture, names.groupDelay) ||
          (j < i && SamePath(picture, AnalysisPlotPath(request.plot, request.structureFiles[j])))) {
        err << kUsagePrefix << "the picture " << picture << " would overwrite an input or another output\n";
        return false;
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
  app.add_option("files", request.structureFiles, "Structure files to analyse, one after another")->required();
  app.add_option("--spv", request.resultsOverride, "Results file to write (only with a single structure file)");
  app.add_option("--gdv", request.groupDelayOverride, "Group-delay file to write (only with a single structure file)");
  AnalysisOptions analysis;
  AddAnalysisOptions(app, analysis);
  AddAnalysisPlotOptions(app, request.plot);
  AddTwoPortOptions(app, request.twoPort);
  // Declared so that the help lists it; the loop over argv answers it before the parser runs.
  app.add_flag("--version", version, "Print the version and exit");
  std::string commands;
  // Built from the command table, so a command added there appears in this help without a change
  // here.
  for (const Command& command : Commands()) {
    commands += std::string("  korvane ") + command.name + " ...  " + command.summary + "\n";
  }
  if (!commands.empty()) {
    commands = "Commands (each has its own --help; a structure file named like a command is given as ./NAME):\n" +
               commands + "\n";
  }
  app.footer(commands +
             "Messages of the analysis are written to standard error as \"caption: text\".\n"
             "Exit status: 0 every analysis ran to its end without a message, 1 an analysis stopped or showed a\n"
             "message (the other files are still analysed), 2 usage error.");

  // --version needs no structure file.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      out << "korvane " << kKorvaneVersion << "\n";
      return kExitSuccess;
    }
  }
  // CLI11 signals --help by an exception derived from ParseError, so CallForHelp has to be caught
  // first; otherwise the help would end as a usage error.
  try {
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
  // Comes before the picture and 2-port checks, which both read the request.outputs filled here.
  if (!PlanOutputs(request, request.outputs, err)) return kExitUsage;
  if (!CheckPlotOptions(request.plot, request.structureFiles.size(), true, err)) return kExitUsage;
  if (request.plot.wanted() && !PlanPlotOutputs(request, err)) return kExitUsage;
  std::vector<std::string> pictures;
  for (const std::string& input : request.structureFiles) {
    if (request.plot.wanted()) pictures.push_back(AnalysisPlotPath(request.plot, input));
  }
  if (!PlanTwoPortOutputs(request.twoPort, request.structureFiles, request.outputs, pictures, request.twoPortOutputs,
                          err)) {
    return kExitUsage;
  }
  return -1;
}

int RunBatch(const BatchRequest& request) {
  // The display uses escape sequences, so it stays off when standard error is redirected, even
  // without --quiet.
  const bool showProgress = !request.quiet && isatty(STDERR_FILENO) == 1;
  // The display of the file being analysed, null between files. It is reset before each display
  // goes out of scope, so the handler does not follow a dangling pointer.
  TerminalProgress* activeProgress = nullptr;
  int messageCount = 0;
  // The handler refers to locals of this function, so the previous one is put back before
  // returning.
  const korvane::MessageBoxHandler previous =
      korvane::SetMessageBoxHandler([&](const std::string& text, const std::string& caption) {
        if (activeProgress != nullptr) activeProgress->Clear();
        korvane::WriteMessageBoxLine(std::cerr, text, caption);
        ++messageCount;
      });
  korvane::RunHooks hooks;
  hooks.jobs = request.jobs;

  bool allComplete = true;
  for (std::size_t i = 0; i < request.structureFiles.size(); ++i) {
    TerminalProgress progress(showProgress, request.structureFiles[i]);
    activeProgress = &progress;
    CommandLineSink messages(request.structureFiles[i], std::cerr, [&] { progress.Clear(); });
    // A picture of an analysis that computes the full 2-port draws |S22| too: keep the points for it.
    std::vector<korvane::PointResult> twoPortPoints;
    // Copied for each file because the hook refers to this pass's twoPortPoints, which is gone in
    // the next pass.
    korvane::RunHooks runHooks = hooks;
    if (request.plot.wanted() && request.twoPortOutputs[i].wanted()) {
      runHooks.pointWritten = [&](long long, const korvane::PointResult& point) { twoPortPoints.push_back(point); };
    }
    // Only a result of 1 counts as complete. Anything else is remembered for the exit status, and
    // the loop goes on to the next file.
    const bool complete =
        korvane::RunTwoPortAnalysisJob(request.structureFiles[i], request.outputs[i], request.twoPortOutputs[i],
                                       progress, messages, nullptr, runHooks, request.run) == 1;
    if (!complete) allComplete = false;
    progress.Clear();
    if (request.plot.wanted()) {
      if (complete) {
        WriteAnalysisPlot(request.plot, request.structureFiles[i], request.outputs[i], twoPortPoints);
      } else {
        std::cerr << kUsagePrefix << "note: no picture of " << request.structureFiles[i]
                  << ": its analysis did not run to its end\n";
      }
    }
    activeProgress = nullptr;
  }
  korvane::SetMessageBoxHandler(previous);
  // Both conditions are needed: an analysis can run to its end and still have shown a message box.
  return allComplete && messageCount == 0 ? kExitSuccess : kExitAnalysisFailed;
}

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/frequency_point.h"
#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "analysis/self_check.h"
#include "base/message_sink.h"
#include "formats/results_file.h"

namespace korvane {

// How far a run got.
struct AnalysisReport {
  bool resultsFileCreated = false;  // the results file was written in place (false: an older file is kept)
  long long pointsWritten = 0;      // data lines written to the results file
  bool cancelled = false;           // the cancellation flag stopped the characterisation or the sweep
  bool stoppedBeforeSweep = false;  // refused or stopped before the sweep: an older file is kept
  long long exactPoints = 0;        // points analysed exactly (fewer than those written in a fast sweep)
  std::optional<SelfCheck> selfCheck;  // with options.selfCheck, after a complete sweep with something to check
};

// Optional hooks of a run.
struct RunHooks {
  // Called with each point after its line has been written, in point order, on the calling thread.
  std::function<void(long long point, const PointResult& result)> pointWritten;
  // Every point also gives S12 and S22 (the full 2-port); the results file stays the same.
  bool fullTwoPort = false;
  // Called once with the prepared structure and its characterisation, before the sweep.
  std::function<void(const PreparedStructure& prepared, const Characterisation& characterisation)> structurePrepared;
};

// Analyses the structure file and writes the S-parameter results file: creates the results file,
// reads the structure, writes the header, checks, prepares and characterises the structure, then
// sweeps (AnalysePoints, analysis/analyse_points.h), both on control's workers, its observer told of
// every point and its cancellation read before every junction and point. Every message goes to sink,
// in that order; the files and messages do not depend on the job count. Returns 1 when the sweep ran
// to its end, 0 when an error (reported to sink) or the cancellation stopped it. options chooses the
// default path or the extended analysis (analysis/run_options.h).
// The new file replaces the one at resultsPath only when complete, and only as ReplacesOlderResults
// says; a file that cannot be written leaves the older one as it was.
int AnalyseStructure(const std::string& structurePath, const std::string& resultsPath, const RunControl& control,
                     MessageSink& sink, AnalysisReport* report = nullptr, const RunHooks& hooks = {},
                     const RunOptions& options = {});

// The same for the text of a structure file held in memory: the same results file and messages as
// the file with that text.
int AnalyseStructureText(std::string_view structureText, const std::string& resultsPath, const RunControl& control,
                         MessageSink& sink, AnalysisReport* report = nullptr, const RunHooks& hooks = {},
                         const RunOptions& options = {});

// The run of AnalyseStructure into results, created by the caller and left open: the caller finishes
// it, and decides whether it replaces an older file (ReplacesOlderResults). report is reset first.
int AnalyseStructureInto(const std::string& structurePath, ResultsFile& results, const RunControl& control,
                         MessageSink& sink, AnalysisReport& report, const RunHooks& hooks = {},
                         const RunOptions& options = {});

// True when the results of a run that ended with result replace an older results file: a run that
// swept, to its end or until its cancellation, does; a run refused or stopped before its first point
// (an error in the structure, a count over its limit, Ctrl-C while the junctions are built) does not,
// so that it destroys no good results. Where no file was there, every run leaves its file (an empty
// one, or the header only).
bool ReplacesOlderResults(const AnalysisReport& report, int result);

// True when a regular file (or a link to one) is at path: results a run would replace.
bool OlderResultsAt(const std::string& path);

}  // namespace korvane

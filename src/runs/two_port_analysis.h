#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runs/analysis_job.h"
#include "runs/analysis_run.h"
#include "analysis/frequency_point.h"
#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "base/message_sink.h"
#include "formats/touchstone_reader.h"
#include "formats/touchstone_writer.h"

namespace korvane {

// The full 2-port of one structure file: what its Touchstone file and its table are made from.
struct TwoPortAnalysis {
  TouchstoneSource source;          // named by StructureFileOrigin of the structure file
  std::vector<PointResult> points;  // every point of the sweep, in sweep order, each with S12 and S22
};

// The analysis job of one structure file (analysis/analysis_job.h), its results and group-delay files
// as they are without the 2-port, analysed for the full 2-port: twoPort gets it when every point of the
// sweep was analysed (even if the results file failed at its close), else is left empty. hooks are
// called as they are by the job; report, when given, tells how far the analysis got. Returns the result
// of the analysis (1 complete, 0 stopped by an error).
int RunAnalysisJobForTwoPort(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                             MessageSink& sink, std::optional<TwoPortAnalysis>& twoPort, const RunHooks& hooks = {},
                             const RunOptions& options = {}, AnalysisReport* report = nullptr);

// Reads the structure file, sets it up for the full 2-port with options and sweeps it, run with control
// (runs/analysis_run.h), without writing any file: the points and the source from which the 2-port job
// (runs/two_port_job.h) with the same options writes its Touchstone file and table. Empty after the
// analysis's message to sink when it stops, or when control's cancellation stops it.
std::optional<TwoPortAnalysis> AnalyseTwoPort(const std::string& structurePath, const RunOptions& options,
                                              const RunControl& control, MessageSink& sink);

// Reports (caption "KORVANE") that the WHAT at path ("Touchstone file", "table file") was not written
// because the analysis did not run to the end of its sweep.
void ReportTwoPortNotWritten(const std::string& path, const char* what, MessageSink& sink);

// The 2-port of the points as their Touchstone file reads back: points where the fundamental mode is
// cut off at a port left out, ascending in frequency, each frequency once. A page draws |S22| from it.
TwoPortData TwoPortDataOf(std::span<const PointResult> points);

}  // namespace korvane

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "analysis/frequency_point.h"
#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "analysis/two_port_response.h"
#include "base/message_sink.h"
#include "runs/analysis_job.h"
#include "runs/analysis_run.h"

namespace korvane {

// What takes the full 2-port of an analysis job while it runs: begin once the structure is prepared,
// with the response's source and the sweep's point count, then each point in sweep order.
struct TwoPortReceiver {
  std::function<void(const ResponseSource& source, long long pointCount)> begin;
  std::function<void(const PointResult& point)> point;
};

// The analysis job of one structure file (runs/analysis_job.h), its results and group-delay files as
// they are without the 2-port, analysed for the full 2-port, each point handed to receiver as its line
// is written. complete tells whether every point of the sweep was handed over (even if the results
// file failed at its close). hooks are called as they are by the job; report, when given, tells how far
// the analysis got. Returns the result of the analysis (1 complete, 0 stopped by an error).
int RunAnalysisJobForTwoPort(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                             MessageSink& sink, const TwoPortReceiver& receiver, bool& complete,
                             const RunHooks& hooks = {}, const RunOptions& options = {},
                             AnalysisReport* report = nullptr);

// The same job keeping the response: twoPort gets it when every point of the sweep was analysed, else
// is left empty.
int RunAnalysisJobForTwoPort(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                             MessageSink& sink, std::optional<TwoPortResponse>& twoPort, const RunHooks& hooks = {},
                             const RunOptions& options = {}, AnalysisReport* report = nullptr);

// Reads the structure file, sets it up for the full 2-port with options and sweeps it, run with control
// (runs/analysis_run.h), without writing any file: the response from which the 2-port job
// (runs/two_port_job.h) with the same options writes its Touchstone file and table. Empty after the
// analysis's message to sink when it stops, or when control's cancellation stops it.
std::optional<TwoPortResponse> AnalyseTwoPort(const std::string& structurePath, const RunOptions& options,
                                              const RunControl& control, MessageSink& sink);

// Reports (caption "KORVANE") that the WHAT at path ("Touchstone file", "table file") was not written
// because the analysis did not run to the end of its sweep.
void ReportTwoPortNotWritten(const std::string& path, const char* what, MessageSink& sink);

}  // namespace korvane

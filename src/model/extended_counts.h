#pragma once

#include <optional>
#include <string>

#include "model/structure.h"
#include "base/message_sink.h"

namespace korvane {

// Counts of an analysis: basis functions of each aperture, kernel elements (in the extended
// analysis the cap of the per-junction kernel count) and modes kept at every port and section.
struct AnalysisCounts {
  int basis = 0;
  int kernel = 0;
  int modes = 0;
  bool operator==(const AnalysisCounts&) const = default;
};

// The least counts of the extended analysis without given counts: the file's where they are larger.
inline constexpr int kExtendedMinimumBasis = 100;
inline constexpr int kExtendedMinimumModes = 32;

// The ceilings of the extended analysis, far above what converges (the basis count's error falls as
// B^-1.25, the modes saturate at 32 to 48): they only keep a mistyped count from asking for more
// memory than a machine has. A count above its ceiling is refused with a message.
inline constexpr int kExtendedBasisLimit = 1600;
inline constexpr int kExtendedKernelLimit = 20000;
inline constexpr int kExtendedModeLimit = 200;
inline constexpr int kExtendedDiscontinuityLimit = 2000;

// Reads "B/K/M" (three positive integers) into counts. Returns an empty string, or what is wrong
// with the text (for a usage error): its form, a count below 1 or above its ceiling, a kernel
// count below the basis or the mode count.
std::string ParseAnalysisCounts(const std::string& text, AnalysisCounts& counts);

// "B/K/M".
std::string AnalysisCountsText(const AnalysisCounts& counts);

// Sets the counts the extended analysis runs structure with and marks it extended: counts exactly
// when given, else at least kExtendedMinimumBasis basis functions and kExtendedMinimumModes modes
// (the file's counts where larger) with the kernel count capped by kExtendedKernelLimit alone.
// Returns false after a message when a count of the file is below 1 (as CheckStructureLimits
// reports it).
bool ApplyExtendedCounts(StructureDescription& structure, const std::optional<AnalysisCounts>& counts,
                         MessageSink& sink);

// CheckStructureLimits for a structure marked extended: the extended ceilings instead of the file's
// capacities (each over-ceiling count named in its message), then the same consistency and range
// checks.
bool CheckExtendedLimits(const StructureDescription& structure, MessageSink& sink);

}  // namespace korvane

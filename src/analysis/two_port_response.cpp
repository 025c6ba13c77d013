#include "analysis/two_port_response.h"

#include <filesystem>
#include <utility>

namespace korvane {

std::string StructureFileOrigin(const std::string& structurePath) {
  return "structure file " + std::filesystem::path(structurePath).filename().string();
}

ResponseSource DescribeSource(const PreparedStructure& prepared, const Characterisation& characterisation,
                              std::string origin) {
  const StructureDescription& s = prepared.structure();
  ResponseSource source;
  source.origin = std::move(origin);
  source.titleLines.assign(s.titleLines.begin(), s.titleLines.end());
  source.counts = CountsOf(prepared, characterisation);
  source.discontinuityCount = s.discontinuityCount;
  source.cascadeCount = s.cascadeCount;
  source.portOrder = s.portOrder;
  return source;
}

void NoteFittedModel(ResponseSource& source, long long exactPoints, long long pointCount, bool fastSweep,
                     double tolerance) {
  if (!fastSweep || exactPoints >= pointCount) return;
  source.fittedFromExact = exactPoints;
  source.fitTolerance = tolerance;
}

}  // namespace korvane

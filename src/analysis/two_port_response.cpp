/*
 * Fills in where a response comes from and wraps given S-parameters as points. DescribeSource
 * builds a new source from a prepared structure, and NoteFittedModel may then add the fast-sweep
 * fields to it.
 */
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
  // Copied by iterator range, so the two title containers need not have the same type.
  source.titleLines.assign(s.titleLines.begin(), s.titleLines.end());
  source.counts = CountsOf(prepared, characterisation);
  source.discontinuityCount = s.discontinuityCount;
  source.cascadeCount = s.cascadeCount;
  source.portOrder = s.portOrder;
  return source;
}

void NoteFittedModel(ResponseSource& source, long long exactPoints, long long pointCount, bool fastSweep,
                     double tolerance) {
  // With 12 exact points out of 201 the source records 12; with 201 of 201 it is left untouched,
  // so fittedFromExact keeps its 0.
  if (!fastSweep || exactPoints >= pointCount) return;
  source.fittedFromExact = exactPoints;
  source.fitTolerance = tolerance;
}

PointResult MeasuredPoint(double frequency, std::complex<double> s11, std::complex<double> s21,
                          std::complex<double> s12, std::complex<double> s22) {
  PointResult point;
  point.frequency = frequency;
  point.s11 = Complex{s11.real(), s11.imag()};
  point.s21 = Complex{s21.real(), s21.imag()};
  point.s12 = Complex{s12.real(), s12.imag()};
  point.s22 = Complex{s22.real(), s22.imag()};
  // Code that reads only the reported pair gets the same values as code that reads the 2-port.
  point.reflection = point.s11;
  point.transmission = point.s21;
  point.fullTwoPort = true;
  return point;
}

}  // namespace korvane

#pragma once

#include <complex>
#include <string>
#include <vector>

#include "analysis/characterisation.h"
#include "analysis/counts_used.h"
#include "analysis/frequency_point.h"
#include "model/structure.h"

namespace korvane {

// Where a response comes from, as the 2-port files describe it.
struct ResponseSource {
  // Where the structure comes from, completing "KORVANE 2-port: fundamental mode, ...": for a file
  // StructureFileOrigin(path), for a structure made in memory the caller's own words.
  std::string origin;
  std::vector<std::string> titleLines;
  CountsUsed counts;           // the counts the analysis used, and whether it was the extended one
  int discontinuityCount = 0;  // N
  int cascadeCount = 0;        // Nc: port 2 is the outer end of section Nc
  int portOrder = 1;           // 2: the chain was analysed reversed (section 0 is the file's section N)
  // A fast sweep (analysis/fast_sweep.h): the exact points its model was fitted to (0: every point is
  // exact) and its tolerance; the Touchstone file's first comment line then says so.
  long long fittedFromExact = 0;
  double fitTolerance = 0.0;
  // The self-check's comment line (analysis/self_check.h), when the run checked itself; else empty.
  std::string selfCheckLine;
};

// Marks source as a fast sweep's when options asked for one and fewer than pointCount of its points
// were exact.
void NoteFittedModel(ResponseSource& source, long long exactPoints, long long pointCount, bool fastSweep,
                     double tolerance);

// The response of a structure at a list of frequencies: what every writer (.spv, .gdv, Touchstone,
// CSV), the page, the goals, the tolerance samples and the Python module read. Each point holds its
// frequency, the reported reflection and transmission the results file prints, the fundamental-mode
// 2-port (S12 and S22 when it was analysed for the full 2-port) and its ports' TE10 wave impedance and
// propagation constant. A 2-port read from a Touchstone file has S11 .. S22 as reported values too and
// the reference resistance as both ports' impedance.
struct TwoPortResponse {
  ResponseSource source;
  std::vector<PointResult> points;  // in the order analysed (a sweep's point order)
};

// A point of a measured (or otherwise given) 2-port: the four S-parameters, also as the reported
// reflection and transmission, and no port data.
PointResult MeasuredPoint(double frequency, std::complex<double> s11, std::complex<double> s21,
                          std::complex<double> s12, std::complex<double> s22);

// "structure file NAME", NAME being the last component of path.
std::string StructureFileOrigin(const std::string& structurePath);

// The source of a prepared structure: its title lines and the counts its characterisation used, with
// origin.
ResponseSource DescribeSource(const PreparedStructure& prepared, const Characterisation& characterisation,
                              std::string origin);

}  // namespace korvane

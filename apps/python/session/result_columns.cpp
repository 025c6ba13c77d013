/*
 * Spreads the points of a response into parallel columns for array use. Each point adds one entry
 * to the plain columns, two to the port columns and four to the S matrix, so a point's index finds
 * its values everywhere.
 */
#include "python/session/result_columns.h"

#include <cmath>
#include <limits>

#include "formats/results_file.h"
#include "analysis/two_port.h"
#include "formats/csv_table.h"

namespace korvane::python {

namespace {

std::complex<double> Std(Complex z) { return {z.re, z.im}; }

// The engineering propagation constant alpha + j beta of a port: the modal tables hold
// gamma = beta - j alpha.
std::complex<double> Engineering(const PortMode& port) { return {-port.gamma.im, port.gamma.re}; }

}  // namespace

ResultColumns MakeColumns(const TwoPortResponse& response) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::complex<double> missing(kNaN, kNaN);
  ResultColumns c;
  c.groupDelayNs.reserve(response.points.size());
  // The delays come from the results table's own row visitor, in a pass of their own before the
  // other columns.
  VisitTableRows(HeldPoints(response.points),
                 [&](const PointResult&, double, double delay) { c.groupDelayNs.push_back(delay); });
  for (const PointResult& p : response.points) {
    c.frequencyHz.push_back(p.frequency);
    const bool propagating = HasPropagatingTwoPort(p);
    c.propagating.push_back(propagating);
    // Cut-off points still push four entries, so point i starts at 4 * i: point 2 holds entries 8
    // to 11.
    for (const Complex z : {p.s11, p.s12, p.s21, p.s22}) c.s.push_back(propagating ? Std(z) : missing);
    c.s11Db.push_back(ResultsDecibels(p.reflection));
    c.s21Db.push_back(ResultsDecibels(p.transmission));
    c.phaseS21.push_back(std::atan2(p.transmission.im, p.transmission.re));
    // Input port first, then output: point i has entries 2 * i and 2 * i + 1, in gamma too.
    c.z0.push_back(Std(p.inputPort.waveImpedance));
    c.z0.push_back(Std(p.outputPort.waveImpedance));
    c.gamma.push_back(Engineering(p.inputPort));
    c.gamma.push_back(Engineering(p.outputPort));
  }
  return c;
}

}  // namespace korvane::python

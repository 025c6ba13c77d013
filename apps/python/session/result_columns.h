#pragma once

#include <complex>
#include <vector>

#include "analysis/two_port_response.h"

namespace korvane::python {

// The numbers of an analysis as the module's arrays hold them, one entry (or row) per point in the
// order analysed.
struct ResultColumns {
  std::vector<double> frequencyHz;
  // The fundamental-mode 2-port, four entries per point in the order S11, S12, S21, S22 (a 2 x 2
  // matrix row by row); NaN where the mode is cut off at a port.
  std::vector<std::complex<double>> s;
  // As the results file has them: |S11| and |S12| (dB) and the phase of S12 (rad) of the reported
  // mode, the -80 dB floor included.
  std::vector<double> s11Db;
  std::vector<double> s21Db;
  std::vector<double> phaseS21;
  // The table's signed group delay of the fundamental S21 (ns); NaN where the table leaves it empty.
  std::vector<double> groupDelayNs;
  // Per port (two entries per point): TE10 wave impedance (ohm) and the engineering propagation
  // constant alpha + j beta (1/m) of the port's guide.
  std::vector<std::complex<double>> z0;
  std::vector<std::complex<double>> gamma;
  // Whether the fundamental mode propagates at both ports.
  std::vector<bool> propagating;
};

// The columns of a response analysed for the full 2-port.
ResultColumns MakeColumns(const TwoPortResponse& response);

}  // namespace korvane::python

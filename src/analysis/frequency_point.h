#pragma once

#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "model/structure.h"
#include "solver/complex_number.h"

namespace korvane {

// The TE10 (fundamental) mode of one port's guide at a frequency point.
struct PortMode {
  Complex waveImpedance;  // omega mu0 / gamma (ohm); its real part is positive when the mode propagates
  // Propagation constant as the modal tables hold it (the mode varies as exp(-j gamma z)):
  // beta - j alpha when propagating, -j |beta| when cut off (1/m).
  Complex gamma;
};

// What one frequency point gives. Fields are added as later outputs need them; the first three are
// what the results file prints.
struct PointResult {
  double frequency = 0.0;  // Hz
  Complex reflection{};    // reported reflection (S11 of the fundamental, or the conversion into the reported mode)
  Complex transmission{};  // reported transmission into the reported mode of the output guide (floor 1e-4 when cut off)
  // The fundamental-mode 2-port with port 1 at the outer end of section 0 and port 2 at the outer
  // end of section Nc, normalised to the ports' TE10 wave impedances: S11 and S21 (= b2 / a1).
  Complex s11{};
  Complex s21{};
  // The rest of that 2-port when the characterisation was made for the full 2-port (the flag is
  // then set): S12 (= b1 / a2) and S22, from the chain seen from its other end (analysis/two_port.h).
  bool fullTwoPort = false;
  Complex s12{};
  Complex s22{};
  PortMode inputPort;   // TE10 of section 0
  PortMode outputPort;  // TE10 of section Nc
  // Rows of zeros the LU factorisations of this point met; the point loop tells its observer, and the
  // front ends ring the bell (write BEL to standard output) once for each.
  int zeroRowCount = 0;
};

// Analyses one frequency point (Hz) of the prepared structure with its characterisation, writing
// only into workspace (which must have been made for this structure); with a characterisation made
// for the full 2-port also S12 and S22. A pure function of its inputs: the same arguments give the
// same result bit for bit, on any thread.
PointResult AnalysePoint(const PreparedStructure& prepared, const Characterisation& characterisation, double frequency,
                         FrequencyWorkspace& workspace);

}  // namespace korvane

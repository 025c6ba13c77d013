#pragma once

#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "model/structure.h"

namespace korvane {

// The fundamental-mode 2-port of a point. Port 1 is the outer end of section 0 (the end the analysis
// feeds), port 2 the outer end of section Nc; S11 and S21 come from the analysis as it runs, S22 and
// S12 from the same analysis of the chain seen from its other end: sections Nc .. 0, the offsets of
// the cascaded discontinuities reversed in order and negated, the mode numbers of the forward run and
// the fundamental as the reported mode. Its junctions are the forward ones entered from their other
// port, so their static matrices are the forward ones with the ports exchanged; its section networks
// are the forward ones with their ports exchanged. Only the cascade runs a second time.

// True when the fundamental mode propagates in the port's guide (its wave impedance has a positive
// real part; that of a cut-off mode is imaginary up to rounding, with a negative real residue).
bool Propagates(const PortMode& port);

// True when the point holds the whole 2-port (made for the full 2-port) and the fundamental mode
// propagates at both ports, so that its four S-parameters are waves of that mode.
bool HasPropagatingTwoPort(const PointResult& point);

// Adds S12 and S22 to result, the point's forward analysis, from the modal tables and section
// networks that analysis has just left in workspace, and sets result.fullTwoPort. Writes only into
// workspace; rows of zeros met here are not added to result.zeroRowCount, so the bell rings as for
// the forward analysis alone.
void AnalyseFromOtherEnd(const PreparedStructure& prepared, const Characterisation& characterisation,
                         FrequencyWorkspace& workspace, PointResult& result);

}  // namespace korvane

/*
 * Completes a point's 2-port by running the cascade again from the far end. The forward tables are
 * mirrored into the workspace's reversed arrays, which either cascade variant then reads together
 * with the reversed static matrices.
 */
#include "analysis/two_port.h"

#include "analysis/cascade.h"
#include "analysis/face_loss_terms.h"
#include "analysis/junction_chain.h"

namespace korvane {

bool Propagates(const PortMode& port) { return port.waveImpedance.re > 0.0; }

bool HasPropagatingTwoPort(const PointResult& point) {
  return point.fullTwoPort && Propagates(point.inputPort) && Propagates(point.outputPort);
}

void AnalyseFromOtherEnd(const PreparedStructure& prepared, const Characterisation& characterisation,
                         FrequencyWorkspace& workspace, PointResult& result) {
  const StructureDescription& s = prepared.structure();
  FrequencyWorkspace& ws = workspace;
  // These tables must still belong to this result's frequency, so no other point may be analysed
  // in the workspace between the forward run and this call.
  const ChainTables chain = ChainTablesOf(s, characterisation, ws);
  const int nc = chain.cascadeCount;
  result.fullTwoPort = true;
  // With no cascade and zero length there is nothing to run again, so the forward values, which
  // must already be in result, are copied.
  if (s.cascadeCount == 0 && s.sectionLength[0] == 0.0) {
    // A through connection is the same from both ends.
    result.s22 = result.s11;
    result.s12 = result.s21;
    return;
  }
  // Section i of the chain is section Nc - i seen from the other end: its port 1 is the forward
  // port 2. A section network is reciprocal, so Z21 = Z12.
  for (int k = 0; k < s.modeCount; ++k) {
    // With nc = 3, section 0 lands in column 3 and section 1 in column 2. Z11 and Z22 also trade
    // places, since reversing the order alone would leave each section facing the wrong way.
    for (int i = 0; i <= nc; ++i) {
      ws.reversedWaveImpedance[k][nc - i] = chain.waveImpedance[k][i];
      ws.reversedZ11[k][nc - i] = chain.z22[k][i];
      ws.reversedZ12[k][nc - i] = chain.z12[k][i];
      ws.reversedZ22[k][nc - i] = chain.z11[k][i];
    }
  }
  const CascadeResult reversed =
      s.extended
          ? CascadeStructureExtended(result.frequency, s.modeCount, nc, 1, characterisation.reversedStaticMatrices,
                                     ws.reversedZ11, ws.reversedZ12, ws.reversedZ22, ws.reversedWaveImpedance,
                                     ws.extendedCascade,
                                     FacesAt(s, characterisation.reversedFaceLossMatrices, result.frequency),
                                     JunctionImpedancesOf(characterisation, ws, true))
          : CascadeStructure(result.frequency, s.modeCount, nc, 1, characterisation.reversedStaticMatrices,
                             ws.reversedZ11, ws.reversedZ12, ws.reversedZ22, ws.reversedWaveImpedance, ws.cascade);
  // The reversed run is fed at port 2, so its reflection is S22 and its transmission to port 1 is
  // S12.
  result.s22 = reversed.s11;
  result.s12 = reversed.s21;
}

}  // namespace korvane

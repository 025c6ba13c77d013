/*
 * Computes the response of the structure at one frequency. AnalysePoint fills the workspace's
 * modal tables first, since the section impedances, the chain tables and the port modes are all
 * taken from them, then runs one of two cascades and copies the outcome into a PointResult. A
 * single section of no length skips the cascade and gets its answer from ThroughConnection. The
 * workspace is scratch memory carried from point to point, so whatever accumulates in it has to be
 * reset at the start.
 */
#include "analysis/frequency_point.h"

#include "analysis/face_loss_terms.h"
#include "analysis/junction_chain.h"
#include "analysis/two_port.h"
#include "solver/modal_constants.h"
#include "solver/section_network.h"

namespace korvane {

namespace {

// Stands in for a transmission when a mode involved is cut off; a magnitude of 1e-4 is -80 dB.
constexpr Complex kFloor{1e-4, 0.0};

// A single section of length zero joins the input to the output directly: a through connection.
void ThroughConnection(int outputMode, ConstComplexRows waveImpedance, PointResult& result) {
  const bool fundamentalPropagates = waveImpedance[0][0].re > 0.0;
  result.s11 = kComplexZero;
  result.s21 = fundamentalPropagates ? kComplexOne : kFloor;
  // outputMode counts from 1 and the table rows from 0, so mode 1 is the fundamental in row 0 and
  // the reported response equals S11 and S21.
  if (outputMode == 1) {
    result.reflection = result.s11;
    result.transmission = result.s21;
  } else {
    const bool reportedPropagates = waveImpedance[outputMode - 1][0].re > 0.0;
    // A direct join does not convert one mode into another, so the coupling is zero when both
    // modes propagate.
    const Complex coupled = fundamentalPropagates && reportedPropagates ? kComplexZero : kFloor;
    result.reflection = coupled;
    result.transmission = coupled;
  }
}

}  // namespace

PointResult AnalysePoint(const PreparedStructure& prepared, const Characterisation& characterisation, double frequency,
                         FrequencyWorkspace& workspace) {
  const StructureDescription& s = prepared.structure();
  FrequencyWorkspace& ws = workspace;
  // The count would otherwise still include rows met at an earlier point analysed with this
  // workspace.
  ws.cascade.lu.zeroRowCount = 0;
  PointResult result;
  result.frequency = frequency;

  ComputeModalConstants(s.sectionWidth.data(), s.guideHeight, s.conductivity, ws.gamma, ws.waveImpedance,
                        ws.asymptoticAdmittance, frequency, s.sectionCount, s.modeCount,
                        characterisation.modeNumbers.data(), s.fillingPermittivity, s.roughness);
  // Both conditions are needed: a single section with length still has to go through the cascade.
  if (s.cascadeCount == 0 && s.sectionLength[0] == 0.0) {
    ThroughConnection(s.outputMode, ws.waveImpedance, result);
  } else {
    ComputeSectionImpedances(ws.gamma, ws.waveImpedance, ws.asymptoticAdmittance, s.sectionLength.data(),
                             s.sectionCount, s.modeCount, ws.z11, ws.z12, ws.z22);
    GatherChain(characterisation, s.modeCount, ws);
    ThinIrisImpedances(characterisation, s.modeCount, frequency, ws);
    const ChainTables chain = ChainTablesOf(s, characterisation, ws);
    const CascadeResult cascade =
        s.extended
            ? CascadeStructureExtended(frequency, s.modeCount, chain.cascadeCount, s.outputMode,
                                       characterisation.staticMatrices, chain.z11, chain.z12, chain.z22,
                                       chain.waveImpedance, ws.extendedCascade,
                                       FacesAt(s, characterisation.faceLossMatrices, frequency),
                                       JunctionImpedancesOf(characterisation, ws, false))
            : CascadeStructure(frequency, s.modeCount, s.cascadeCount, s.outputMode, characterisation.staticMatrices,
                               ws.z11, ws.z12, ws.z22, ws.waveImpedance, ws.cascade);
    result.reflection = cascade.reflection;
    result.transmission = cascade.transmission;
    result.s11 = cascade.s11;
    result.s21 = cascade.s21;
  }
  const int last = s.sectionCount - 1;
  result.inputPort = {ws.waveImpedance[0][0], ws.gamma[0][0]};
  result.outputPort = {ws.waveImpedance[0][last], ws.gamma[0][last]};
  result.zeroRowCount = ws.cascade.lu.zeroRowCount;
  // Comes last, when the forward response and the port modes have already been copied out of the
  // workspace into result.
  if (characterisation.fullTwoPort) AnalyseFromOtherEnd(prepared, characterisation, ws, result);
  return result;
}

}  // namespace korvane

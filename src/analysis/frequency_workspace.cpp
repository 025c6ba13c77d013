/*
 * Allocates the tables and cascade storage that the analysis of a frequency point writes into,
 * sized once from the prepared structure so that the same memory can serve many points. The size
 * depends on whether the structure is extended, so a workspace fits the structure it was made for.
 */
#include "analysis/frequency_workspace.h"

namespace korvane {

namespace {

// Only the extended analysis merges sections, so only it needs the chain tables.
int ChainRows(const PreparedStructure& prepared) {
  // Zero rows leave the chain tables empty for a structure that is not extended.
  return prepared.structure().extended ? prepared.structure().modeCount : 0;
}

}  // namespace

// Tables are indexed by mode, then section. Just one of the two cascades gets real size: an
// extended structure with 10 modes and 5 sections has 10 by 5 chain tables, extendedCascade for 10
// modes and cascade for 0.
FrequencyWorkspace::FrequencyWorkspace(const PreparedStructure& prepared)
    : gamma(prepared.structure().modeCount, prepared.structure().sectionCount),
      waveImpedance(prepared.structure().modeCount, prepared.structure().sectionCount),
      asymptoticAdmittance(prepared.structure().modeCount, prepared.structure().sectionCount),
      z11(prepared.structure().modeCount, prepared.structure().sectionCount),
      z12(prepared.structure().modeCount, prepared.structure().sectionCount),
      z22(prepared.structure().modeCount, prepared.structure().sectionCount),
      reversedWaveImpedance(prepared.structure().modeCount, prepared.structure().sectionCount),
      reversedZ11(prepared.structure().modeCount, prepared.structure().sectionCount),
      reversedZ12(prepared.structure().modeCount, prepared.structure().sectionCount),
      reversedZ22(prepared.structure().modeCount, prepared.structure().sectionCount),
      chainWaveImpedance(ChainRows(prepared), prepared.structure().sectionCount),
      chainZ11(ChainRows(prepared), prepared.structure().sectionCount),
      chainZ12(ChainRows(prepared), prepared.structure().sectionCount),
      chainZ22(ChainRows(prepared), prepared.structure().sectionCount),
      cascade(prepared.structure().extended ? 0 : prepared.structure().modeCount,
              prepared.structure().extended ? 0 : prepared.structure().cascadeCount),
      extendedCascade(prepared.structure().extended ? prepared.structure().modeCount : 0) {}

}  // namespace korvane

#include "analysis/frequency_workspace.h"

namespace korvane {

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
      cascade(prepared.structure().extended ? 0 : prepared.structure().modeCount,
              prepared.structure().extended ? 0 : prepared.structure().cascadeCount),
      extendedCascade(prepared.structure().extended ? prepared.structure().modeCount : 0) {}

}  // namespace korvane

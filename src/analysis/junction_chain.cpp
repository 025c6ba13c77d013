#include "analysis/junction_chain.h"

#include <algorithm>

#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "solver/junction_kernel.h"

namespace korvane {

namespace {

// The structure's junction d on its common opening, with the static matrix's own edges.
ChainJunction OwnJunction(const StructureDescription& s, int d) {
  ChainJunction junction;
  junction.before = d;
  junction.after = d + 1;
  const double a0 = s.sectionWidth[d];
  const double a1 = s.sectionWidth[d + 1];
  const JunctionAperture aperture = ApertureOf(a0, a1, s.offset[d]);
  junction.window = {a0, a1, s.offset[d], aperture.low, aperture.low + aperture.width};
  return junction;
}

// The junction from section before to section after across the zero-length sections between them:
// the left walls placed by the offsets, the window the common part of every guide's opening.
ChainJunction MergedJunction(const StructureDescription& s, int before, int after) {
  double position = 0.0;
  double low = 0.0;
  double high = s.sectionWidth[before];
  for (int i = before + 1; i <= after; ++i) {
    position += s.offset[i - 1];
    low = std::max(low, position);
    high = std::min(high, position + s.sectionWidth[i]);
  }
  ChainJunction junction;
  junction.before = before;
  junction.after = after;
  junction.window = {s.sectionWidth[before], s.sectionWidth[after], position, low, high};
  return junction;
}

}  // namespace

JunctionChain ChainOf(const StructureDescription& s) {
  JunctionChain chain;
  const int nc = s.cascadeCount;
  chain.sections.push_back(0);
  int before = 0;
  for (int i = 1; i <= nc; ++i) {
    const bool zeroLengthIris = s.extended && i < nc && s.sectionLength[i] == 0.0;
    if (zeroLengthIris) continue;
    if (i == before + 1) {
      chain.junctions.push_back(OwnJunction(s, before));
    } else {
      chain.junctions.push_back(MergedJunction(s, before, i));
      chain.merged = true;
    }
    chain.sections.push_back(i);
    before = i;
  }
  return chain;
}

void GatherChain(const Characterisation& characterisation, int modeCount, FrequencyWorkspace& ws) {
  const std::vector<int>& sections = characterisation.chain.sections;
  if (!characterisation.chain.merged) return;
  for (int k = 0; k < modeCount; ++k) {
    for (std::size_t c = 0; c < sections.size(); ++c) {
      const int i = sections[c];
      ws.chainWaveImpedance[k][c] = ws.waveImpedance[k][i];
      ws.chainZ11[k][c] = ws.z11[k][i];
      ws.chainZ12[k][c] = ws.z12[k][i];
      ws.chainZ22[k][c] = ws.z22[k][i];
    }
  }
}

ChainTables ChainTablesOf(const StructureDescription& s, const Characterisation& characterisation,
                          const FrequencyWorkspace& ws) {
  if (!characterisation.chain.merged) return {s.cascadeCount, ws.waveImpedance, ws.z11, ws.z12, ws.z22};
  return {static_cast<int>(characterisation.chain.junctions.size()), ws.chainWaveImpedance, ws.chainZ11, ws.chainZ12,
          ws.chainZ22};
}

}  // namespace korvane

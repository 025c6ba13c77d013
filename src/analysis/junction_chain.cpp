/*
 * Reduces a prepared structure to the chain of sections and junctions the cascade runs over, then
 * supplies that chain's data at a frequency point. ChainOf decides which sections disappear into a
 * merged junction, and the per-point functions read that decision from the characterisation. The
 * workspace's section tables must be filled first, since GatherChain copies columns of them and
 * ThinIrisImpedances reads the iris sections there. ChainTablesOf and JunctionImpedancesOf then
 * hand out the results.
 */
#include "analysis/junction_chain.h"

#include <algorithm>

#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "analysis/thin_iris_point.h"
#include "solver/constants.h"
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
  // Positions are measured from the left wall of section before, and low and high close in on the
  // opening as each guide is added. With widths 20, 10, 20 and offsets 5, -5 the middle guide
  // spans 5 to 15 and the last 0 to 20, so the window is 5 to 15 and position ends at 0.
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

// The iris of section i between its neighbours, and whether it is thin: shorter than
// kThinIrisFraction of the narrower of its openings onto the guides on either side.
bool ThinIrisAt(const StructureDescription& s, int i, ThinIris& iris) {
  // Both neighbours are read, so i must be an inner section. iris is filled even when the answer
  // is false.
  iris = {s.sectionWidth[i - 1], s.sectionWidth[i], s.sectionWidth[i + 1], s.offset[i - 1], s.offset[i],
          s.sectionLength[i]};
  const double first = ApertureOf(iris.widthBefore, iris.widthIris, iris.irisOffset).width;
  const double second = ApertureOf(iris.widthIris, iris.widthAfter, iris.afterOffset).width;
  // Zero thickness is excluded because ChainOf merges such sections as zero-length ones. Openings
  // of 10 and 8 mm admit a thickness below 0.8 mm.
  return iris.thickness > 0.0 && first > 0.0 && second > 0.0 &&
         iris.thickness < kThinIrisFraction * std::min(first, second);
}

}  // namespace

JunctionChain ChainOf(const StructureDescription& s) {
  JunctionChain chain;
  const int nc = s.cascadeCount;
  chain.sections.push_back(0);
  int before = 0;
  auto zeroLength = [&](int i) { return s.extended && i > 0 && i < nc && s.sectionLength[i] == 0.0; };
  for (int i = 1; i <= nc; ++i) {
    if (zeroLength(i)) continue;
    // A thin iris between two sections that are neither zero-length nor thin irises themselves.
    ThinIris iris;
    // The range tests on i come before ThinIrisAt, which reads section i + 1. After skipped
    // zero-length sections i == before + 1 fails, so such a run and a thin iris never share one
    // junction.
    if (s.extended && i == before + 1 && i + 1 <= nc && i < nc && ThinIrisAt(s, i, iris) && !zeroLength(i + 1)) {
      ChainJunction junction = MergedJunction(s, before, i + 1);
      junction.iris = iris;
      chain.junctions.push_back(junction);
      chain.merged = true;
      chain.sections.push_back(i + 1);
      before = i + 1;
      // Section i + 1 is already in the chain, so together with the loop's own step this resumes
      // at i + 2.
      ++i;
      continue;
    }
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
      // With sections 0, 2, 3 chain column 1 takes section 2, so neighbouring columns are
      // neighbours in the chain.
      ws.chainWaveImpedance[k][c] = ws.waveImpedance[k][i];
      ws.chainZ11[k][c] = ws.z11[k][i];
      ws.chainZ12[k][c] = ws.z12[k][i];
      ws.chainZ22[k][c] = ws.z22[k][i];
    }
  }
}

namespace {

bool HasThinIris(const Characterisation& c) {
  return std::any_of(c.chain.junctions.begin(), c.chain.junctions.end(),
                     [](const ChainJunction& j) { return j.Thin(); });
}

}  // namespace

void ThinIrisImpedances(const Characterisation& c, int modeCount, double frequency, FrequencyWorkspace& ws) {
  if (!HasThinIris(c)) return;
  const int w = modeCount;
  const int junctions = static_cast<int>(c.chain.junctions.size());
  // Only the number of junctions triggers sizing, so a workspace must stay with the chain and mode
  // count of its first point.
  if (static_cast<int>(ws.junctionImpedances.size()) != junctions) {
    ws.junctionImpedances.assign(junctions, SplitMatrix());
    ws.reversedJunctionImpedances.assign(junctions, SplitMatrix());
    for (int d = 0; d < junctions; ++d) {
      if (!c.chain.junctions[d].Thin()) continue;
      ws.junctionImpedances[d] = SplitMatrix(2 * w, 2 * w);
      // Seen from the output the order of junctions is reversed: of five, junction 1 becomes
      // junction 3.
      ws.reversedJunctionImpedances[junctions - 1 - d] = SplitMatrix(2 * w, 2 * w);
    }
    ws.thinIris = ThinIrisWork(w);
  }
  const double omegaMu0 = 2.0 * kPi * frequency * kMu0;
  for (int d = 0; d < junctions; ++d) {
    const ChainJunction& junction = c.chain.junctions[d];
    if (!junction.Thin()) continue;
    // The iris section is absent from the chain, so its networks come from the structure's own
    // tables, at column before + 1.
    ThinIrisImpedance(c.thinIrisMatrices[d], w, omegaMu0, ws.z11, ws.z12, ws.z22, junction.before + 1, ws.thinIris,
                      ws.junctionImpedances[d]);
    if (c.fullTwoPort) ExchangeImpedancePorts(ws.junctionImpedances[d], w, ws.reversedJunctionImpedances[junctions - 1 - d]);
  }
}

const std::vector<SplitMatrix>* JunctionImpedancesOf(const Characterisation& c, const FrequencyWorkspace& ws,
                                                     bool reversed) {
  if (!HasThinIris(c)) return nullptr;
  // The reversed set is filled only when the characterisation asks for the full 2-port.
  return reversed ? &ws.reversedJunctionImpedances : &ws.junctionImpedances;
}

ChainTables ChainTablesOf(const StructureDescription& s, const Characterisation& characterisation,
                          const FrequencyWorkspace& ws) {
  if (!characterisation.chain.merged) return {s.cascadeCount, ws.waveImpedance, ws.z11, ws.z12, ws.z22};
  return {static_cast<int>(characterisation.chain.junctions.size()), ws.chainWaveImpedance, ws.chainZ11, ws.chainZ12,
          ws.chainZ22};
}

}  // namespace korvane

#pragma once

#include <vector>

#include "model/structure.h"
#include "solver/row_matrix.h"
#include "solver/split_matrix.h"
#include "solver/static_matrix.h"
#include "solver/thin_iris_matrix.h"

namespace korvane {

struct Characterisation;
struct FrequencyWorkspace;

// One junction of the chain that the extended analysis cascades, between two of the prepared
// structure's sections (prepared order; the section before is the junction's port 1).
struct ChainJunction {
  int before = 0;
  int after = 1;
  // Widths, offset and the window the field is expanded on (m), from the left wall of section before.
  JunctionWindow window;
  // A thin iris (the one section between before and after, shorter than a tenth of its openings)
  // solved with its two junctions as one junction; iris.thickness is 0 for every other junction.
  ThinIris iris;
  // A run of zero-length sections, or a thin iris, between before and after was merged into this
  // junction.
  bool Merged() const { return after > before + 1; }
  bool Thin() const { return iris.thickness > 0.0; }
};

// An inner section counts as a thin iris when its length is below this fraction of the narrower of
// its two openings.
inline constexpr double kThinIrisFraction = 0.1;

// The chain the extended analysis cascades: every inner section of length zero (a zero-thickness
// iris between two junctions), and every run of them, is merged with the junctions on either side
// into one junction between the guides on either side, whose window is the common opening of all
// the guides it joins. The field then crosses the iris on one expansion, passive and reciprocal like
// every junction, instead of through a section of zero length that carries only the kept modes.
// A thin iris (kThinIrisFraction) is merged with its two junctions into one junction whose kernel
// carries the iris section's higher modes between its two openings (ChainJunction::iris). Every
// other junction is the structure's own, on its common opening. sections holds the prepared section
// index of each chain section (junctions.size() + 1 of them).
struct JunctionChain {
  std::vector<int> sections;
  std::vector<ChainJunction> junctions;
  bool merged = false;  // some junction was merged
};

// The chain of the prepared structure: with merges only in the extended analysis; the default path's
// chain is the structure's (sections 0 .. Nc, junction d between sections d and d + 1).
JunctionChain ChainOf(const StructureDescription& structure);

// The modal tables the cascade reads at one point, in chain order (column c for chain section c).
struct ChainTables {
  int cascadeCount = 0;
  ConstComplexRows waveImpedance;
  ConstComplexRows z11;
  ConstComplexRows z12;
  ConstComplexRows z22;
};

// Copies the columns of the chain's sections out of the workspace's tables into its chain tables when
// the characterisation merged sections (GatherChain, once per point after the section networks), and
// gives the tables in chain order (ChainTablesOf, the structure's own tables when nothing was merged).
void GatherChain(const Characterisation& characterisation, int modeCount, FrequencyWorkspace& workspace);
// The impedance matrices at frequency (Hz) of the chain's thin irises, from the section networks of
// this point, into the workspace (junctionImpedances; with the full 2-port also the chain seen from
// its other end). Nothing without a thin iris. The first call sizes the storage.
void ThinIrisImpedances(const Characterisation& characterisation, int modeCount, double frequency,
                        FrequencyWorkspace& workspace);
// The impedances the cascade takes in place of static matrices: null without a thin iris.
const std::vector<SplitMatrix>* JunctionImpedancesOf(const Characterisation& characterisation,
                                                     const FrequencyWorkspace& workspace, bool reversed);
ChainTables ChainTablesOf(const StructureDescription& structure, const Characterisation& characterisation,
                          const FrequencyWorkspace& workspace);

}  // namespace korvane

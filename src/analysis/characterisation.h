#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "analysis/junction_chain.h"
#include "analysis/run_control.h"
#include "model/structure.h"
#include "base/message_sink.h"
#include "solver/row_matrix.h"

namespace korvane {

// What the analysis of a prepared structure computes once, before its sweep: the mode numbers, the
// take-over choices and the static matrices of the cascaded discontinuities. Made by Characterise
// and never changed afterwards, so any number of threads may read one at once (hold it as a
// std::shared_ptr<const Characterisation>).
struct Characterisation {
  // Mode number of each mode position: 1, 3, 5, ... for a structure whose discontinuities are all
  // centred, else 1, 2, 3, ...; kernelCount entries.
  std::vector<int> modeNumbers;
  // For each of the N discontinuities: -1, or the earlier discontinuity whose static matrix it may
  // take over (the last one with an offset of the same magnitude).
  std::vector<int> duplicateOf;
  // The chain that is cascaded: the structure's sections and junctions, or in the extended analysis
  // with every zero-length section between two junctions merged into one junction (chain.merged
  // set). staticMatrices and kernelCounts then hold one entry per chain junction.
  JunctionChain chain;
  // Static matrix of each cascaded discontinuity d (Nc of them), of order 2 * modeCount: rows and
  // columns 0 .. w-1 for the port towards section d, w .. 2w-1 for the port towards section d + 1.
  std::vector<RealMatrix> staticMatrices;
  // For each chain junction that is a thin iris (chain.junctions[d].Thin()), its four-port static
  // matrix (solver/thin_iris_matrix.h), joined with the iris section's network at every point; an
  // empty matrix for every other junction.
  std::vector<RealMatrix> thinIrisMatrices;
  // Number of static matrices built (the others were taken over).
  int staticMatrixBuildCount = 0;
  // Kernel elements summed at each cascaded discontinuity (Nc entries): the structure's kernel
  // count, or in the extended analysis the count of the per-junction rule (solver/junction_kernel.h),
  // at most the structure's kernel count and at least its mode count.
  std::vector<int> kernelCounts;
  // Set when the full 2-port was asked for: every point then also analyses the chain seen from its
  // other end (analysis/two_port.h), whose discontinuity d holds reversedStaticMatrices[d], the
  // matrix of discontinuity Nc - 1 - d with its ports exchanged (empty otherwise).
  bool fullTwoPort = false;
  std::vector<RealMatrix> reversedStaticMatrices;
  // In the extended analysis of lossy walls: the face-loss matrix P of each cascaded discontinuity
  // (solver/face_loss.h), ordered as its static matrix, whose junction impedance becomes
  // j omega mu0 D + Zs P; and those of the chain seen from its other end when the full 2-port was
  // asked for. Empty otherwise (lossless walls or the default path: no face loss).
  std::vector<RealMatrix> faceLossMatrices;
  std::vector<RealMatrix> reversedFaceLossMatrices;
};

// Choices of a characterisation that differ from the structure file's own analysis.
struct CharacterisationOptions {
  // Also the static matrices of the chain seen from its other end, so that every point gives the
  // full 2-port (S12 and S22 too).
  bool fullTwoPort = false;
  // Number the modes 1, 2, 3, ... even for a structure whose discontinuities are all centred (which
  // otherwise gets 1, 3, 5, ...), so that it is analysed as its asymmetric neighbours are.
  bool allModeNumbers = false;
};

// Characterises the prepared structure. A junction takes over the matrix of an earlier one when it
// is the same junction (same widths, same offset) or the same junction seen from its other port
// (widths exchanged, offset negated); the others are built by control.Workers() workers (at most one
// per matrix built, each with working storage of its own; the characterisation does not depend on
// their number). Empty after the geometry message of the first junction in chain order whose matrix
// cannot be built, whatever the job count, or in the extended analysis after the message that a
// junction's kernel count is below the bound at which its kernel system turns singular
// (KernelCheckMessage). Empty without a message when control's cancellation, read before every
// junction built, was found set.
std::shared_ptr<const Characterisation> Characterise(const PreparedStructure& prepared, MessageSink& sink,
                                                     const CharacterisationOptions& options = {},
                                                     const RunControl& control = {});

// The static matrix of a junction seen from its other port: the blocks of the two ports (modeCount
// rows and columns each) exchanged, which is what the take-over rule copies.
void ExchangePorts(const RealMatrix& matrix, int modeCount, RealMatrix& exchanged);

}  // namespace korvane

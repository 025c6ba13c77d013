#pragma once

#include <memory>
#include <vector>

#include "model/structure.h"
#include "platform/message_sink.h"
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
  // Static matrix of each cascaded discontinuity d (Nc of them), of order 2 * modeCount: rows and
  // columns 0 .. w-1 for the port towards section d, w .. 2w-1 for the port towards section d + 1.
  std::vector<RealMatrix> staticMatrices;
  // Number of static matrices built (the others were taken over).
  int staticMatrixBuildCount = 0;
  // Kernel elements summed at each cascaded discontinuity (Nc entries): the structure's kernel
  // count, or in the extended analysis the count of the per-junction rule (solver/junction_kernel.h),
  // at most the structure's kernel count and at least its mode count.
  std::vector<int> kernelCounts;
};

// Characterises the prepared structure. A junction takes over the matrix of an earlier one when it
// is the same junction (same widths, same offset) or the same junction seen from its other port
// (widths exchanged, offset negated); the others are built. Empty after the geometry message, or in
// the extended analysis after the message that a junction's kernel count is below the bound at
// which its kernel system turns singular (KernelCheckMessage).
std::shared_ptr<const Characterisation> Characterise(const PreparedStructure& prepared, MessageSink& sink);

}  // namespace korvane

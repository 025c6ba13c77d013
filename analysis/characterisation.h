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
};

// Characterises the prepared structure. A junction takes over the matrix of an earlier one when it
// is the same junction (same widths, same offset) or the same junction seen from its other port
// (widths exchanged, offset negated); the others are built. Empty after the geometry message.
std::shared_ptr<const Characterisation> Characterise(const PreparedStructure& prepared, MessageSink& sink);

}  // namespace korvane

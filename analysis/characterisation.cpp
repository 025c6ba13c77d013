#include "analysis/characterisation.h"

#include <cmath>

#include "solver/constants.h"
#include "solver/static_matrix.h"

namespace korvane {

namespace {

bool Equal(double a, double b) { return std::fabs(a - b) < kEqualityTolerance; }

// Every discontinuity centred: the modes of odd number are then the only ones that couple.
bool IsSymmetric(const StructureDescription& structure) {
  for (int d = 0; d < structure.discontinuityCount; ++d) {
    const double centred = (structure.sectionWidth[d] - structure.sectionWidth[d + 1]) * 0.5;
    if (std::fabs(structure.offset[d] - centred) > kEqualityTolerance) return false;
  }
  return true;
}

void ChooseModeNumbers(const StructureDescription& structure, bool allModeNumbers, Characterisation& c) {
  const bool symmetric = !allModeNumbers && IsSymmetric(structure);
  c.modeNumbers.resize(structure.kernelCount);
  for (int k = 0; k < structure.kernelCount; ++k) c.modeNumbers[k] = symmetric ? 2 * k + 1 : k + 1;
}

// For each discontinuity, the last earlier one with an offset of the same magnitude.
void FindEarlierDiscontinuities(const StructureDescription& structure, Characterisation& c) {
  const int n = structure.discontinuityCount;
  c.duplicateOf.assign(n, -1);
  for (int d = 1; d < n; ++d) {
    for (int earlier = 0; earlier < d; ++earlier) {
      if (std::fabs(std::fabs(structure.offset[d]) - std::fabs(structure.offset[earlier])) < kEqualityTolerance) {
        c.duplicateOf[d] = earlier;
      }
    }
  }
}

// Builds or takes over the static matrix of every cascaded discontinuity. Returns false after a
// geometry error.
bool CharacteriseDiscontinuities(const StructureDescription& structure, Characterisation& c, MessageSink& sink) {
  const int w = structure.modeCount;
  const double* width = structure.sectionWidth.data();
  const double* offset = structure.offset.data();
  c.staticMatrices.assign(structure.cascadeCount, RealMatrix(2 * w, 2 * w));
  StaticMatrixScratch scratch(w, structure.basisCount, structure.kernelCount);
  for (int d = 0; d < structure.cascadeCount; ++d) {
    const int j = c.duplicateOf[d];
    RealMatrix& matrix = c.staticMatrices[d];
    if (j >= 0 && width[d] == width[j] && width[d + 1] == width[j + 1] && Equal(offset[d], offset[j])) {
      matrix = c.staticMatrices[j];
    } else if (j >= 0 && width[d] == width[j + 1] && width[d + 1] == width[j] && Equal(offset[d], -offset[j])) {
      ExchangePorts(c.staticMatrices[j], w, matrix);
    } else {
      ++c.staticMatrixBuildCount;
      if (BuildStaticMatrix(w, structure.basisCount, structure.kernelCount, width, offset, matrix, c.modeNumbers.data(),
                            d, scratch, sink) == 0) {
        return false;
      }
    }
  }
  return true;
}

// The static matrices of the chain seen from its other end: its discontinuity d is the forward
// discontinuity Nc - 1 - d entered from its other port. Taken over, none is built.
void ReverseChain(int modeCount, Characterisation& c) {
  const int nc = static_cast<int>(c.staticMatrices.size());
  c.fullTwoPort = true;
  c.reversedStaticMatrices.assign(nc, RealMatrix(2 * modeCount, 2 * modeCount));
  for (int d = 0; d < nc; ++d) ExchangePorts(c.staticMatrices[nc - 1 - d], modeCount, c.reversedStaticMatrices[d]);
}

}  // namespace

void ExchangePorts(const RealMatrix& matrix, int modeCount, RealMatrix& exchanged) {
  const int w = modeCount;
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      exchanged[k][l] = matrix[w + k][w + l];
      exchanged[w + k][l] = matrix[k][w + l];
      exchanged[k][w + l] = matrix[w + k][l];
      exchanged[w + k][w + l] = matrix[k][l];
    }
  }
}

std::shared_ptr<const Characterisation> Characterise(const PreparedStructure& prepared, MessageSink& sink,
                                                     const CharacterisationOptions& options) {
  const StructureDescription& structure = prepared.structure();
  auto characterisation = std::make_shared<Characterisation>();
  ChooseModeNumbers(structure, options.allModeNumbers, *characterisation);
  FindEarlierDiscontinuities(structure, *characterisation);
  if (!CharacteriseDiscontinuities(structure, *characterisation, sink)) return nullptr;
  if (options.fullTwoPort) ReverseChain(structure.modeCount, *characterisation);
  return characterisation;
}

}  // namespace korvane

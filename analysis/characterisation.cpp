#include "analysis/characterisation.h"

#include <cmath>

#include "analysis/kernel_check.h"
#include "solver/constants.h"
#include "solver/junction_kernel.h"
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

// The mode numbers, as many as the largest kernel count of a junction (the default path's kernel
// count, which is at least the mode and basis counts): odd ones when symmetric.
void ChooseModeNumbers(bool symmetric, int count, Characterisation& c) {
  c.modeNumbers.resize(count);
  for (int k = 0; k < count; ++k) c.modeNumbers[k] = symmetric ? 2 * k + 1 : k + 1;
}

// The kernel count of every cascaded junction: the structure's in the default path; in the
// extended analysis the per-junction rule's, capped by the structure's kernel count and at least the
// mode count. Returns false after the message of the first junction whose count is below the bound
// at which its kernel system turns singular.
bool ChooseKernelCounts(const PreparedStructure& prepared, bool symmetric, Characterisation& c, MessageSink& sink) {
  const StructureDescription& s = prepared.structure();
  c.kernelCounts.assign(static_cast<std::size_t>(s.cascadeCount), s.kernelCount);
  if (!s.extended) return true;
  for (int d = 0; d < s.cascadeCount; ++d) {
    const double a0 = s.sectionWidth[d];
    const double a1 = s.sectionWidth[d + 1];
    // A junction without an aperture needs no more kernel elements than basis functions: its
    // geometry message follows before anything is summed.
    if (!(ApertureOf(a0, a1, s.offset[d]).width > 0.0)) {
      c.kernelCounts[d] = s.basisCount > s.modeCount ? s.basisCount : s.modeCount;
      continue;
    }
    const long long rule = RuleKernelCount(s.basisCount, symmetric, a0, a1, s.offset[d]);
    const long long capped = rule < s.kernelCount ? rule : s.kernelCount;
    c.kernelCounts[d] = static_cast<int>(capped > s.modeCount ? capped : s.modeCount);
  }
  const std::vector<KernelShortfall> shortfalls = FindKernelShortfalls(prepared, c.kernelCounts);
  if (!shortfalls.empty()) {
    sink.Report(KernelCheckMessage(shortfalls.front()));
    return false;
  }
  return true;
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
  StaticMatrixScratch scratch(w, structure.basisCount, static_cast<int>(c.modeNumbers.size()));
  for (int d = 0; d < structure.cascadeCount; ++d) {
    const int j = c.duplicateOf[d];
    RealMatrix& matrix = c.staticMatrices[d];
    if (j >= 0 && width[d] == width[j] && width[d + 1] == width[j + 1] && Equal(offset[d], offset[j])) {
      matrix = c.staticMatrices[j];
    } else if (j >= 0 && width[d] == width[j + 1] && width[d + 1] == width[j] && Equal(offset[d], -offset[j])) {
      ExchangePorts(c.staticMatrices[j], w, matrix);
    } else {
      ++c.staticMatrixBuildCount;
      if (BuildStaticMatrix(w, structure.basisCount, c.kernelCounts[d], width, offset, matrix, c.modeNumbers.data(), d,
                            scratch, sink) == 0) {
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
  // Odd mode numbers for a structure whose discontinuities are all centred, unless told otherwise.
  const bool symmetric = !options.allModeNumbers && IsSymmetric(structure);
  if (!ChooseKernelCounts(prepared, symmetric, *characterisation, sink)) return nullptr;
  int count = structure.kernelCount;
  if (structure.extended) {
    count = structure.basisCount > structure.modeCount ? structure.basisCount : structure.modeCount;
    for (const int k : characterisation->kernelCounts) count = k > count ? k : count;
  }
  ChooseModeNumbers(symmetric, count, *characterisation);
  FindEarlierDiscontinuities(structure, *characterisation);
  if (!CharacteriseDiscontinuities(structure, *characterisation, sink)) return nullptr;
  if (options.fullTwoPort) ReverseChain(structure.modeCount, *characterisation);
  return characterisation;
}

}  // namespace korvane

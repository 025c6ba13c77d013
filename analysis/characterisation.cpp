#include "analysis/characterisation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/workers.h"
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

void ChooseModeNumbers(const StructureDescription& structure, Characterisation& c) {
  const bool symmetric = IsSymmetric(structure);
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

// Where the static matrix of a cascaded discontinuity comes from.
enum class MatrixSource { kBuilt, kSameJunction, kMirroredJunction };

// The source of every cascaded discontinuity's matrix, decided from the geometry alone: the same
// junction as its earlier one, or that junction seen from its other port, takes its matrix over.
std::vector<MatrixSource> ChooseSources(const StructureDescription& structure, const Characterisation& c) {
  const double* width = structure.sectionWidth.data();
  const double* offset = structure.offset.data();
  std::vector<MatrixSource> sources(static_cast<std::size_t>(structure.cascadeCount), MatrixSource::kBuilt);
  for (int d = 0; d < structure.cascadeCount; ++d) {
    const int j = c.duplicateOf[d];
    if (j >= 0 && width[d] == width[j] && width[d + 1] == width[j + 1] && Equal(offset[d], offset[j])) {
      sources[d] = MatrixSource::kSameJunction;
    } else if (j >= 0 && width[d] == width[j + 1] && width[d + 1] == width[j] && Equal(offset[d], -offset[j])) {
      sources[d] = MatrixSource::kMirroredJunction;
    }
  }
  return sources;
}

// The matrix of a junction taken over from the earlier one, other: a copy, or for the junction
// seen from its other port the copy with the two ports exchanged.
void TakeOver(MatrixSource source, const RealMatrix& other, RealMatrix& matrix, int w) {
  if (source == MatrixSource::kSameJunction) {
    matrix = other;
    return;
  }
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      matrix[k][l] = other[w + k][w + l];
      matrix[w + k][l] = other[k][w + l];
      matrix[k][w + l] = other[w + k][l];
      matrix[w + k][w + l] = other[k][l];
    }
  }
}

// Builds the matrices to be built, on up to `jobs` workers, then takes the others over in chain
// order (a matrix taken over may itself have been taken over). Returns false after the geometry
// message of the first junction, in chain order, whose matrix cannot be built; the junctions after
// it are then left unbuilt where no worker had started on them.
bool CharacteriseDiscontinuities(const StructureDescription& structure, Characterisation& c, MessageSink& sink,
                                 int jobs) {
  const int w = structure.modeCount;
  const std::vector<MatrixSource> sources = ChooseSources(structure, c);
  std::vector<int> built;
  for (int d = 0; d < structure.cascadeCount; ++d) {
    if (sources[d] == MatrixSource::kBuilt) built.push_back(d);
  }
  c.staticMatrices.assign(structure.cascadeCount, RealMatrix(2 * w, 2 * w));

  // Each build reports into a sink of its own; only the first failure's message is passed on.
  const long long buildCount = static_cast<long long>(built.size());
  std::vector<CollectingMessageSink> messages(built.size());
  std::atomic<long long> nextBuild{0};
  std::atomic<long long> firstFailure{buildCount};
  const int workers = static_cast<int>(std::min<long long>(WorkerCount(jobs), buildCount));
  RunOnWorkers(workers, [&](int) {
    std::optional<StaticMatrixScratch> scratch;
    for (;;) {
      const long long i = nextBuild.fetch_add(1, std::memory_order_relaxed);
      if (i >= buildCount || i > firstFailure.load(std::memory_order_relaxed)) return;
      if (!scratch) scratch.emplace(w, structure.basisCount, structure.kernelCount);
      const int d = built[static_cast<std::size_t>(i)];
      if (BuildStaticMatrix(w, structure.basisCount, structure.kernelCount, structure.sectionWidth.data(),
                            structure.offset.data(), c.staticMatrices[d], c.modeNumbers.data(), d, *scratch,
                            messages[static_cast<std::size_t>(i)]) == 0) {
        long long first = firstFailure.load(std::memory_order_relaxed);
        while (i < first && !firstFailure.compare_exchange_weak(first, i, std::memory_order_relaxed)) {
        }
      }
    }
  });
  const long long failed = firstFailure.load(std::memory_order_relaxed);
  if (failed < buildCount) {
    for (const Message& message : messages[static_cast<std::size_t>(failed)].messages) sink.Report(message);
    return false;
  }

  for (int d = 0; d < structure.cascadeCount; ++d) {
    if (sources[d] != MatrixSource::kBuilt)
      TakeOver(sources[d], c.staticMatrices[c.duplicateOf[d]], c.staticMatrices[d], w);
  }
  c.staticMatrixBuildCount = static_cast<int>(buildCount);
  return true;
}

}  // namespace

std::shared_ptr<const Characterisation> Characterise(const PreparedStructure& prepared, MessageSink& sink, int jobs) {
  const StructureDescription& structure = prepared.structure();
  auto characterisation = std::make_shared<Characterisation>();
  ChooseModeNumbers(structure, *characterisation);
  FindEarlierDiscontinuities(structure, *characterisation);
  if (!CharacteriseDiscontinuities(structure, *characterisation, sink, jobs)) return nullptr;
  return characterisation;
}

}  // namespace korvane

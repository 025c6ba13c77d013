#include "analysis/characterisation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "analysis/kernel_check.h"
#include "solver/constants.h"
#include "solver/face_loss.h"
#include "solver/junction_kernel.h"
#include "solver/static_matrix.h"
#include "solver/thin_iris_matrix.h"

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
  const int junctions = static_cast<int>(c.chain.junctions.size());
  c.kernelCounts.assign(static_cast<std::size_t>(junctions), s.kernelCount);
  if (!s.extended) return true;
  // The counts the kernel check reads, by the structure's junctions: those merged into a
  // zero-thickness iris are checked as the merged junction, which never falls below its bound.
  std::vector<int> checked(static_cast<std::size_t>(s.cascadeCount), std::numeric_limits<int>::max());
  for (int d = 0; d < junctions; ++d) {
    const ChainJunction& junction = c.chain.junctions[d];
    const JunctionWindow& window = junction.window;
    const double a0 = window.width0;
    const double a1 = window.width1;
    const double apertureWidth = window.high - window.low;
    // A junction without an aperture needs no more kernel elements than basis functions: its
    // geometry message follows before anything is summed.
    if (!(apertureWidth > 0.0)) {
      c.kernelCounts[d] = s.basisCount > s.modeCount ? s.basisCount : s.modeCount;
      continue;
    }
    long long rule = junction.Merged()
                         ? WindowRuleKernelCount(s.basisCount, symmetric, a0 > a1 ? a0 : a1, apertureWidth)
                         : RuleKernelCount(s.basisCount, symmetric, a0, a1, window.offset);
    long long capped = rule < s.kernelCount ? rule : s.kernelCount;
    if (junction.Merged()) {
      const long long bound = WindowSingularKernelBound(s.basisCount, a0 < a1 ? a0 : a1, apertureWidth);
      capped = capped > bound ? capped : bound;
    }
    c.kernelCounts[d] = static_cast<int>(capped > s.modeCount ? capped : s.modeCount);
    if (!junction.Merged()) checked[static_cast<std::size_t>(junction.before)] = c.kernelCounts[d];
  }
  const std::vector<KernelShortfall> shortfalls = FindKernelShortfalls(prepared, checked);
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

long long LineAt(const std::vector<long long>& lines, long long index) {
  return index >= 0 && index < static_cast<long long>(lines.size()) ? lines[index] : 0;
}

// The geometry of cascaded discontinuity d in the file's terms: its index and the sections on
// either side as the file numbers them (the preparation may have reversed the chain), the widths
// and the offset without the thermal expansion (mm), and their lines.
ApertureMiss ApertureFacts(const StructureDescription& s, int d) {
  const bool reversed = s.portOrder == 2;
  const long long fileIndex = reversed ? static_cast<long long>(s.discontinuityCount) - 1 - d : d;
  const double toFileMm = 1000.0 / s.thermalFactor;
  ApertureMiss facts;
  facts.discontinuity = fileIndex;
  facts.widthBefore = (reversed ? s.sectionWidth[d + 1] : s.sectionWidth[d]) * toFileMm;
  facts.widthAfter = (reversed ? s.sectionWidth[d] : s.sectionWidth[d + 1]) * toFileMm;
  facts.offset = (reversed ? -s.offset[d] : s.offset[d]) * toFileMm;
  facts.lineBefore = LineAt(s.lines.section, fileIndex);
  facts.lineAfter = LineAt(s.lines.section, fileIndex + 1);
  facts.offsetLine = LineAt(s.lines.offset, fileIndex);
  return facts;
}

// Passes on the messages of the build of one discontinuity's static matrix (the geometry message
// alone) with the facts of that discontinuity's geometry.
class DiscontinuitySink final : public MessageSink {
 public:
  DiscontinuitySink(MessageSink& next, const StructureDescription& structure, int d)
      : next_(next), structure_(structure), d_(d) {}
  void Report(const Message& message) override {
    next_.Report({message.text, message.caption, ApertureFacts(structure_, d_)});
  }

 private:
  MessageSink& next_;
  const StructureDescription& structure_;
  int d_;
};

// The junctions' faces dissipate in the extended analysis of lossy walls only; the default path
// keeps the loss of the side walls alone.
bool HasFaceLoss(const StructureDescription& structure) {
  return structure.extended && structure.conductivity > 0.0 && structure.guideHeight > 0.0;
}

// Where the static matrix of a cascaded discontinuity comes from.
enum class MatrixSource { kBuilt, kSameJunction, kMirroredJunction };

// The source of every cascaded discontinuity's matrix, decided from the geometry alone: the same
// junction as its earlier one, or that junction seen from its other port, takes its matrix over.
// The source of a merged junction's matrix: the last earlier merged junction with the same window,
// or with the window seen from its other port (widths exchanged, offset negated, window shifted).
MatrixSource MergedSource(const std::vector<ChainJunction>& junctions, int d, int& from) {
  const JunctionWindow& w = junctions[d].window;
  for (int j = d - 1; j >= 0; --j) {
    if (!junctions[j].Merged()) continue;
    const JunctionWindow& o = junctions[j].window;
    const ThinIris& a = junctions[d].iris;
    const ThinIris& b = junctions[j].iris;
    if (a.thickness > 0.0 || b.thickness > 0.0) continue;
    if (w.width0 == o.width0 && w.width1 == o.width1 && Equal(w.offset, o.offset) && Equal(w.low, o.low) &&
        Equal(w.high, o.high)) {
      from = j;
      return MatrixSource::kSameJunction;
    }
    if (w.width0 == o.width1 && w.width1 == o.width0 && Equal(w.offset, -o.offset) &&
        Equal(w.low, o.low - o.offset) && Equal(w.high, o.high - o.offset)) {
      from = j;
      return MatrixSource::kMirroredJunction;
    }
  }
  return MatrixSource::kBuilt;
}

// The source of every chain junction's matrix and the chain junction it is taken over from, decided
// from the geometry alone: the same junction as its earlier one, or that junction seen from its
// other port, takes its matrix over.
std::vector<MatrixSource> ChooseSources(const StructureDescription& structure, const Characterisation& c,
                                        std::vector<int>& from) {
  const double* width = structure.sectionWidth.data();
  const double* offset = structure.offset.data();
  const std::vector<ChainJunction>& junctions = c.chain.junctions;
  const int count = static_cast<int>(junctions.size());
  std::vector<MatrixSource> sources(static_cast<std::size_t>(count), MatrixSource::kBuilt);
  from.assign(static_cast<std::size_t>(count), -1);
  // The chain junction of each of the structure's junctions that was not merged.
  std::vector<int> chainJunction(static_cast<std::size_t>(structure.cascadeCount), -1);
  for (int e = 0; e < count; ++e) {
    if (!junctions[e].Merged()) chainJunction[static_cast<std::size_t>(junctions[e].before)] = e;
  }
  for (int e = 0; e < count; ++e) {
    if (junctions[e].Merged()) {
      sources[e] = MergedSource(junctions, e, from[e]);
      continue;
    }
    const int d = junctions[e].before;
    const int j = c.duplicateOf[d];
    if (j < 0 || chainJunction[static_cast<std::size_t>(j)] < 0) continue;
    from[e] = chainJunction[static_cast<std::size_t>(j)];
    if (width[d] == width[j] && width[d + 1] == width[j + 1] && Equal(offset[d], offset[j])) {
      sources[e] = MatrixSource::kSameJunction;
    } else if (width[d] == width[j + 1] && width[d + 1] == width[j] && Equal(offset[d], -offset[j])) {
      sources[e] = MatrixSource::kMirroredJunction;
    }
  }
  return sources;
}

// The matrix of a junction taken over from the earlier one, other: a copy, or for the junction
// seen from its other port the copy with the two ports exchanged.
void TakeOver(MatrixSource source, const RealMatrix& other, RealMatrix& matrix, int w) {
  if (source == MatrixSource::kSameJunction) {
    matrix = other;
  } else {
    ExchangePorts(other, w, matrix);
  }
}

// Builds the static matrix of one chain junction: the structure's own junction as the file's
// analysis builds it, or a merged junction on its window (the geometry message, with the facts of the
// first junction merged, when the guides leave no common opening).
int BuildChainJunction(const StructureDescription& structure, const ChainJunction& junction, int kernelCount,
                       RealMatrix& matrix, RealMatrix& fourPort, const int modeNumbers[], StaticMatrixScratch& scratch,
                       MessageSink& sink) {
  const int w = structure.modeCount;
  if (!junction.Merged()) {
    return BuildStaticMatrix(w, structure.basisCount, kernelCount, structure.sectionWidth.data(),
                             structure.offset.data(), matrix, modeNumbers, junction.before, scratch, sink);
  }
  if (junction.Thin()) {
    if (BuildThinIrisMatrix(w, structure.basisCount, kernelCount, junction.iris, modeNumbers, fourPort)) return 1;
    sink.Report({kGeometryErrorText, kAnalysisCaption});
    return 0;
  }
  if (!(junction.window.high - junction.window.low > 0.0)) {
    sink.Report({kGeometryErrorText, kAnalysisCaption});
    return 0;
  }
  return BuildWindowStaticMatrix(w, structure.basisCount, kernelCount, junction.window, matrix, modeNumbers, scratch);
}

// Builds the matrices to be built, on control's workers, then takes the others over in chain
// order (a matrix taken over may itself have been taken over). Returns false after the geometry
// message of the first junction, in chain order, whose matrix cannot be built; the junctions after
// it are then left unbuilt where no worker had started on them. Returns false without a message
// when control's cancellation, read before every junction built, stopped the builds.
bool CharacteriseDiscontinuities(const StructureDescription& structure, Characterisation& c, MessageSink& sink,
                                 const RunControl& control) {
  const int w = structure.modeCount;
  std::vector<int> from;
  const std::vector<MatrixSource> sources = ChooseSources(structure, c, from);
  const int junctions = static_cast<int>(c.chain.junctions.size());
  std::vector<int> built;
  for (int d = 0; d < junctions; ++d) {
    if (sources[d] == MatrixSource::kBuilt) built.push_back(d);
  }
  c.staticMatrices.assign(junctions, RealMatrix(2 * w, 2 * w));
  c.thinIrisMatrices.assign(junctions, RealMatrix());
  for (int d = 0; d < junctions; ++d) {
    if (c.chain.junctions[d].Thin()) c.thinIrisMatrices[d] = RealMatrix(4 * w, 4 * w);
  }
  // The loss of each junction's conducting faces; a merged junction (a zero-length or thin iris) has
  // none of its own yet: its faces stay lossless.
  const bool faceLoss = HasFaceLoss(structure);
  if (faceLoss) c.faceLossMatrices.assign(junctions, RealMatrix(2 * w, 2 * w));

  // Each build reports into a sink of its own; only the first failure's message is passed on.
  const long long buildCount = static_cast<long long>(built.size());
  std::vector<CollectingMessageSink> messages(built.size());
  std::atomic<long long> nextBuild{0};
  std::atomic<long long> firstFailure{buildCount};
  std::atomic<bool> cancelled{false};
  const int workers = static_cast<int>(std::min<long long>(control.Workers(), buildCount));
  RunOnWorkers(workers, [&](int) {
    std::optional<StaticMatrixScratch> scratch;
    for (;;) {
      const long long i = nextBuild.fetch_add(1, std::memory_order_relaxed);
      if (i >= buildCount || i > firstFailure.load(std::memory_order_relaxed)) return;
      if (control.Cancelled()) {
        cancelled.store(true, std::memory_order_relaxed);
        return;
      }
      if (!scratch) {
        scratch.emplace(w, structure.basisCount, static_cast<int>(c.modeNumbers.size()));
        // Within one junction's build too: a large one alone can take longer than a stop may wait.
        scratch->cancel = control.cancel;
      }
      const int d = built[static_cast<std::size_t>(i)];
      const ChainJunction& junction = c.chain.junctions[d];
      DiscontinuitySink discontinuitySink(messages[static_cast<std::size_t>(i)], structure, junction.before);
      if (BuildChainJunction(structure, junction, c.kernelCounts[d], c.staticMatrices[d], c.thinIrisMatrices[d],
                             c.modeNumbers.data(), *scratch, discontinuitySink) == 0) {
        long long first = firstFailure.load(std::memory_order_relaxed);
        while (i < first && !firstFailure.compare_exchange_weak(first, i, std::memory_order_relaxed)) {
        }
      } else if (faceLoss && !junction.Merged()) {
        BuildFaceLossMatrix(w, structure.sectionWidth.data(), structure.offset.data(), c.modeNumbers.data(),
                            junction.before, c.faceLossMatrices[d]);
      }
    }
  });
  // A junction left unbuilt by the cancellation may have failed too: no message is certain to be the first.
  if (cancelled.load(std::memory_order_relaxed) || control.Cancelled()) return false;
  const long long failed = firstFailure.load(std::memory_order_relaxed);
  if (failed < buildCount) {
    for (const Message& message : messages[static_cast<std::size_t>(failed)].messages) sink.Report(message);
    return false;
  }

  for (int d = 0; d < junctions; ++d) {
    if (sources[d] == MatrixSource::kBuilt) continue;
    TakeOver(sources[d], c.staticMatrices[from[d]], c.staticMatrices[d], w);
    if (faceLoss) TakeOver(sources[d], c.faceLossMatrices[from[d]], c.faceLossMatrices[d], w);
  }
  c.staticMatrixBuildCount = static_cast<int>(buildCount);
  return true;
}

// The static matrices of the chain seen from its other end: its discontinuity d is the forward
// discontinuity Nc - 1 - d entered from its other port. Taken over, none is built.
void ReverseChain(int modeCount, Characterisation& c) {
  const int nc = static_cast<int>(c.staticMatrices.size());
  c.fullTwoPort = true;
  c.reversedStaticMatrices.assign(nc, RealMatrix(2 * modeCount, 2 * modeCount));
  for (int d = 0; d < nc; ++d) ExchangePorts(c.staticMatrices[nc - 1 - d], modeCount, c.reversedStaticMatrices[d]);
  if (c.faceLossMatrices.empty()) return;
  c.reversedFaceLossMatrices.assign(nc, RealMatrix(2 * modeCount, 2 * modeCount));
  for (int d = 0; d < nc; ++d) {
    ExchangePorts(c.faceLossMatrices[nc - 1 - d], modeCount, c.reversedFaceLossMatrices[d]);
  }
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
                                                     const CharacterisationOptions& options,
                                                     const RunControl& control) {
  const StructureDescription& structure = prepared.structure();
  auto characterisation = std::make_shared<Characterisation>();
  // Odd mode numbers for a structure whose discontinuities are all centred, unless told otherwise.
  const bool symmetric = !options.allModeNumbers && IsSymmetric(structure);
  characterisation->chain = ChainOf(structure);
  if (!ChooseKernelCounts(prepared, symmetric, *characterisation, sink)) return nullptr;
  int count = structure.kernelCount;
  if (structure.extended) {
    count = structure.basisCount > structure.modeCount ? structure.basisCount : structure.modeCount;
    for (const int k : characterisation->kernelCounts) count = k > count ? k : count;
  }
  ChooseModeNumbers(symmetric, count, *characterisation);
  FindEarlierDiscontinuities(structure, *characterisation);
  if (!CharacteriseDiscontinuities(structure, *characterisation, sink, control)) return nullptr;
  if (options.fullTwoPort) ReverseChain(structure.modeCount, *characterisation);
  return characterisation;
}

}  // namespace korvane

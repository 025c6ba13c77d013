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
      const RealMatrix& other = c.staticMatrices[j];
      for (int k = 0; k < w; ++k) {
        for (int l = 0; l < w; ++l) {
          matrix[k][l] = other[w + k][w + l];
          matrix[w + k][l] = other[k][w + l];
          matrix[k][w + l] = other[w + k][l];
          matrix[w + k][w + l] = other[k][l];
        }
      }
    } else {
      ++c.staticMatrixBuildCount;
      DiscontinuitySink discontinuitySink(sink, structure, d);
      if (BuildStaticMatrix(w, structure.basisCount, structure.kernelCount, width, offset, matrix, c.modeNumbers.data(),
                            d, scratch, discontinuitySink) == 0) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<const Characterisation> Characterise(const PreparedStructure& prepared, MessageSink& sink) {
  const StructureDescription& structure = prepared.structure();
  auto characterisation = std::make_shared<Characterisation>();
  ChooseModeNumbers(structure, *characterisation);
  FindEarlierDiscontinuities(structure, *characterisation);
  if (!CharacteriseDiscontinuities(structure, *characterisation, sink)) return nullptr;
  return characterisation;
}

}  // namespace korvane

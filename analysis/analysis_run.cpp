#include "analysis/analysis_run.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "analysis/cascade.h"
#include "analysis/results_file.h"
#include "model/structure.h"
#include "solver/constants.h"
#include "solver/modal_constants.h"
#include "solver/section_network.h"
#include "solver/static_matrix.h"

int ModeNumbers[kKernelCapacity];
int DuplicateOf[kDiscontinuityCapacity];
int StaticMatrixBuildCount = 0;

namespace {

StaticMatrixRow StaticMatrix[kStaticMatrixCapacity];

bool Equal(double a, double b) { return std::fabs(a - b) < kEqualityTolerance; }

// Every discontinuity centred: the modes of odd number are then the only ones that couple.
bool IsSymmetric(const StructureDescription& structure) {
  for (int d = 0; d < structure.discontinuityCount; ++d) {
    const double centred = (structure.sectionWidth[d] - structure.sectionWidth[d + 1]) * 0.5;
    if (std::fabs(structure.offset[d] - centred) > kEqualityTolerance) return false;
  }
  return true;
}

void ChooseModeNumbers(const StructureDescription& structure) {
  const bool symmetric = IsSymmetric(structure);
  for (int k = 0; k < structure.kernelCount; ++k) ModeNumbers[k] = symmetric ? 2 * k + 1 : k + 1;
}

// For each discontinuity, the last earlier one with an offset of the same magnitude.
void FindEarlierDiscontinuities(const StructureDescription& structure) {
  const int n = structure.discontinuityCount;
  for (int d = 0; d < n; ++d) DuplicateOf[d] = -1;
  for (int d = 1; d < n; ++d) {
    for (int earlier = 0; earlier < d; ++earlier) {
      if (std::fabs(std::fabs(structure.offset[d]) - std::fabs(structure.offset[earlier])) < kEqualityTolerance) {
        DuplicateOf[d] = earlier;
      }
    }
  }
}

// Builds or takes over the static matrix of every cascaded discontinuity. A junction takes over the
// matrix of an earlier one when it is the same junction (same widths, same offset) or the same
// junction seen from its other port (widths exchanged, offset negated). Returns false after a
// geometry error.
bool CharacteriseDiscontinuities(const StructureDescription& structure) {
  const int w = structure.modeCount;
  const double* width = structure.sectionWidth;
  const double* offset = structure.offset;
  for (int d = 0; d < structure.cascadeCount; ++d) {
    const int j = DuplicateOf[d];
    if (j >= 0 && width[d] == width[j] && width[d + 1] == width[j + 1] && Equal(offset[d], offset[j])) {
      for (int k = 0; k < 2 * w; ++k) {
        for (int l = 0; l < 2 * w; ++l) DiscontinuityTable[k][l][d] = DiscontinuityTable[k][l][j];
      }
    } else if (j >= 0 && width[d] == width[j + 1] && width[d + 1] == width[j] && Equal(offset[d], -offset[j])) {
      for (int k = 0; k < w; ++k) {
        for (int l = 0; l < w; ++l) {
          DiscontinuityTable[k][l][d] = DiscontinuityTable[w + k][w + l][j];
          DiscontinuityTable[w + k][l][d] = DiscontinuityTable[k][w + l][j];
          DiscontinuityTable[k][w + l][d] = DiscontinuityTable[w + k][l][j];
          DiscontinuityTable[w + k][w + l][d] = DiscontinuityTable[k][l][j];
        }
      }
    } else {
      ++StaticMatrixBuildCount;
      if (BuildStaticMatrix(w, structure.basisCount, structure.kernelCount, width, offset, StaticMatrix, ModeNumbers,
                            d) == 0) {
        return false;
      }
      for (int k = 0; k < 2 * w; ++k) {
        for (int l = 0; l < 2 * w; ++l) DiscontinuityTable[k][l][d] = StaticMatrix[k][l];
      }
    }
  }
  return true;
}

// Writes "Frequency point: n / M" into buffer (64 characters are ample) and returns it.
std::string_view ProgressText(char (&buffer)[64], long long point, int intervalCount) {
  constexpr std::string_view prefix = "Frequency point: ";
  constexpr std::string_view separator = " / ";
  char* const end = buffer + sizeof buffer;
  char* cursor = std::copy(prefix.begin(), prefix.end(), buffer);
  cursor = std::to_chars(cursor, end, point).ptr;
  cursor = std::copy(separator.begin(), separator.end(), cursor);
  cursor = std::to_chars(cursor, end, intervalCount).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(cursor - buffer));
}

// A single section of length zero joins the input to the output directly: a through connection.
void ThroughConnection(int outputMode, const ModalTableRow waveImpedance[], Complex* reflection,
                       Complex* transmission) {
  constexpr Complex floor{1e-4, 0.0};
  const bool fundamentalPropagates = waveImpedance[0][0].re > 0.0;
  if (outputMode == 1) {
    *reflection = kComplexZero;
    *transmission = fundamentalPropagates ? kComplexOne : floor;
  } else {
    const bool reportedPropagates = waveImpedance[outputMode - 1][0].re > 0.0;
    const Complex coupled = fundamentalPropagates && reportedPropagates ? kComplexZero : floor;
    *reflection = coupled;
    *transmission = coupled;
  }
}

// Closes the results file and hands back the result of the run (0 when a write failed).
int Finish(ResultsFile& results, int result) { return CloseResultsFile(results) ? result : 0; }

}  // namespace

int AnalyzeStructure(const std::string& structurePath, const std::string& resultsPath, DrawingContext& dc, int left,
                     int top, int right, int bottom, AnalysisReport* report) {
  AnalysisReport localReport;
  AnalysisReport& outcome = report != nullptr ? *report : localReport;
  outcome = AnalysisReport{};
  StaticMatrixBuildCount = 0;

  ResultsFile results;
  if (!CreateResultsFile(results, resultsPath)) return 0;
  outcome.resultsFileCreated = true;

  StructureDescription structure;
  if (!ReadStructureFile(structurePath, structure)) return Finish(results, 0);
  WriteResultsHeader(results, structure.intervalCount);
  if (!CheckStructureLimits(structure)) return Finish(results, 0);
  if (!PrepareStructure(structure)) return Finish(results, 0);

  ChooseModeNumbers(structure);
  FindEarlierDiscontinuities(structure);
  if (!CharacteriseDiscontinuities(structure)) return Finish(results, 0);

  const int intervals = structure.intervalCount;
  const int x = static_cast<int>((static_cast<long long>(right) - left) / 2 - 100);
  const int y = static_cast<int>((static_cast<long long>(bottom) - top) / 2);
  const bool throughConnection = structure.cascadeCount == 0 && structure.sectionLength[0] == 0.0;
  char progress[64];
  for (long long n = 0; n <= intervals; ++n) {
    const double frequency = SweepFrequency(structure, n);
    dc.DrawText(x, y, ProgressText(progress, n, intervals));

    ComputeModalConstants(structure.sectionWidth, structure.guideHeight, structure.conductivity, Gamma, WaveImpedance,
                          AsymptoticAdmittance, frequency, structure.sectionCount, structure.modeCount, ModeNumbers,
                          structure.fillingPermittivity);
    Complex reflection;
    Complex transmission;
    if (throughConnection) {
      ThroughConnection(structure.outputMode, WaveImpedance, &reflection, &transmission);
    } else {
      ComputeSectionImpedances(Gamma, WaveImpedance, AsymptoticAdmittance, structure.sectionLength,
                               structure.sectionCount, structure.modeCount, SectionZ11, SectionZ12, SectionZ22);
      CascadeStructure(frequency, structure.modeCount, structure.cascadeCount, structure.outputMode, DiscontinuityTable,
                       SectionZ11, SectionZ12, SectionZ22, WaveImpedance, &reflection, &transmission);
    }
    WriteResultsLine(results, frequency, reflection, transmission);
    if (!results.stream) break;  // a write failed: the rest of the sweep could not be stored
  }
  return Finish(results, 1);
}

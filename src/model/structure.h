#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/message_sink.h"

namespace korvane {

// The line (1-based) on which each value of a structure file was read, in the file's order (the
// preparation's reversal leaves them as they are); 0 for a value that was not read from a file.
struct ValueLines {
  long long basisCount = 0;
  long long kernelCount = 0;
  long long modeCount = 0;
  long long discontinuityCount = 0;
  long long cascadeCount = 0;
  long long portOrder = 0;
  long long guideHeight = 0;
  std::vector<long long> section;  // the line of section i (its index, width and length)
  std::vector<long long> offset;   // the offset line that gave discontinuity d its offset
  long long startFrequency = 0;
  long long stopFrequency = 0;
  long long intervalCount = 0;
  long long outputMode = 0;
  long long conductivity = 0;
  long long temperature = 0;
  long long expansionCoefficient = 0;
  long long pressure = 0;
  long long relativeHumidity = 0;
};

// A number of the structure file followed on its line by text with no white space between
// ("17.39O6"): the reader takes the number and ignores the text.
struct GluedText {
  long long line = 0;
  std::string field;   // what the number is ("width of section 1")
  std::string number;  // the characters read as the number
  std::string text;    // the characters after it up to the next white space (at most 24)
};

// The accuracy a structure description (model/description_reader.h) asks for beyond what the text of
// its structure file holds: the extended analysis, with its counts when given (0 when not). The
// analysis runs it so unless its caller chose the extended analysis itself.
struct RequestedAccuracy {
  bool extended = false;
  int basis = 0;
  int kernel = 0;
  int modes = 0;
  double roughnessUm = 0.0;  // the walls' RMS roughness (µm), which a structure file cannot hold
};

// Where one number stood in the text of a structure file: text[begin, end).
struct NumberSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// One VELD structure as its structure file (*.iv) describes it, in SI units once read
// (metres, hertz), with the values PrepareStructure derives from it. The geometry is held in
// vectors as long as the file's counts make them: N + 1 sections and N offsets.
struct StructureDescription {
  int basisCount = 0;                 // basis functions of the aperture field of a discontinuity
  int kernelCount = 0;                // modes of each section summed in the kernel; length of the mode-number list
  int modeCount = 0;                  // modes kept at every port and section
  int discontinuityCount = 0;         // N: discontinuities the geometry describes (N + 1 sections, N offsets)
  int cascadeCount = 0;               // Nc: discontinuities characterised and cascaded (sections 0 .. Nc)
  int portOrder = 0;                  // 2: analysed reversed (fed at its last section)
  double guideHeight = 0.0;           // height b of every section (m)
  std::vector<double> sectionWidth;   // width a_i of section i (m)
  std::vector<double> sectionLength;  // length l_i of section i (m)
  std::vector<double> offset;         // left wall of section d + 1 from that of section d (m)
  double startFrequency = 0.0;        // Hz
  double stopFrequency = 0.0;         // Hz
  int intervalCount = 0;              // M: frequency intervals; the sweep has M + 1 points
  int outputMode = 0;                 // g: 1-based position of the reported mode in the mode set
  double conductivity = 0.0;          // walls, in units of 1e7 S/m; <= 0 means lossless
  double roughness = 0.0;             // RMS roughness of the walls (m), a run option (RunOptions); 0: smooth
  double temperature = 0.0;           // degrees Celsius
  double expansionCoefficient = 0.0;  // ppm per degree Celsius
  double pressure = 0.0;              // mmHg
  double relativeHumidity = 0.0;      // percent
  long long kernelCountLine = 0;      // line of the file the kernel count was read from (0: not read)

  double thermalFactor = 1.0;        // derived: 1 + expansion * 1e-6 * (temperature - 25)
  double fillingPermittivity = 1.0;  // derived: relative permittivity of the humid air
  int sectionCount = 0;              // derived: cascadeCount + 1
  // Set for the extended analysis (analysis/run_options.h): the counts are not bound by the
  // file's capacities, kernelCount caps a kernel count chosen per junction, and the arithmetic is
  // not the default path's.
  bool extended = false;

  // The three title lines as read, without their line breaks.
  std::array<std::string, 3> titleLines;

  RequestedAccuracy requested;        // what a structure description asked for (none for a structure file)

  ValueLines lines;                   // where each value was read
  std::vector<GluedText> gluedTexts;  // numbers with text glued to them, in the file's order
};

// Reads the structure file at path into structure. Returns false after reporting a message to
// sink (file that cannot be opened, invalid offset code, a value that cannot be read, an over-long
// line). A path naming a structure description (model/structure_source.h) is compiled to the text
// of its structure file, which is read so, with the accuracy the description asks for.
bool ReadStructureFile(const std::string& path, StructureDescription& structure, MessageSink& sink);

// Reads a structure file held in memory (its whole text) into structure, with the checks and
// messages of ReadStructureFile (all but the one for a file that cannot be opened).
bool ReadStructureText(std::string_view text, StructureDescription& structure, MessageSink& sink);

// The same, noting in numbers where every number read stood, in the order of reading.
bool ReadStructureText(std::string_view text, StructureDescription& structure, MessageSink& sink,
                       std::vector<NumberSpan>& numbers);

// Tests the counts against the capacities of the file format (model/capacities.h), the consistency
// of the data as read, and that dimensions and frequencies lie within the analysis's working
// ranges. Returns false after reporting the one message of the first failure.
bool CheckStructureLimits(const StructureDescription& structure, MessageSink& sink);

// The checks of CheckStructureLimits that follow the capacities: consistency of the counts and the
// geometry, and the working ranges. Returns false after the one message of the first failure.
bool CheckStructureConsistency(const StructureDescription& structure, MessageSink& sink);

// Frequency (Hz) of point n of the sweep: the start frequency when intervalCount is 0, else
// (stop - start) / intervalCount * n + start, evaluated in that order.
double SweepFrequency(const StructureDescription& structure, long long n);

// A structure ready for analysis: read, checked and prepared, and not changed afterwards, so that
// any number of threads may read it at once.
class PreparedStructure {
 public:
  // Reads the structure file at path, checks and prepares it. Empty after the one message of the
  // first failure.
  static std::optional<PreparedStructure> FromFile(const std::string& path, MessageSink& sink);
  // The same for the text of a structure file held in memory.
  static std::optional<PreparedStructure> FromText(std::string_view text, MessageSink& sink);

  // The description with the prepared values (expanded, possibly reversed, and derived).
  const StructureDescription& structure() const { return structure_; }

 private:
  friend std::optional<PreparedStructure> PrepareStructure(StructureDescription structure, MessageSink& sink);
  explicit PreparedStructure(StructureDescription structure) : structure_(std::move(structure)) {}
  StructureDescription structure_;
};

// Applies thermal expansion and the optional reversal, and derives fillingPermittivity and
// sectionCount. Empty after a message when a thermal factor or an air permittivity falls outside
// 0.5 .. 2. Requires a structure that passed CheckStructureLimits (its counts index the vectors).
std::optional<PreparedStructure> PrepareStructure(StructureDescription structure, MessageSink& sink);

}  // namespace korvane

// libFuzzer target: any bytes as a structure file, through the reader and its warnings, the checks,
// a small analysis, its full 2-port and the group delay. It aborts (a finding) when a run breaks what
// every run must keep:
// one message and result 0 for a stop, no message and every point for a complete sweep, the
// results file's state for each kind of stop, and no NaN or infinity in any output file.
// Inputs whose counts would make the analysis slow are only read, checked and prepared. Each input
// that is analysed runs the extended analysis too, at small given counts, under the same rules; and
// its first line is read as the --counts option's text.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runs/analysis_run.h"
#include "analysis/analysis_setup.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "analysis/progress_observer.h"
#include "analysis/run_options.h"
#include "analysis/analyse_points.h"
#include "model/extended_counts.h"
#include "model/structure.h"
#include "model/structure_warnings.h"
#include "base/message_sink.h"
#include "post/group_delay.h"
#include "support/output_files.h"
#include "support/test_support.h"
#include "formats/csv_table.h"
#include "formats/touchstone_writer.h"

namespace {

using namespace korvane;

// Bounds of the inputs that are analysed; larger ones stop after the preparation.
constexpr int kMaxBasis = 16;
constexpr int kMaxKernel = 100;
constexpr int kMaxModes = 8;
constexpr int kMaxIntervals = 4;
constexpr int kMaxExtendedDiscontinuities = 40;

struct Workspace {
  std::string structurePath;
  std::string resultsPath;
  std::string groupDelayPath;
};

Workspace workspace;
int shownMessages = 0;
std::string lastMessage;

// A sink that counts the messages and keeps the last one.
class CountingSink final : public MessageSink {
 public:
  void Report(const Message& message) override {
    ++shownMessages;
    lastMessage = message.caption + ": " + message.text;
  }
};

// An observer that counts the points of the sweep.
class CountingProgress final : public ProgressObserver {
 public:
  void NextPoint(long long, int) override { ++count; }
  int count = 0;
};

using testing_support::HoldsNanOrInfinity;
using testing_support::ReadWholeFile;
using testing_support::ResultsFileHeader;

StructureDescription lastPrepared;

// The prepared values of the structure, for sorting findings by their cause.
std::string Describe(const StructureDescription& s) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(17);
  out << "counts: basis " << s.basisCount << ", kernel " << s.kernelCount << ", modes " << s.modeCount << ", N "
      << s.discontinuityCount << ", Nc " << s.cascadeCount << ", port order " << s.portOrder << ", M "
      << s.intervalCount << ", output mode " << s.outputMode << "\n";
  out << "height " << s.guideHeight << " m, frequencies " << s.startFrequency << " .. " << s.stopFrequency
      << " Hz, conductivity " << s.conductivity << ", thermal factor " << s.thermalFactor << ", permittivity "
      << s.fillingPermittivity << "\n";
  const int n = std::min(s.discontinuityCount, static_cast<int>(s.sectionWidth.size()) - 1);
  for (int i = 0; i <= n && i < static_cast<int>(s.sectionLength.size()); ++i) {
    out << "section " << i << ": width " << s.sectionWidth[i] << " m, length " << s.sectionLength[i] << " m";
    if (i < n && i < static_cast<int>(s.offset.size())) out << ", offset " << s.offset[i] << " m";
    out << "\n";
  }
  return out.str();
}

[[noreturn]] void Fail(const std::string& what, const std::string& detail) {
  std::cerr << "structure fuzzer: " << what << "\n--- last message:\n"
            << lastMessage << "\n--- prepared structure:\n"
            << Describe(lastPrepared) << "--- file:\n"
            << detail << "\n";
  std::abort();
}

// The --counts reader on any text: a text it accepts gives counts within the ceilings.
void CheckCountsReader(const std::string& input) {
  const std::string text = input.substr(0, std::min(input.find('\n'), std::size_t{64}));
  AnalysisCounts counts;
  if (!ParseAnalysisCounts(text, counts).empty()) return;
  if (counts.basis < 1 || counts.basis > kExtendedBasisLimit || counts.modes < 1 || counts.modes > kExtendedModeLimit ||
      counts.kernel < counts.basis || counts.kernel < counts.modes || counts.kernel > kExtendedKernelLimit) {
    Fail("the counts reader accepted counts outside the ceilings: " + text, input);
  }
}

// One run of the analysis into the results file, checked against the rules of every run. Returns
// its result.
int CheckRun(const std::string& input, bool read, const StructureDescription& structure, const RunOptions& options,
             const char* path) {
  shownMessages = 0;
  lastMessage.clear();
  CountingSink sink;
  CountingProgress dc;
  const int result = AnalyseStructure(workspace.structurePath, workspace.resultsPath, dc, sink, nullptr, {}, options);
  const std::string results = ReadWholeFile(workspace.resultsPath);
  const std::string where = std::string(" (") + path + ")";

  if (HoldsNanOrInfinity(results)) Fail("NaN or infinity in the results file" + where + ":\n" + results, input);
  if (result == 0 && shownMessages != 1) Fail("a stopped run did not show exactly one message" + where, input);
  if (result == 1 && shownMessages != 0) Fail("a complete run showed a message" + where, input);
  if (result != 0 && result != 1) Fail("result neither 0 nor 1" + where, input);
  if (!read) {
    if (!results.empty() || result != 0)
      Fail("a file that cannot be read left a results file that is not empty" + where, input);
  } else {
    const std::string header = ResultsFileHeader(structure.intervalCount);
    if (results.compare(0, header.size(), header) != 0)
      Fail("results file without its header" + where + ":\n" + results, input);
    const long long lines =
        std::count(results.begin() + static_cast<std::ptrdiff_t>(header.size()), results.end(), '\n');
    const long long points = structure.intervalCount < 0 ? 0 : structure.intervalCount + 1LL;
    if (result == 0 && lines != 0) Fail("a stopped run wrote data lines" + where, input);
    if (result == 1 && (lines != points || dc.count != points)) Fail("a complete run missed points" + where, input);
  }

  ComputeGroupDelay(workspace.resultsPath, workspace.groupDelayPath, sink);
  const std::string groupDelay = ReadWholeFile(workspace.groupDelayPath);
  if (HoldsNanOrInfinity(groupDelay))
    Fail("NaN or infinity in the group-delay file" + where + ":\n" + groupDelay, input);
  if (shownMessages != (result == 0 ? 1 : 0)) Fail("the group delay showed a message" + where, input);
  return result;
}

bool SmallEnough(const StructureDescription& s) {
  return s.basisCount <= kMaxBasis && s.kernelCount <= kMaxKernel && s.modeCount <= kMaxModes &&
         s.intervalCount <= kMaxIntervals;
}

// The full 2-port of a structure whose analysis completed: the same points analysed for it through
// the library, and its Touchstone file and table free of NaN and infinity, with a row per point.
void CheckTwoPortOutputs(const std::string& input, long long points, const RunOptions& options) {
  CollectingMessageSink quiet;
  StructureDescription structure;
  std::optional<AnalysisSetup> setup;
  if (ReadStructureText(input, structure, quiet))
    setup = SetUpAnalysis(structure, options, quiet, {.fullTwoPort = true});
  if (!setup) Fail("the full 2-port of a complete analysis could not be characterised", input);
  const PreparedStructure& prepared = setup->prepared;
  const Characterisation& characterisation = *setup->characterisation;
  FrequencyWorkspace frequencyWorkspace(prepared);
  TwoPortResponse results;
  results.source = DescribeSource(prepared, characterisation, "fuzz input");
  AnalysePoints(
      prepared, characterisation, PointFrequencies::SweepOf(prepared.structure()), RunControl(),
      [&](long long, const PointResult& point) {
        results.points.push_back(point);
        return true;
      },
      frequencyWorkspace);
  if (static_cast<long long>(results.points.size()) != points) Fail("the full 2-port missed points", input);
  const TouchstoneText touchstone = FormatTouchstone(results);
  // The numbers only: the comments before the option line quote the input's title lines.
  std::string numbers;
  std::istringstream lines(touchstone.text);
  for (std::string line; std::getline(lines, line);) {
    if (line[0] != '!' || line.rfind("! Gamma ", 0) == 0 || line.rfind("! Port Impedance ", 0) == 0) {
      numbers += line + "\n";
    }
  }
  if (HoldsNanOrInfinity(numbers)) Fail("NaN or infinity in the Touchstone file:\n" + touchstone.text, input);
  const TouchstoneCounts& counts = touchstone.counts;
  if (counts.pointsWritten + counts.cutOffLeftOut + counts.notFiniteLeftOut + counts.repeatsMerged != points) {
    Fail("the Touchstone file lost points:\n" + touchstone.text, input);
  }
  const std::string table = FormatCsvTable(results);
  if (HoldsNanOrInfinity(table)) Fail("NaN or infinity in the table:\n" + table, input);
  if (std::count(table.begin(), table.end(), '\n') != points + 1) Fail("the table lost rows:\n" + table, input);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // One folder per process (fork mode runs several), removed by the operating system's cleaning of
  // the temporary folder; every input overwrites the same three files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korvane-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  workspace.structurePath = (folder / "input.iv").string();
  workspace.resultsPath = (folder / "input.spv").string();
  workspace.groupDelayPath = (folder / "input.gdv").string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(workspace.structurePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  // Pre-check: read, check and prepare a copy; analyse only what passes quickly or fails early.
  // The text read from memory gives the messages of the file read from disk.
  const std::string input(reinterpret_cast<const char*>(data), size);
  CollectingMessageSink fromFile;
  CollectingMessageSink fromText;
  StructureDescription structure;
  StructureDescription structureOfText;
  lastPrepared = StructureDescription{};
  const bool read = ReadStructureFile(workspace.structurePath, structure, fromFile);
  if (ReadStructureText(input, structureOfText, fromText) != read || fromText.messages != fromFile.messages) {
    Fail("the structure read from memory differs from the file", input);
  }
  // The warnings: the same for the file and its text, each on a line of the file, with a text that
  // holds no NaN or infinity.
  const std::vector<StructureWarning> warnings = FindStructureWarnings(structure, read);
  const std::vector<StructureWarning> warningsOfText = FindStructureWarnings(structureOfText, read);
  const long long fileLines = std::count(input.begin(), input.end(), '\n') + 1;
  if (warnings.size() != warningsOfText.size()) Fail("the warnings of the file and its text differ", input);
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    const StructureWarning& warning = warnings[i];
    if (warning.text != warningsOfText[i].text || warning.line != warningsOfText[i].line) {
      Fail("the warnings of the file and its text differ", input);
    }
    if (warning.line < 1 || warning.line > fileLines) {
      Fail("a warning on line " + std::to_string(warning.line) + " of a file of " + std::to_string(fileLines) +
               " lines: " + warning.text,
           input);
    }
    // Only the glued-text warning quotes the file, which may spell "nan" or "inf" itself.
    if (warning.text.empty() || (warning.kind != WarningKind::kGluedText && HoldsNanOrInfinity(warning.text))) {
      Fail("a warning's text: " + warning.text, input);
    }
  }

  const bool passes = read && CheckStructureLimits(structure, fromFile);
  if (passes) {
    lastPrepared = structure;
    const std::optional<PreparedStructure> prepared = PrepareStructure(structure, fromFile);
    if (prepared) lastPrepared = prepared->structure();
    if (prepared && !SmallEnough(structure)) {
      return 0;
    }
  }

  CheckCountsReader(input);
  const long long points = structure.intervalCount < 0 ? 0 : structure.intervalCount + 1LL;
  if (CheckRun(input, read, structure, RunOptions{}, "default path") == 1) {
    CheckTwoPortOutputs(input, points, RunOptions{});
  }
  // The extended analysis at small counts, with the kernel cap low enough to stay fast.
  if (!read || (SmallEnough(structure) && structure.discontinuityCount <= kMaxExtendedDiscontinuities)) {
    RunOptions extended;
    extended.extended = true;
    extended.counts = AnalysisCounts{6, 60, 4};
    if (CheckRun(input, read, structure, extended, "extended analysis") == 1) {
      CheckTwoPortOutputs(input, points, extended);
    }
  }
  return 0;
}

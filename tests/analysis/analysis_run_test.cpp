/*
 * Runs whole analyses of small waveguide structures and compares the results file, the progress
 * texts, the messages and the returned result with known answers. Many tests fill a
 * StructureValues and hand it to Analyze, which turns it into a structure file, runs it in a
 * temporary folder and brings back what the run left behind. DataLines then turns the results text
 * into numbers. Where a test needs what the results file does not show, such as mode numbers or
 * shared matrices, CharacterisationOf prepares the same values again in memory. The remaining
 * tests call the run functions directly, for golden files, a path that cannot be created, a
 * comparison of file and text input, or a cancelled sweep.
 */
#include "runs/analysis_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runs/analysis_job.h"
#include "analysis/characterisation.h"
#include "runs/drawn_progress.h"
#include "model/structure.h"
#include "solver/static_matrix.h"
#include "structure_file_builder.h"
#include "support/output_files.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::DrawnText;
using testing_support::MessageRecorder;
using testing_support::ReadWholeFile;
using testing_support::RecordingDrawingContext;
using testing_support::ResultsFileHeader;
using testing_support::StructureFileText;
using testing_support::StructureValues;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

// One data line of a results file.
struct ResultsLine {
  double frequencyGHz;
  double reflectionDb;
  double transmissionDb;
  double phase;
};

// The data lines of a results file (the five header lines skipped).
std::vector<ResultsLine> DataLines(const std::string& content) {
  std::istringstream in(content);
  // A new stream takes the global locale, so the classic one is set to have the decimal point read
  // as a point everywhere.
  in.imbue(std::locale::classic());
  std::string line;
  // The condition does the skipping. A text with fewer lines leaves the stream failed, so the
  // reading below yields no data lines.
  for (int i = 0; i < 5 && std::getline(in, line); ++i) {
  }
  std::vector<ResultsLine> lines;
  // Reading ends at the first group that is not four numbers, so a damaged line shortens the
  // result instead of raising an error. Tests that index the lines therefore check their number
  // first.
  ResultsLine value{};
  while (in >> value.frequencyGHz >> value.reflectionDb >> value.transmissionDb >> value.phase) lines.push_back(value);
  return lines;
}

struct RunOutcome {
  // Differs from both results the tests expect, 0 and 1, so a value that was not set cannot pass.
  int result = -1;
  std::string results;
  std::vector<DrawnText> drawn;
  std::vector<testing_support::ShownMessage> messages;
};

// Analyses the structure text in a temporary folder with a 400 x 300 window rectangle at (30, 40).
RunOutcome Analyze(const std::string& structureText) {
  TemporaryFolder folder;
  WriteWholeFile(folder.File("s.iv"), structureText);
  RecordingDrawingContext dc;
  // The last two numbers are the right and bottom edges, not a size: 430 - 30 = 400 wide and 340 -
  // 40 = 300 high.
  DrawnProgress progress(dc, 30, 40, 430, 340);
  MessageRecorder recorder;
  RunOutcome run;
  run.result = AnalyseStructure(folder.File("s.iv"), folder.File("s.spv"), progress, recorder);
  // The file has to be read here, while the temporary folder is still in scope; the caller gets
  // its text, not its path.
  run.results = ReadWholeFile(folder.File("s.spv"));
  run.drawn = dc.drawn;
  run.messages = recorder.messages();
  return run;
}

RunOutcome Analyze(const StructureValues& values) { return Analyze(StructureFileText(values)); }

// The characterisation of the structure with the given values (which must pass the checks).
std::shared_ptr<const Characterisation> CharacterisationOf(const StructureValues& values) {
  MessageRecorder recorder;
  const std::optional<PreparedStructure> prepared = PreparedStructure::FromText(StructureFileText(values), recorder);
  // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded here
  // and null is returned. Callers assert the pointer before they use it.
  EXPECT_TRUE(prepared.has_value());
  if (!prepared) return nullptr;
  std::shared_ptr<const Characterisation> characterisation = Characterise(*prepared, recorder);
  EXPECT_TRUE(recorder.messages().empty());
  return characterisation;
}

TEST(AnalysisRun, GoldenStructuresMatchToTheLastDigits) {
  for (const std::string name : {"filter3_sym", "asym_offset_irises", "lossy_filter3"}) {
    SCOPED_TRACE(name);
    TemporaryFolder folder;
    const std::string structure = testing_support::TestDataPath("golden/" + name + ".iv");
    const OutputNames outputs{folder.File("out.spv"), folder.File("out.gdv")};
    NoProgress progress;
    MessageRecorder recorder;
    ASSERT_EQ(RunAnalysisJob(structure, outputs, progress, recorder), 1);
    EXPECT_TRUE(recorder.messages().empty());

    const std::string expected = ReadWholeFile(testing_support::TestDataPath("golden/" + name + ".spv"));
    const std::string actual = ReadWholeFile(outputs.results);
    EXPECT_EQ(actual.substr(0, ResultsFileHeader(40).size()), ResultsFileHeader(40));
    const std::vector<ResultsLine> want = DataLines(expected);
    const std::vector<ResultsLine> got = DataLines(actual);
    // The loop below indexes both vectors up to want.size(), so unequal lengths must end the test
    // here. The 40 intervals of the header give 41 points.
    ASSERT_EQ(got.size(), want.size());
    ASSERT_EQ(got.size(), 41u);
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].frequencyGHz, want[i].frequencyGHz, 1e-12) << "line " << i;
      EXPECT_NEAR(got[i].reflectionDb, want[i].reflectionDb, 1e-9) << "line " << i;
      EXPECT_NEAR(got[i].transmissionDb, want[i].transmissionDb, 1e-9) << "line " << i;
      EXPECT_NEAR(got[i].phase, want[i].phase, 1e-9) << "line " << i;
    }
    // The results above are compared as numbers within a tolerance, but the group delay file must
    // match character for character.
    EXPECT_EQ(ReadWholeFile(outputs.groupDelay),
              ReadWholeFile(testing_support::TestDataPath("golden/" + name + ".gdv")));
  }
}

TEST(AnalysisRun, SweepPointsAndProgressTexts) {
  struct Case {
    double start, stop;
    int intervals;
    std::vector<double> frequencies;
  };
  // The step is (stop - start) / intervals: 10 to 12 in 4 intervals gives 0.5, and 11 to 9 in 2
  // gives -1, a falling sweep. Zero intervals leave the start frequency alone, and a negative
  // count gives no points, yet the run still succeeds and writes its header.
  const Case cases[] = {
      {10.0, 12.0, 0, {10.0}},
      {10.0, 12.0, 4, {10.0, 10.5, 11.0, 11.5, 12.0}},
      {11.0, 9.0, 2, {11.0, 10.0, 9.0}},
      {10.0, 12.0, -3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intervals);
    StructureValues values;
    values.startGHz = c.start;
    values.stopGHz = c.stop;
    values.intervalCount = c.intervals;
    const RunOutcome run = Analyze(values);
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.results.substr(0, ResultsFileHeader(c.intervals).size()), ResultsFileHeader(c.intervals));
    const std::vector<ResultsLine> lines = DataLines(run.results);
    ASSERT_EQ(lines.size(), c.frequencies.size());
    ASSERT_EQ(run.drawn.size(), c.frequencies.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
      EXPECT_DOUBLE_EQ(lines[n].frequencyGHz, c.frequencies[n]);
      // The window is 400 x 300: the text starts at (100, 150) whatever the window's position.
      const DrawnText expected{100, 150, "Frequency point: " + std::to_string(n) + " / " + std::to_string(c.intervals)};
      // The counter starts at 0 and the total is the number of intervals, not of points, so a
      // sweep of four intervals ends with "4 / 4" on its fifth text.
      EXPECT_EQ(run.drawn[n], expected);
    }
  }
}

// A centred iris couples the first mode to odd modes alone, so the numbers go 1, 3, 5 and so on up
// to 2 * kernelCount - 1. Off centre, the even modes take part as well and the numbers end at
// kernelCount.
TEST(AnalysisRun, ModeNumbersFollowTheSymmetryOfTheGeometry) {
  struct Case {
    double shiftMm;  // the iris's offset from centred
    int secondModeNumber;
  };
  // The cases enclose the tolerance of the symmetry check: a shift of 1e-6 mm already counts as
  // off centre, while 1e-8 mm still counts as centred.
  for (const Case c : {Case{0.0, 3}, Case{1e-6, 2}, Case{1e-8, 3}}) {
    SCOPED_TRACE(c.shiftMm);
    StructureValues values;
    values.intervalCount = 0;
    // Half the difference of the widths, 6.43 mm, leaves equal steps on both sides of the iris.
    const double centred = (22.86 - 10.0) * 0.5;
    values.offsets = {{2, centred + c.shiftMm}, {1, 0.0}};
    ASSERT_EQ(Analyze(values).result, 1);
    const std::shared_ptr<const Characterisation> c2 = CharacterisationOf(values);
    ASSERT_TRUE(c2);
    const std::vector<int>& modeNumbers = c2->modeNumbers;
    ASSERT_EQ(modeNumbers.size(), static_cast<std::size_t>(values.kernelCount));
    EXPECT_EQ(modeNumbers[0], 1);
    EXPECT_EQ(modeNumbers[1], c.secondModeNumber);
    EXPECT_EQ(modeNumbers[values.kernelCount - 1],
              c.secondModeNumber == 3 ? 2 * values.kernelCount - 1 : values.kernelCount);
  }
}

TEST(AnalysisRun, EqualJunctionsTakeOverOneStaticMatrix) {
  struct Case {
    std::vector<double> widths;
    // One entry per junction, so one fewer than the widths: -1 for a junction whose matrix is
    // built, else the index of the earlier junction it is matched with. In the second case each
    // points to its direct predecessor, not to the first.
    std::vector<int> duplicateOf;
  };
  const Case cases[] = {
      {{22.86, 10.0, 22.86}, {-1, 0}},                     // a symmetric iris
      {{22.86, 10.0, 22.86, 10.0, 22.86}, {-1, 0, 1, 2}},  // two identical irises
  };
  for (const Case& c : cases) {
    StructureValues values;
    // The sections already present must go first, since push_back would add to them.
    values.sections.clear();
    for (double width : c.widths) values.sections.push_back({width, 5.0});
    values.intervalCount = 0;
    ASSERT_EQ(Analyze(values).result, 1);
    const std::shared_ptr<const Characterisation> characterisation = CharacterisationOf(values);
    ASSERT_TRUE(characterisation);
    EXPECT_EQ(characterisation->staticMatrixBuildCount, 1);
    EXPECT_EQ(characterisation->duplicateOf, c.duplicateOf);
  }
}

// A lateral jog of +3 mm and back: the offsets have the same magnitude, so the second junction is
// matched with the first, but only the port-exchanged copy (offset negated) is the same junction.
TEST(AnalysisRun, JogAndReturnUseTheMatrixOfTheSameJunction) {
  StructureValues values;
  values.basisCount = 16;
  values.kernelCount = 200;
  values.modeCount = 8;
  values.sections = {{22.86, 10.0}, {22.86, 12.0}, {22.86, 10.0}};
  values.offsets = {{2, 3.0}, {2, -3.0}};
  values.startGHz = 9.0;
  // A single point at 9 GHz, the frequency for which the reflection at the end of the test holds.
  values.intervalCount = 0;
  const RunOutcome run = Analyze(values);
  ASSERT_EQ(run.result, 1);
  const std::shared_ptr<const Characterisation> characterisation = CharacterisationOf(values);
  ASSERT_TRUE(characterisation);
  EXPECT_EQ(characterisation->duplicateOf[1], 0);
  EXPECT_EQ(characterisation->staticMatrixBuildCount, 1);

  // The copy equals the matrix built for the second junction itself.
  RealMatrix built(2 * values.modeCount, 2 * values.modeCount);
  // BuildStaticMatrix is given metres, while the structure values are in millimetres: 22.86
  // becomes 22.86e-3 and the offset 3.0 becomes 3e-3.
  const double widths[] = {22.86e-3, 22.86e-3, 22.86e-3};
  const double offsets[] = {3e-3, -3e-3};
  StaticMatrixScratch scratch(values.modeCount, values.basisCount, values.kernelCount);
  MessageRecorder recorder;
  // The 1 after the mode numbers selects the second junction, counted from 0, in line with
  // staticMatrices[1] below.
  ASSERT_EQ(BuildStaticMatrix(values.modeCount, values.basisCount, values.kernelCount, widths, offsets, built,
                              characterisation->modeNumbers.data(), 1, scratch, recorder),
            1);
  const RealMatrix& copied = characterisation->staticMatrices[1];
  for (int k = 0; k < 2 * values.modeCount; ++k) {
    for (int l = 0; l < 2 * values.modeCount; ++l) {
      // One bound, scaled by the first element, serves the whole matrix, so elements near zero are
      // not held to a relative accuracy that rounding would break.
      EXPECT_NEAR(copied[k][l], built[k][l], 1e-12 * std::fabs(built[0][0])) << k << " " << l;
    }
  }
  // An independent mode-matching solution gives -35 dB; the unexchanged copy of the first
  // junction would give about -27 dB.
  const std::vector<ResultsLine> lines = DataLines(run.results);
  ASSERT_EQ(lines.size(), 1u);
  // The margin of 0.5 dB is small against the 8 dB between the two solutions, so using the wrong
  // copy fails here.
  EXPECT_NEAR(lines[0].reflectionDb, -35.0, 0.5);
}

TEST(AnalysisRun, PlainGuideIsMatched) {
  StructureValues values;
  values.sections = {{22.86, 25.0}};
  values.intervalCount = 2;
  const RunOutcome run = Analyze(values);
  ASSERT_EQ(run.result, 1);
  for (const ResultsLine& line : DataLines(run.results)) {
    // -100 dB is an amplitude of 1e-5. The bound leaves room for rounding, where an exact zero
    // would have no finite level in dB.
    EXPECT_LT(line.reflectionDb, -100.0);
    EXPECT_NEAR(line.transmissionDb, 0.0, 1e-9);
  }
}

TEST(AnalysisRun, GeometryErrorStopsBeforeTheSweep) {
  StructureValues values;
  values.sections = {{22.86, 10.0}, {10.0, 2.0}, {22.86, 10.0}, {10.0, 2.0}};
  // The offset of 30 mm exceeds the 22.86 mm width of the guide it is measured in.
  values.offsets = {{1, 0.0}, {1, 0.0}, {2, 30.0}};  // discontinuity 2 starts beyond the wider guide
  const RunOutcome run = Analyze(values);
  EXPECT_EQ(run.result, 0);
  // The failed run still leaves the header in its file, with no data line after it.
  EXPECT_EQ(run.results, ResultsFileHeader(values.intervalCount));
  EXPECT_TRUE(run.drawn.empty());
  const std::vector<testing_support::ShownMessage> expected{
      {"Error in the geometry. Check the input data", "VELD Analysis"}};
  EXPECT_EQ(run.messages, expected);
}

TEST(AnalysisRun, ResultsFileThatCannotBeCreatedStopsTheRun) {
  TemporaryFolder folder;
  RecordingDrawingContext dc;
  DrawnProgress progress(dc, 0, 0, 400, 300);
  MessageRecorder recorder;
  AnalysisReport report;
  // The subfolder is not created, so opening the file for writing fails.
  const std::string resultsPath = folder.File("missing/s.spv");
  EXPECT_EQ(AnalyseStructure(testing_support::TestDataPath("golden/filter3_sym.iv"), resultsPath, progress, recorder,
                             &report),
            0);
  // The geometry error also returns 0; this field tells the caller that the run failed on its
  // output file.
  EXPECT_FALSE(report.resultsFileCreated);
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0].text, "Cannot create the results file\n" + resultsPath);
  EXPECT_TRUE(dc.drawn.empty());
}

TEST(AnalysisRun, ReversedSymmetricFilterGivesTheSameLines) {
  StructureValues values;
  // The list reads the same from either end, so exchanging the ports must leave the results file
  // unchanged to the last character.
  values.sections = {{22.86, 10.0},     {13.335, 2.0}, {22.86, 14.57325}, {9.525, 2.0},
                     {22.86, 14.57325}, {13.335, 2.0}, {22.86, 10.0}};
  const std::string forward = Analyze(values).results;
  values.portOrder = 2;
  EXPECT_EQ(Analyze(values).results, forward);
}

TEST(AnalysisRun, LosslessFilterConservesPowerAndLossesLowerTransmission) {
  StructureValues values;
  values.basisCount = 16;
  values.kernelCount = 200;
  values.modeCount = 8;
  values.sections = {{22.86, 10.0}, {12.447, 2.0},   {22.86, 15.356}, {8.836, 2.0}, {22.86, 17.113},
                     {8.836, 2.0},  {22.86, 15.356}, {12.447, 2.0},   {22.86, 10.0}};
  values.startGHz = 9.5;
  values.stopGHz = 10.5;
  values.intervalCount = 100;
  const std::vector<ResultsLine> lossless = DataLines(Analyze(values).results);
  ASSERT_EQ(lossless.size(), 101u);
  int reflectionZeros = 0;
  for (std::size_t n = 0; n < lossless.size(); ++n) {
    // Levels are 20 log10 of an amplitude, so -20 dB gives 0.1. The squares are powers, and
    // without losses reflected and transmitted power add up to 1.
    const double r = std::pow(10.0, lossless[n].reflectionDb / 20.0);
    const double t = std::pow(10.0, lossless[n].transmissionDb / 20.0);
    EXPECT_NEAR(r * r + t * t, 1.0, 1e-9) << lossless[n].frequencyGHz;
    // A reflection zero shows up as a point strictly lower than both neighbours, on a grid of 1
    // GHz / 100 = 0.01 GHz. Dips outside the passband are left out, and the checks on n keep the
    // neighbours within the vector. The three cavities between the four irises give three zeros.
    const bool inBand = lossless[n].frequencyGHz > 9.7 && lossless[n].frequencyGHz < 10.3;
    if (inBand && n > 0 && n + 1 < lossless.size() && lossless[n].reflectionDb < lossless[n - 1].reflectionDb &&
        lossless[n].reflectionDb < lossless[n + 1].reflectionDb) {
      ++reflectionZeros;
    }
  }
  EXPECT_EQ(reflectionZeros, 3);

  // Nothing else changes, so both sweeps have the same frequencies and can be compared point by
  // point.
  values.conductivity = 5.8;
  const std::vector<ResultsLine> lossy = DataLines(Analyze(values).results);
  ASSERT_EQ(lossy.size(), lossless.size());
  for (std::size_t n = 0; n < lossy.size(); ++n) EXPECT_LT(lossy[n].transmissionDb, lossless[n].transmissionDb);
}

TEST(AnalysisRun, TextInMemoryWritesTheResultsFileOfTheSameFile) {
  for (const std::string& path :
       {testing_support::TestDataPath("golden/lossy_filter3.iv"), std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv"}) {
    SCOPED_TRACE(path);
    TemporaryFolder folder;
    NoProgress progress;
    MessageRecorder recorder;
    ASSERT_EQ(AnalyseStructure(path, folder.File("file.spv"), progress, recorder), 1);
    ASSERT_EQ(AnalyseStructureText(ReadWholeFile(path), folder.File("text.spv"), progress, recorder), 1);
    EXPECT_TRUE(recorder.messages().empty());
    const std::string fromFile = ReadWholeFile(folder.File("file.spv"));
    // Without this check, two empty files would pass as equal.
    EXPECT_FALSE(fromFile.empty());
    EXPECT_EQ(ReadWholeFile(folder.File("text.spv")), fromFile);

    // The values read are compared directly and without a tolerance, which also shows differences
    // that rounding in the printed lines could hide.
    const std::optional<PreparedStructure> a = PreparedStructure::FromFile(path, recorder);
    const std::optional<PreparedStructure> b = PreparedStructure::FromText(ReadWholeFile(path), recorder);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->structure().sectionWidth, b->structure().sectionWidth);
    EXPECT_EQ(a->structure().offset, b->structure().offset);
    EXPECT_EQ(a->structure().fillingPermittivity, b->structure().fillingPermittivity);
  }
}

TEST(AnalysisRun, CancellationStopsTheSweepBeforeTheNextPoint) {
  StructureValues values;
  values.intervalCount = 10;
  TemporaryFolder folder;
  WriteWholeFile(folder.File("s.iv"), StructureFileText(values));
  RecordingDrawingContext dc;
  DrawnProgress progress(dc, 0, 0, 400, 300);
  MessageRecorder recorder;
  // Atomic because the run is given all cores and may read the flag on a different thread from the
  // one that sets it. It is passed by address and must outlive the run.
  std::atomic<bool> cancel{false};
  RunHooks hooks;
  std::vector<long long> written;
  // Raising the flag while point 2 is reported must keep point 3 from being written, so points 0,
  // 1 and 2 remain of the 11 in the sweep.
  hooks.pointWritten = [&](long long point, const PointResult&) {
    written.push_back(point);
    if (point == 2) cancel = true;
  };
  AnalysisReport report;
  EXPECT_EQ(AnalyseStructure(folder.File("s.iv"), folder.File("s.spv"), RunControl(kAllCores, &cancel, &progress),
                             recorder, &report, hooks),
            0);
  // A cancelled run returns 0 like a failed one, but sets this field and shows no message.
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.pointsWritten, 3);
  EXPECT_EQ(written, (std::vector<long long>{0, 1, 2}));
  EXPECT_EQ(dc.drawn.size(), 3u);
  EXPECT_TRUE(recorder.messages().empty());
  const std::string results = ReadWholeFile(folder.File("s.spv"));
  EXPECT_EQ(DataLines(results).size(), 3u);
  // The file ends with a complete line, so what was written before the cancellation stays
  // readable.
  EXPECT_EQ(results.back(), '\n');
}

}  // namespace

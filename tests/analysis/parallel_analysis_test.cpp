// The analysis on several workers: whatever the job count, the same results file, messages,
// progress and hand-on order as on one thread, a stop or a cancellation at the same point, the same
// characterisation; nested inside a parallel loop; no allocation per point. The ThreadSanitizer
// build runs these tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "runs/analysis_run.h"
#include "analysis/analyse_points.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "analysis/progress_observer.h"
#include "analysis/workers.h"
#include "model/capacities.h"
#include "model/structure.h"
#include "solver/static_matrix.h"
#include "structure_file_builder.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::AllocationCounter;
using testing_support::ReadWholeFile;
using testing_support::StructureFileText;
using testing_support::StructureValues;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

const std::string kExamples = KORVANE_EXAMPLES_DIR;

// The job counts every behaviour is compared over: one thread, two workers, every core.
std::vector<int> JobCounts() { return {1, 2, AvailableCores()}; }

// Every call of a run's progress and point hand-on, in order, with the thread it came on.
struct Call {
  char kind;  // 'p' progress, 'w' point written
  long long point;
  std::thread::id thread;
  // The thread is part of the comparison, so two call lists are equal only if their calls also
  // came on the same thread.
  bool operator==(const Call&) const = default;
};

// Appends to the list that the point consumer also appends to, so the order between progress and
// written points is kept. There is no lock: it relies on the calls coming on one thread, which the
// recorded thread ids let the tests check.
class RecordingProgress final : public ProgressObserver {
 public:
  explicit RecordingProgress(std::vector<Call>& calls) : calls_(calls) {}
  void NextPoint(long long point, int) override { calls_.push_back({'p', point, std::this_thread::get_id()}); }

 private:
  std::vector<Call>& calls_;
};

// What one whole run gives.
struct RunRecord {
  // Starts at -1, which is neither the 1 of a completed run nor the 0 of a stopped one, so a
  // result that was never set shows up.
  int result = -1;
  std::string results;
  std::vector<Message> messages;
  AnalysisReport report;
  std::vector<Call> calls;
};

// A whole run on `jobs` workers; the cancellation flag, when given, is set once point cancelAfter is written.
RunRecord RunOnJobs(const std::string& structurePath, int jobs, std::atomic<bool>* cancel = nullptr,
                    long long cancelAfter = -1) {
  TemporaryFolder folder;
  RunRecord run;
  RecordingProgress progress(run.calls);
  CollectingMessageSink sink;
  RunHooks hooks;
  hooks.pointWritten = [&](long long point, const PointResult&) {
    run.calls.push_back({'w', point, std::this_thread::get_id()});
    // The flag is raised while point cancelAfter is being handed on, so no later point may be
    // written: cancelAfter 57 leaves 58 points. The default of -1 matches no point, as they count
    // from 0.
    if (cancel != nullptr && point == cancelAfter) cancel->store(true);
  };
  run.result = AnalyseStructure(structurePath, folder.File("out.spv"), RunControl(jobs, cancel, &progress), sink,
                                &run.report, hooks);
  // The file is read into the record here because the temporary folder lasts only as long as this
  // function.
  run.results = ReadWholeFile(folder.File("out.spv"));
  run.messages = sink.messages;
  return run;
}

// Both runs have to be started from the same thread, since the call lists compared at the end hold
// thread ids.
void ExpectSameRun(const RunRecord& got, const RunRecord& want) {
  EXPECT_EQ(got.result, want.result);
  // Compared with == inside EXPECT_TRUE so that a failure prints one line and not two whole
  // results files.
  EXPECT_TRUE(got.results == want.results) << "the results files differ";
  EXPECT_EQ(got.messages, want.messages);
  EXPECT_EQ(got.report.pointsWritten, want.report.pointsWritten);
  EXPECT_EQ(got.report.cancelled, want.report.cancelled);
  EXPECT_EQ(got.calls, want.calls);
}

// Every structure of the examples and the golden set.
std::vector<std::string> ExampleAndGoldenStructures() {
  std::vector<std::string> paths;
  for (const std::string& folder : {kExamples, TestDataPath("golden")}) {
    // The order of a directory listing is unspecified. That does no harm, because each structure
    // is compared only with its own run on one thread.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".iv") paths.push_back(entry.path().string());
    }
  }
  return paths;
}

TEST(ParallelAnalysis, EveryJobCountGivesTheRunOfOneThread) {
  const std::vector<std::string> structures = ExampleAndGoldenStructures();
  // Guards against an empty or misplaced folder, with which the loop below would check little or
  // nothing and still pass.
  ASSERT_GE(structures.size(), 6u);
  for (const std::string& structure : structures) {
    SCOPED_TRACE(structure);
    const RunRecord single = RunOnJobs(structure, 1);
    ASSERT_EQ(single.result, 1);
    ASSERT_GT(single.report.pointsWritten, 1);
    // Progress for point n, then point n written, on the calling thread.
    ASSERT_EQ(single.calls.size(), 2 * static_cast<std::size_t>(single.report.pointsWritten));
    // Even entries are progress and odd ones written points, both for point i / 2: entry 4 is
    // progress for point 2 and entry 5 is point 2 written.
    for (std::size_t i = 0; i < single.calls.size(); ++i) {
      EXPECT_EQ(single.calls[i],
                (Call{i % 2 == 0 ? 'p' : 'w', static_cast<long long>(i / 2), std::this_thread::get_id()}));
    }
    // The list includes 1, so the run on one thread is also repeated and must reproduce itself.
    for (int jobs : JobCounts()) {
      SCOPED_TRACE(jobs);
      ExpectSameRun(RunOnJobs(structure, jobs), single);
    }
  }
}

TEST(ParallelAnalysis, CancellationStopsAtTheSamePointForEveryJobCount) {
  const std::string structure = kExamples + "/filter3.iv";
  for (long long cancelAfter : {0LL, 1LL, 57LL, 199LL}) {
    SCOPED_TRACE(cancelAfter);
    std::atomic<bool> cancel{false};
    const RunRecord single = RunOnJobs(structure, 1, &cancel, cancelAfter);
    EXPECT_EQ(single.result, 0);
    EXPECT_TRUE(single.report.cancelled);
    // The point during which the flag is set still counts as written, hence the one added.
    EXPECT_EQ(single.report.pointsWritten, cancelAfter + 1);
    for (int jobs : JobCounts()) {
      SCOPED_TRACE(jobs);
      // The run before left the flag set. Without this reset the next run would start out
      // cancelled and could not reach cancelAfter.
      cancel = false;
      ExpectSameRun(RunOnJobs(structure, jobs, &cancel, cancelAfter), single);
    }
  }
}

// The prepared structure of a file, with its characterisation on one thread.
struct Prepared {
  std::optional<PreparedStructure> prepared;
  std::shared_ptr<const Characterisation> characterisation;

  explicit Prepared(const std::string& text) {
    CollectingMessageSink sink;
    prepared = PreparedStructure::FromText(text, sink);
    // One worker, so that this characterisation can serve as the reference for other job counts.
    // It stays null when the text cannot be prepared, and the check below then records the
    // failure; an ASSERT cannot be used in a constructor.
    if (prepared) characterisation = Characterise(*prepared, sink, {}, RunControl(1));
    EXPECT_TRUE(characterisation != nullptr);
    EXPECT_TRUE(sink.messages.empty());
  }
};

// Stricter than ==: 0.0 and -0.0 count as different, while NaNs with the same bits count as equal.
// Comparing row by row needs only each row to be contiguous, not the whole matrix.
bool SameBits(const RealMatrix& a, const RealMatrix& b) {
  if (a.rows() != b.rows() || a.columns() != b.columns()) return false;
  for (int r = 0; r < a.rows(); ++r) {
    if (std::memcmp(a[r], b[r], sizeof(double) * static_cast<std::size_t>(a.columns())) != 0) return false;
  }
  return true;
}

TEST(ParallelAnalysis, CharacterisationTakesOverAndBuildsTheSameMatricesForEveryJobCount) {
  // The seven-cavity filter takes most of its matrices over (the same junction and the same one
  // seen from its other port); the offset irises build theirs.
  struct Case {
    std::string path;
    // The expected number of matrices built, or -1 where only the lower limit of more than one is
    // checked.
    int built;
  };
  const Case cases[] = {{kExamples + "/filter7.iv", 4}, {TestDataPath("golden/asym_offset_irises.iv"), -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Prepared single(ReadWholeFile(c.path));
    ASSERT_TRUE(single.characterisation);
    const Characterisation& want = *single.characterisation;
    if (c.built >= 0) {
      EXPECT_EQ(want.staticMatrixBuildCount, c.built);
    }
    // With a single matrix to build there would be nothing to share out between workers.
    EXPECT_GT(want.staticMatrixBuildCount, 1);
    for (int jobs : JobCounts()) {
      SCOPED_TRACE(jobs);
      CollectingMessageSink sink;
      // Uses the structure already prepared for the reference, so the two characterisations differ
      // only in their job count.
      const std::shared_ptr<const Characterisation> got = Characterise(*single.prepared, sink, {}, RunControl(jobs));
      ASSERT_TRUE(got);
      EXPECT_TRUE(sink.messages.empty());
      // Workers must agree on which junctions are duplicates: one that built a matrix another
      // already provides would raise this count even if the matrices came out equal.
      EXPECT_EQ(got->staticMatrixBuildCount, want.staticMatrixBuildCount);
      EXPECT_EQ(got->duplicateOf, want.duplicateOf);
      EXPECT_EQ(got->modeNumbers, want.modeNumbers);
      ASSERT_EQ(got->staticMatrices.size(), want.staticMatrices.size());
      for (std::size_t d = 0; d < want.staticMatrices.size(); ++d) {
        EXPECT_TRUE(SameBits(got->staticMatrices[d], want.staticMatrices[d])) << "junction " << d;
      }
    }
  }
}

TEST(ParallelAnalysis, GeometryErrorGivesOneMessageForEveryJobCount) {
  // Sections that do not overlap at one junction, or at several, among junctions that are built.
  StructureValues values;
  values.sections = {{22.86, 10.0}, {10.0, 2.0}, {22.86, 10.0}, {9.0, 2.0}, {22.86, 10.0}, {8.0, 2.0}, {22.86, 10.0}};
  // One line for each of the six junctions between the seven sections. The shifts of 30 and 40
  // exceed the widest section, 22.86, so the sections there cannot overlap. The first set has one
  // such junction, the fifth; the second has three, the second, fourth and fifth.
  const std::vector<std::vector<StructureValues::OffsetLine>> offsets = {
      {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 30.0}, {1, 0}},
      {{1, 0}, {2, 40.0}, {1, 0}, {2, -40.0}, {2, 30.0}, {1, 0}},
  };
  for (const auto& offsetLines : offsets) {
    values.offsets = offsetLines;
    TemporaryFolder folder;
    WriteWholeFile(folder.File("s.iv"), StructureFileText(values));
    const RunRecord single = RunOnJobs(folder.File("s.iv"), 1);
    EXPECT_EQ(single.result, 0);
    // One message even when three junctions are wrong, so workers that each meet an error may not
    // each report it.
    ASSERT_EQ(single.messages.size(), 1u);
    EXPECT_EQ(single.messages[0].text, "Error in the geometry. Check the input data");
    for (int jobs : JobCounts()) {
      SCOPED_TRACE(jobs);
      ExpectSameRun(RunOnJobs(folder.File("s.iv"), jobs), single);
    }
  }
}

// The points a sweep hands on with a consumer that stops it after point stopAfter.
struct SweepRecord {
  SweepOutcome outcome;
  std::vector<Call> calls;
  std::vector<PointResult> results;
};

// Runs one sweep with a fresh workspace and records what is handed on. A stopAfter of -1 matches
// no point, so the sweep runs to its end.
SweepRecord Sweep(const Prepared& p, int jobs, long long stopAfter) {
  SweepRecord record;
  RecordingProgress progress(record.calls);
  FrequencyWorkspace workspace(*p.prepared);
  record.outcome = AnalysePoints(
      *p.prepared, *p.characterisation, PointFrequencies::SweepOf(p.prepared->structure()),
      RunControl(jobs, nullptr, &progress),
      [&](long long point, const PointResult& result) {
        record.calls.push_back({'w', point, std::this_thread::get_id()});
        record.results.push_back(result);
        // The point is recorded before false is returned, so the stopping point is itself part of
        // the record.
        return point != stopAfter;
      },
      workspace);
  return record;
}

// Compared member by member because a memcmp over the whole struct would also read any padding
// between members, whose bytes need not match.
bool SameBits(const PointResult& a, const PointResult& b) {
  return std::memcmp(&a.frequency, &b.frequency, sizeof a.frequency) == 0 &&
         std::memcmp(&a.reflection, &b.reflection, sizeof a.reflection) == 0 &&
         std::memcmp(&a.transmission, &b.transmission, sizeof a.transmission) == 0 &&
         std::memcmp(&a.s11, &b.s11, sizeof a.s11) == 0 && std::memcmp(&a.s21, &b.s21, sizeof a.s21) == 0 &&
         std::memcmp(&a.inputPort, &b.inputPort, sizeof a.inputPort) == 0 &&
         std::memcmp(&a.outputPort, &b.outputPort, sizeof a.outputPort) == 0 && a.zeroRowCount == b.zeroRowCount;
}

TEST(ParallelSweep, ConsumerThatStopsTheSweepSeesTheSamePointsForEveryJobCount) {
  const Prepared p(ReadWholeFile(kExamples + "/filter3.iv"));
  // intervalCount is also the index of the last point, as the points run from 0 to intervalCount.
  const long long last = p.prepared->structure().intervalCount;
  // Covers the first two points, one well inside the sweep and the last two. Stopping at the very
  // last point must still be reported as a stop by the consumer, although no point is left to
  // skip.
  for (long long stopAfter : {0LL, 1LL, 31LL, last - 1, last}) {
    SCOPED_TRACE(stopAfter);
    const SweepRecord single = Sweep(p, 1, stopAfter);
    EXPECT_EQ(single.outcome.pointsDone, stopAfter + 1);
    EXPECT_TRUE(single.outcome.stoppedByConsumer);
    for (int jobs : JobCounts()) {
      SCOPED_TRACE(jobs);
      const SweepRecord got = Sweep(p, jobs, stopAfter);
      EXPECT_EQ(got.outcome.pointsDone, single.outcome.pointsDone);
      EXPECT_EQ(got.outcome.stoppedByConsumer, single.outcome.stoppedByConsumer);
      EXPECT_EQ(got.outcome.cancelled, single.outcome.cancelled);
      EXPECT_EQ(got.calls, single.calls);
      ASSERT_EQ(got.results.size(), single.results.size());
      for (std::size_t n = 0; n < got.results.size(); ++n)
        EXPECT_TRUE(SameBits(got.results[n], single.results[n])) << n;
    }
  }
}

TEST(ParallelSweep, ConsumerThatThrowsLeavesNoWorkerBehind) {
  const Prepared p(ReadWholeFile(kExamples + "/filter3.iv"));
  for (int jobs : JobCounts()) {
    SCOPED_TRACE(jobs);
    NoProgress progress;
    FrequencyWorkspace workspace(*p.prepared);
    long long handedOn = 0;
    EXPECT_THROW(AnalysePoints(
                     *p.prepared, *p.characterisation, PointFrequencies::SweepOf(p.prepared->structure()),
                     RunControl(jobs, nullptr, &progress),
                     [&](long long point, const PointResult&) -> bool {
                       // Counted before the throw, so points 0 to 5 give the 6 expected below; a
                       // further point handed on after the exception would raise it.
                       ++handedOn;
                       if (point == 5) throw std::runtime_error("consumer failed");
                       return true;
                     },
                     workspace),
                 std::runtime_error);
    EXPECT_EQ(handedOn, 6);
  }
  // The workers are free again: a whole sweep still runs.
  EXPECT_EQ(Sweep(p, AvailableCores(), -1).outcome.pointsDone, p.prepared->structure().intervalCount + 1);
}

TEST(ParallelSweep, SweepsNestedInAParallelRunGiveTheResultsOfOneThread) {
  // Variants of one filter analysed at once by the workers of an outer parallel run, each sweep on
  // every core, as the design and tolerance runs do.
  constexpr int kVariants = 6;
  std::vector<std::string> texts;
  for (int v = 0; v < kVariants; ++v) {
    StructureValues values;
    values.sections = {{22.86, 10.0}, {10.0 + 0.25 * v, 2.0}, {22.86, 15.0}, {10.0, 2.0}, {22.86, 10.0}};
    values.intervalCount = 60;
    texts.push_back(StructureFileText(values));
  }
  std::vector<std::vector<PointResult>> single(kVariants);
  // The references are computed one after another before the parallel run starts, so nothing
  // nested affects them.
  for (int v = 0; v < kVariants; ++v) single[v] = Sweep(Prepared(texts[v]), 1, -1).results;

  std::vector<std::vector<PointResult>> nested(kVariants);
  std::atomic<int> nextVariant{0};
  RunOnWorkers(4, [&](int) {
    // The shared counter gives each variant to exactly one worker. No lock is needed for the
    // results: the outer vector already has its full size, and each worker writes only the element
    // of the variant it drew.
    for (int v = nextVariant++; v < kVariants; v = nextVariant++)
      nested[v] = Sweep(Prepared(texts[v]), kAllCores, -1).results;
  });
  for (int v = 0; v < kVariants; ++v) {
    ASSERT_EQ(nested[v].size(), single[v].size()) << v;
    for (std::size_t n = 0; n < single[v].size(); ++n)
      EXPECT_TRUE(SameBits(nested[v][n], single[v][n])) << v << " " << n;
  }
}

TEST(ParallelSweep, AllocatesNothingPerPoint) {
  // 2001 points: the sweep on one thread allocates nothing; on several workers, one workspace for
  // each worker but the calling thread and the window of results, once per sweep.
  StructureValues values;
  values.intervalCount = 2000;
  const Prepared p(StructureFileText(values));
  const long long points = p.prepared->structure().intervalCount + 1;
  const AllocationCounter workspaceCounter;
  { const FrequencyWorkspace one(*p.prepared); }
  // Measured from one workspace built and released in the block above, so the limit below follows
  // the workspace when its layout changes.
  const long long perWorkspace = workspaceCounter.Count().blocks;
  // A count of zero would mean the counter sees nothing, and the limit below would then prove
  // nothing.
  ASSERT_GT(perWorkspace, 0);
  for (int jobs : JobCounts()) {
    SCOPED_TRACE(jobs);
    NoProgress progress;
    FrequencyWorkspace workspace(*p.prepared);
    long long handedOn = 0;
    // The consumer and the calling thread's workspace are made before the counter starts, so their
    // own allocations are not charged to the sweep. The consumer only counts and returns true each
    // time.
    const PointConsumer consume = [&](long long, const PointResult&) { return ++handedOn > 0; };
    const AllocationCounter counter;
    AnalysePoints(*p.prepared, *p.characterisation, PointFrequencies::SweepOf(p.prepared->structure()),
                  RunControl(jobs, nullptr, &progress), consume, workspace);
    // Read before the checks, which may allocate themselves.
    const long long blocks = counter.Count().blocks;
    EXPECT_EQ(handedOn, points);
    // For one job the limit is 0. For two it is perWorkspace + 3, and for four 3 * (perWorkspace +
    // 1) + 2. The number of points does not appear, so a single allocation at each of the 2001
    // points would soon exceed it.
    EXPECT_LE(blocks, (jobs - 1) * (perWorkspace + 1) + (jobs == 1 ? 0 : 2));
  }
}

TEST(ParallelSweep, WorkingStorageOfAWorkerAtTheLargestCountsStaysUnderOneMegabyte) {
  StructureValues values;
  values.basisCount = kBasisCapacity - 1;
  values.kernelCount = kKernelCapacity - 1;
  values.modeCount = kModeCapacity - 1;
  values.sections.clear();
  // As many sections as the discontinuity capacity, alternating in width so that each boundary is
  // a real step. That makes one junction fewer than sections, which the check on cascadeCount
  // confirms.
  for (int i = 0; i < kDiscontinuityCapacity; ++i) values.sections.push_back({i % 2 == 0 ? 22.86 : 10.0, 2.0});
  values.intervalCount = 0;
  CollectingMessageSink sink;
  const std::optional<PreparedStructure> prepared = PreparedStructure::FromText(StructureFileText(values), sink);
  ASSERT_TRUE(prepared) << (sink.messages.empty() ? "" : sink.messages[0].text);
  ASSERT_EQ(prepared->structure().cascadeCount, kDiscontinuityCapacity - 1);

  // Each counter is created just before the object it measures and read before the next one is
  // built, so the two sizes do not mix.
  const AllocationCounter sweepCounter;
  const FrequencyWorkspace workspace(*prepared);
  const long long sweepBytes = sweepCounter.Count().bytes;
  const AllocationCounter buildCounter;
  const StaticMatrixScratch scratch(kModeCapacity - 1, kBasisCapacity - 1, kKernelCapacity - 1);
  const long long buildBytes = buildCounter.Count().bytes;
  RecordProperty("FrequencyWorkspaceBytes", std::to_string(sweepBytes));
  RecordProperty("StaticMatrixScratchBytes", std::to_string(buildBytes));
  // A size of zero would pass the upper limit of 1048576 bytes without anything having been
  // measured.
  EXPECT_GT(sweepBytes, 0);
  EXPECT_LT(sweepBytes, 1 << 20);
  EXPECT_GT(buildBytes, 0);
  EXPECT_LT(buildBytes, 1 << 20);
}

}  // namespace

// Analyses run at the same time on several threads: two different structures, and the points of one
// structure shared out among workers with workspaces of their own. Each must give byte for byte
// what one analysis after the other gives. The ThreadSanitizer build runs these tests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runs/analysis_run.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "formats/results_file.h"
#include "model/structure.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;

const std::string kExamples = KORVANE_EXAMPLES_DIR;

// Same bits, signed zeros and NaN payloads included.
bool SameBits(Complex a, Complex b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSamePoint(const PointResult& a, const PointResult& b, long long n) {
  EXPECT_EQ(std::memcmp(&a.frequency, &b.frequency, sizeof a.frequency), 0) << n;
  EXPECT_TRUE(SameBits(a.reflection, b.reflection)) << n;
  EXPECT_TRUE(SameBits(a.transmission, b.transmission)) << n;
  EXPECT_TRUE(SameBits(a.s11, b.s11)) << n;
  EXPECT_TRUE(SameBits(a.s21, b.s21)) << n;
  EXPECT_TRUE(SameBits(a.inputPort.waveImpedance, b.inputPort.waveImpedance)) << n;
  EXPECT_TRUE(SameBits(a.outputPort.gamma, b.outputPort.gamma)) << n;
  EXPECT_EQ(a.zeroRowCount, b.zeroRowCount) << n;
}

// The results file of one whole run, with no message expected.
std::string RunToFile(const std::string& structurePath, const std::string& resultsPath) {
  NoProgress progress;
  CollectingMessageSink sink;
  EXPECT_EQ(AnalyseStructure(structurePath, resultsPath, progress, sink), 1) << structurePath;
  EXPECT_TRUE(sink.messages.empty()) << structurePath;
  return ReadWholeFile(resultsPath);
}

TEST(ConcurrentAnalysis, TwoStructuresOnTwoThreadsWriteWhatOneAfterTheOtherWrites) {
  TemporaryFolder folder;
  const std::string structures[2] = {kExamples + "/filter5.iv", TestDataPath("golden/asym_offset_irises.iv")};
  std::string sequential[2];
  for (int i = 0; i < 2; ++i) sequential[i] = RunToFile(structures[i], folder.File("sequential" + std::to_string(i)));

  std::string concurrent[2];
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back(
        [&, i] { concurrent[i] = RunToFile(structures[i], folder.File("concurrent" + std::to_string(i))); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(sequential[i].empty());
    EXPECT_EQ(concurrent[i], sequential[i]) << structures[i];
  }
}

TEST(ConcurrentAnalysis, OneStructureSharedOutAmongWorkersGivesTheSequentialPoints) {
  CollectingMessageSink sink;
  const std::string path = kExamples + "/filter5.iv";
  const std::optional<PreparedStructure> prepared = PreparedStructure::FromFile(path, sink);
  ASSERT_TRUE(prepared);
  const std::shared_ptr<const Characterisation> characterisation = Characterise(*prepared, sink);
  ASSERT_TRUE(characterisation);
  const StructureDescription& s = prepared->structure();
  const long long points = s.intervalCount + 1LL;

  std::vector<PointResult> sequential;
  FrequencyWorkspace workspace(*prepared);
  for (long long n = 0; n < points; ++n) {
    sequential.push_back(AnalysePoint(*prepared, *characterisation, SweepFrequency(s, n), workspace));
  }

  // Worker t takes the points n = t, t + W, ...: neighbouring points run at the same time.
  constexpr int kWorkers = 4;
  std::vector<PointResult> shared(static_cast<std::size_t>(points));
  std::vector<std::thread> workers;
  for (int t = 0; t < kWorkers; ++t) {
    workers.emplace_back([&, t] {
      FrequencyWorkspace own(*prepared);
      for (long long n = t; n < points; n += kWorkers) {
        shared[static_cast<std::size_t>(n)] = AnalysePoint(*prepared, *characterisation, SweepFrequency(s, n), own);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  for (long long n = 0; n < points; ++n) ExpectSamePoint(shared[n], sequential[n], n);

  // Written in point order, the shared-out points give the results file of the whole run.
  TemporaryFolder folder;
  std::string lines;
  for (const PointResult& point : shared)
    lines += FormatResultsLine(point.frequency, point.reflection, point.transmission);
  const std::string whole = RunToFile(path, folder.File("whole.spv"));
  ASSERT_GE(whole.size(), lines.size());
  EXPECT_EQ(whole.substr(whole.size() - lines.size()), lines);
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace

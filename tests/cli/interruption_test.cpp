// SIGINT or SIGTERM to the tool in the middle of a long sweep: it stops at the next point, says how
// many points it wrote, leaves a results file of whole lines with the group delay of exactly those
// points, draws no picture, analyses no further file and exits 128 + the signal's number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/message_sink.h"
#include "post/group_delay.h"
#include "support/test_support.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

constexpr std::size_t kHeaderBytes = 29 + 8 + 1 + 81 + 1;  // the results file's header with M = 1000000
constexpr std::size_t kLineBytes = 81;                     // one data line, its line break included

// The seven-cavity example (44/599/17, about a millisecond a point) with a sweep of a million intervals.
std::string LongSweep() {
  std::string text = ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter7.iv");
  const std::string intervals = "Number of frequency intervals\n200\n";
  const std::size_t at = text.find(intervals);
  return text.replace(at, intervals.size(), "Number of frequency intervals\n1000000\n");
}

TEST(Interruption, ASignalStopsTheSweepAndLeavesAConsistentPairOfFiles) {
  struct Case {
    int signal;
    int status;
  };
  for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    SCOPED_TRACE(c.signal);
    TemporaryFolder folder;
    const std::string input = folder.File("long.iv");
    const std::string next = folder.File("next.iv");
    WriteWholeFile(input, LongSweep());
    WriteWholeFile(next, ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter3.iv"));
    const std::string results = folder.File("long.spv");

    const pid_t child = testing_support::StartProgram(
        KORVANE_CLI_PATH, {"--quiet", "--plot", "--touchstone", "--csv", input, next}, folder);
    // Signal once some points are on disk (the handlers are installed long before), in the file
    // being written beside long.spv (hidden, named after it) until it takes its place.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto onDisk = [&] {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(folder.path(), error)) {
        if (entry.path().filename().string().rfind(".long.spv.", 0) != 0) continue;
        const std::uintmax_t size = std::filesystem::file_size(entry.path(), error);
        if (!error && size >= kHeaderBytes + 20 * kLineBytes) return true;
      }
      return false;
    };
    while (!onDisk() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(onDisk()) << "no points written within a minute";
    ASSERT_EQ(kill(child, c.signal), 0);
    int wait = 0;
    ASSERT_EQ(waitpid(child, &wait, 0), child);
    ASSERT_TRUE(WIFEXITED(wait)) << "ended by signal " << (WIFSIGNALED(wait) ? WTERMSIG(wait) : 0);
    EXPECT_EQ(WEXITSTATUS(wait), c.status);

    // "korvane: interrupted: K of 1000001 points written to long.spv", and nothing else.
    const std::string err = ReadWholeFile(folder.File("stderr.txt"));
    const std::string prefix = "korvane: interrupted: ";
    const std::string suffix = " of 1000001 points written to " + results + "\n";
    ASSERT_EQ(err.rfind(prefix, 0), 0u) << err;
    ASSERT_GE(err.size(), prefix.size() + suffix.size());
    EXPECT_EQ(err.substr(err.size() - suffix.size()), suffix) << err;
    const long long written = std::stoll(err.substr(prefix.size()));

    // Every line whole: the header, then exactly the points the message counts.
    const std::string spv = ReadWholeFile(results);
    EXPECT_GE(written, 20);
    EXPECT_LT(written, 1000001);
    ASSERT_EQ(spv.size(), kHeaderBytes + static_cast<std::size_t>(written) * kLineBytes);
    EXPECT_EQ(spv.rfind("Number of frequency points :\n1000000\n", 0), 0u);
    for (std::size_t end = kHeaderBytes + kLineBytes - 1; end < spv.size(); end += kLineBytes) {
      ASSERT_EQ(spv[end], '\n') << "a data line is cut at byte " << end;
    }

    // The group-delay file is the one of those points.
    korvane::CollectingMessageSink sink;
    korvane::ComputeGroupDelay(results, folder.File("expected.gdv"), sink);
    const std::string gdv = ReadWholeFile(folder.File("long.gdv"));
    EXPECT_EQ(gdv, ReadWholeFile(folder.File("expected.gdv")));
    EXPECT_GT(gdv.size(), 200u);

    // No picture or 2-port output of the interrupted file, and no further file was analysed.
    for (const char* name : {"long.svg", "long.s2p", "long.csv"}) {
      EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("next.spv")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("next.gdv")));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary was left: " << entry.path();
    }
  }
}

}  // namespace

// A structure of 400 junctions, every one of its own widths so that each matrix is built.
std::string ManyJunctions() {
  std::string text = "many junctions\nfor the interruption test\nof the characterisation\n16\nb\n200\nk\n8\nm\n";
  text += "400\nN\n400\nNc\n1\np\n10.16\nsections\n";
  for (int i = 0; i <= 400; ++i) {
    const double width = i % 2 == 0 ? 22.86 : 9.0 + 0.005 * i;
    text += std::to_string(i) + " " + std::to_string(width) + " " + (i == 0 || i == 400 ? "10" : "2") + "\n";
  }
  const std::string example = ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter3.iv");
  return text + example.substr(example.find("Discontinuity  offset code"));
}

TEST(Interruption, ASignalStopsTheCharacterisationWithinAJunction) {
  TemporaryFolder folder;
  const std::string input = folder.File("many.iv");
  WriteWholeFile(input, ManyJunctions());
  // About 0.9 s a junction at these counts: the whole characterisation takes tens of seconds.
  const pid_t child =
      testing_support::StartProgram(KORVANE_CLI_PATH, {"--quiet", "--extended", "--counts", "800/8000/100", input}, folder);
  std::this_thread::sleep_for(std::chrono::seconds(testing_support::SanitizerSlowdown()));
  const auto signalled = std::chrono::steady_clock::now();
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_LT(seconds, 5.0 * testing_support::SanitizerSlowdown())
      << "a fifth of the characterisation, far more than a junction's share of it";
  EXPECT_NE(ReadWholeFile(folder.File("stderr.txt")).find("korvane: interrupted: 0 of "), std::string::npos);
}

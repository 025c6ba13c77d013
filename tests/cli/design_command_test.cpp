// `korvane design` as a process: usage errors, a whole three-pole design, independence of the
// number of cores, and Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace {

using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;

ProcessResult RunKorvane(const TemporaryFolder& folder, const std::vector<std::string>& arguments) {
  return testing_support::RunProgram(KORVANE_CLI_PATH, arguments, folder);
}

std::vector<std::string> ThreePole(const std::string& output) {
  return {"design", "--guide",          "WR-90", "--order", "3",   "--passband", "9.9:10.1", "--return-loss",
          "20",     "--iris-thickness", "2",     "-o",      output};
}

TEST(DesignCommand, UsageErrorsNameTheOptionAndWriteNothing) {
  struct Case {
    std::vector<std::string> change;  // option and value replacing the three-pole's, or added
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--guide", "WR-91"}, "--guide: 'WR-91' is neither WIDTHxHEIGHT"},
      {{"--guide", "22.86"}, "--guide: '22.86' is neither"},
      {{"--order", "0"}, "--order"},
      {{"--order", "21"}, "--order"},
      {{"--order", "14"}, "an order of 14 needs 30 discontinuities"},
      {{"--passband", "10.1:9.9"}, "--passband: '10.1:9.9' is not F1:F2"},
      {{"--passband", "9.9-10.1"}, "--passband: '9.9-10.1' is not F1:F2"},
      {{"--passband", "5:6"}, "not within the single-mode band"},
      {{"--return-loss", "0"}, "--return-loss"},
      {{"--return-loss", "5"}, "--return-loss"},
      {{"--iris-thickness", "0"}, "--iris-thickness"},
      {{"--algorithm", "simplex"}, "--algorithm"},
      {{"--counts", "45/599/17"}, "--counts: 45/599/17 exceeds the structure file's limits"},
      {{"--counts", "16/200"}, "--counts: '16/200' is not B/K/M"},
      {{"--counts", "16/10/8"}, "the kernel count must be at least the basis and the mode counts"},
      {{"--bogus", "1"}, "bogus"},
  };
  TemporaryFolder folder;
  const std::string output = folder.File("out.iv");
  for (const Case& c : cases) {
    std::vector<std::string> arguments = ThreePole(output);
    bool replaced = false;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
      if (arguments[i] == c.change[0]) {
        arguments[i + 1] = c.change[1];
        replaced = true;
      }
    }
    if (!replaced) arguments.insert(arguments.end(), c.change.begin(), c.change.end());
    const ProcessResult run = RunKorvane(folder, arguments);
    EXPECT_EQ(run.status, 2) << c.change[0] << " " << c.change[1] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(output)) << c.change[0];
  }
  // A missing option, and an output that is a folder.
  std::vector<std::string> missing = ThreePole(output);
  missing.erase(missing.begin() + 3, missing.begin() + 5);
  EXPECT_EQ(RunKorvane(folder, missing).status, 2);
  const ProcessResult intoFolder = RunKorvane(folder, ThreePole(folder.path().string()));
  EXPECT_EQ(intoFolder.status, 2);
  EXPECT_NE(intoFolder.err.find("is not a regular file"), std::string::npos) << intoFolder.err;
  const ProcessResult nowhere = RunKorvane(folder, ThreePole(folder.File("missing/out.iv")));
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_NE(nowhere.err.find("its folder does not exist or is not writable"), std::string::npos) << nowhere.err;

  // A band too wide for the method: the design fails with the reason, nothing written.
  std::vector<std::string> wide = ThreePole(output);
  for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] == "--passband") wide[i + 1] = "8.5:11.5";
  }
  const ProcessResult tooWide = RunKorvane(folder, wide);
  EXPECT_EQ(tooWide.status, 1);
  EXPECT_NE(
      tooWide.err.find("the pass band is too wide for direct-coupled cavities: coupling 0 needs an inverter of 1."),
      std::string::npos)
      << tooWide.err;
  EXPECT_FALSE(std::filesystem::exists(output));

  const ProcessResult help = RunKorvane(folder, {"design", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--guide", "--order", "--passband", "--return-loss", "--iris-thickness", "--output",
                             "--algorithm", "--counts", "--quiet", "Exit status"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST(DesignCommand, WritesTheStructureAndItsReportTheSameOnOneCoreAsOnAll) {
  TemporaryFolder folder;
  const std::string output = folder.File("filter.iv");
  const ProcessResult run = RunKorvane(folder, ThreePole(output));
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* expected :
       {"prototype g0 .. g4: 1.0000 0.8534 1.1039 0.8534 1.0000", "coupling  K/Z0", "band edges at 20 dB return loss",
        "worst return loss in 9.9 - 10.1 GHz", "optimisation: BOBYQA", "analysed ", "wrote "}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
  const std::string file = ReadWholeFile(output);
  EXPECT_FALSE(std::filesystem::exists(output + ".part"));
  EXPECT_EQ(file.find("KORVANE design: 3-pole Chebyshev band-pass, 9.9 - 10.1 GHz, return loss 20 dB\n"), 0u);
  EXPECT_NE(file.find("Analyse as designed: korvane filter.iv\n"), std::string::npos);

  // The file is a structure file the analysis takes as it is.
  const ProcessResult analysed = RunKorvane(folder, {output});
  EXPECT_EQ(analysed.status, 0) << analysed.err;

  // The same design with the process bound to one core: the same bytes.
  const std::string single = folder.File("single.iv");
  std::vector<std::string> arguments = ThreePole(single);
  arguments.insert(arguments.begin(), {"-c", "0", KORVANE_CLI_PATH});
  const ProcessResult pinned = testing_support::RunProgram("/usr/bin/taskset", arguments, folder);
  ASSERT_EQ(pinned.status, 0) << pinned.err;
  std::string expected = file;
  const std::string name = "korvane filter.iv", other = "korvane single.iv";
  expected.replace(expected.find(name), name.size(), other);
  EXPECT_EQ(ReadWholeFile(single), expected);
}

TEST(DesignCommand, CtrlCWritesTheBestDimensionsSoFarAndExits130) {
  TemporaryFolder folder;
  const std::string output = folder.File("seven.iv"), report = folder.File("report.txt");
  const std::vector<std::string> arguments = {
      KORVANE_CLI_PATH, "design", "--guide",          "WR-90", "--order", "7",   "--passband", "9.75:10.25",
      "--return-loss",  "20",     "--iris-thickness", "2",     "-o",      output};
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, KORVANE_CLI_PATH, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string text = ReadWholeFile(report);
  EXPECT_NE(text.find("interrupted: the best dimensions so far were written"), std::string::npos) << text;
  EXPECT_EQ(RunKorvane(folder, {output}).status, 0);
}

}  // namespace

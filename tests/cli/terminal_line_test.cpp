// On a terminal the tool leaves one line per analysed file: the points, the time, the outputs and
// the pass band with its return loss. Run under a pseudo-terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

struct TerminalRun {
  int status = -1;
  std::string screen;  // everything written to the terminal, progress display included
};

// Runs the tool with its standard output and error on a fresh pseudo-terminal.
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) testing_support::ExecProgram(KORVANE_CLI_PATH, arguments);
  TerminalRun run;
  if (child < 0) return run;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;  // EIO once the child has closed the terminal
    run.screen.append(buffer, static_cast<std::size_t>(count));
  }
  close(master);
  int wait = 0;
  waitpid(child, &wait, 0);
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return run;
}

TEST(TerminalLine, EachCompleteFileLeavesItsLineWithThePassBand) {
  TemporaryFolder folder;
  const std::string input = folder.File("f3.iv");
  WriteWholeFile(input, ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter3.iv"));
  const std::string bad = folder.File("bad.iv");
  WriteWholeFile(bad, ReadWholeFile(testing_support::TestDataPath("cli/geometry_error.iv")));

  const TerminalRun run = RunOnTerminal({input, bad});
  EXPECT_EQ(run.status, 1);
  // The terminal turns each line break into CR LF. The pass band of the example: the widest run
  // above -3 dB holding the largest |S21|, and the return loss between its reflection minima.
  const std::string line = input + ": 201 points in ";
  const std::size_t at = run.screen.find(line);
  ASSERT_NE(at, std::string::npos) << run.screen;
  const std::string rest = run.screen.substr(at + line.size(), run.screen.find('\r', at) - at - line.size());
  EXPECT_NE(rest.find(" s -> " + folder.File("f3.spv") + ", " + folder.File("f3.gdv") +
                      "; pass band 9.5526 to 10.5047 GHz, return loss 28.18 dB between its reflection minima"),
            std::string::npos)
      << rest;
  EXPECT_EQ(rest.find(" s ->"), 4u) << "the time with two decimals: " << rest;
  // No line for the file whose analysis stopped; its message is there.
  EXPECT_EQ(run.screen.find(bad + ": "), run.screen.find(bad + ": discontinuity"));
  EXPECT_NE(run.screen.find("VELD Analysis: Error in the geometry"), std::string::npos);

  const TerminalRun quiet = RunOnTerminal({"--quiet", input});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.screen, "");

  // The extended analysis's line ends with its self-check's estimate; without the check it does not.
  const TerminalRun extended = RunOnTerminal({"--extended", input});
  EXPECT_EQ(extended.status, 0);
  EXPECT_NE(extended.screen.find(" between its reflection minima; accuracy about "), std::string::npos) << extended.screen;
  EXPECT_NE(extended.screen.find(" MHz (estimated)\r\n"), std::string::npos) << extended.screen;
  const TerminalRun unchecked = RunOnTerminal({"--extended", "--no-self-check", input});
  EXPECT_EQ(unchecked.screen.find("accuracy about"), std::string::npos) << unchecked.screen;
}

}  // namespace

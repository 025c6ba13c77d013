// `korvane design` as a process: usage errors, a whole three-pole design, independence of the
// number of cores, and Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;

// The arguments of a valid design that the tests start from. "design" must stay first, and each
// option is followed directly by its value, since the usage test replaces values by finding the
// option and taking the next word. That test also removes --order by its position, so a change of
// order here must be carried over there.
std::vector<std::string> ThreePole(const std::string& output) {
  return {"design", "--guide",          "WR-90", "--order", "3",   "--passband", "9.9:10.1", "--return-loss",
          "20",     "--iris-thickness", "2",     "-o",      output};
}

TEST(DesignCommand, UsageErrorsNameTheOptionAndWriteNothing) {
  struct Case {
    std::vector<std::string> change;  // options and values replacing the three-pole's, or added
    std::string message;
  };
  // Some messages carry worked numbers. An order of 14 has 14 + 1 = 15 irises with two steps each,
  // which makes the 30 discontinuities that exceed 28. The band 5:6 lies below the cutoff of
  // WR-90, c / (2 x 22.86 mm) = 6.56 GHz, so no mode propagates there.
  const std::vector<Case> cases = {
      {{"--guide", "WR-91"}, "--guide: 'WR-91' is neither WIDTHxHEIGHT"},
      {{"--guide", "22.86"}, "--guide: '22.86' is neither"},
      {{"--order", "0"}, "--order"},
      {{"--order", "21"}, "--order"},
      {{"--order", "14", "--counts", "44/599/17"},
       "--counts 44/599/17 without --extended: an order of 14 needs 30 discontinuities; the default path admits 28"},
      {{"--passband", "10.1:9.9"}, "--passband: '10.1:9.9' is not F1:F2"},
      {{"--passband", "9.9-10.1"}, "--passband: '9.9-10.1' is not F1:F2"},
      {{"--passband", "5:6"}, "not within the single-mode band"},
      {{"--return-loss", "0"}, "--return-loss"},
      {{"--return-loss", "5"}, "--return-loss"},
      {{"--iris-thickness", "0"}, "--iris-thickness"},
      {{"--algorithm", "simplex"}, "--algorithm"},
      {{"--counts", "45/599/17"}, "--counts: 45/599/17 exceeds the structure file's limits"},
      {{"--counts", "44/599/18"}, "add --extended to design on the extended path at these counts"},
      {{"--extended", "--counts", "1601/2000/32"}, "--counts: the counts '1601/2000/32' give 1601 basis functions"},
      {{"--counts", "16/200"}, "--counts: the counts '16/200' must be B/K/M"},
      {{"--counts", "16/10/8"}, "must be at least the basis functions and the modes"},
      {{"--jobs", "0"}, "--jobs"},
      {{"--conductivity", "10"}, "--conductivity: the conductivity 10 S/m is not from 100 to 1e9 S/m"},
      {{"--conductivity", "-5.8e7"}, "--conductivity: the conductivity -5.8e+07 S/m is not from 100"},
      {{"--roughness", "1"}, "--roughness: a roughness needs a conductivity"},
      {{"--bogus", "1"}, "bogus"},
  };
  TemporaryFolder folder;
  const std::string output = folder.File("out.iv");
  for (const Case& c : cases) {
    std::vector<std::string> arguments = ThreePole(output);
    for (std::size_t k = 0; k < c.change.size(); ++k) {
      // A word is a flag without a value if it is the last one or if the next begins with two
      // dashes. In {"--extended", "--counts", "1601/2000/32"} the first is a flag and the second
      // takes a value. "-5.8e7" has a single dash and so still counts as a value.
      const bool flag = k + 1 == c.change.size() || c.change[k + 1].rfind("--", 0) == 0;
      const auto at = std::find(arguments.begin(), arguments.end(), c.change[k]);
      // An option already in the list gets its new value in place, so that it is not given twice;
      // --guide WR-91 overwrites WR-90. Others, such as --counts, are appended.
      if (!flag && at != arguments.end()) {
        *(at + 1) = c.change[k + 1];
      } else {
        arguments.push_back(c.change[k]);
        if (!flag) arguments.push_back(c.change[k + 1]);
      }
      // Steps over the value just used, which would otherwise be taken for an option.
      if (!flag) ++k;
    }
    const ProcessResult run = RunKorvane(folder, arguments);
    // The message reads change[1], so a case needs at least two words.
    EXPECT_EQ(run.status, 2) << c.change[0] << " " << c.change[1] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(output)) << c.change[0];
  }
  // A missing option, and an output that is a folder.
  std::vector<std::string> missing = ThreePole(output);
  // Positions 3 and 4 hold --order and its value.
  missing.erase(missing.begin() + 3, missing.begin() + 5);
  EXPECT_EQ(RunKorvane(folder, missing).status, 2);
  const ProcessResult intoFolder = RunKorvane(folder, ThreePole(folder.path().string()));
  EXPECT_EQ(intoFolder.status, 2);
  EXPECT_NE(intoFolder.err.find("is not a regular file"), std::string::npos) << intoFolder.err;
  const ProcessResult nowhere = RunKorvane(folder, ThreePole(folder.File("missing/out.iv")));
  // An unusable output path counts as a usage error, status 2, unlike a design that fails, which
  // gives 1.
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_NE(nowhere.err.find("its folder does not exist or is not writable"), std::string::npos) << nowhere.err;

  // A band too wide for the method: the design fails with the reason, nothing written.
  std::vector<std::string> wide = ThreePole(output);
  // Stops one short of the end, because the body writes to the word after the match.
  for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] == "--passband") wide[i + 1] = "8.5:11.5";
  }
  const ProcessResult tooWide = RunKorvane(folder, wide);
  EXPECT_EQ(tooWide.status, 1);
  // The expected text breaks off after "1." so that the decimals of the inverter value are left
  // open; what matters is that it has reached 1.
  EXPECT_NE(
      tooWide.err.find("the pass band is too wide for direct-coupled cavities: coupling 0 needs an inverter of 1."),
      std::string::npos)
      << tooWide.err;
  EXPECT_FALSE(std::filesystem::exists(output));

  const ProcessResult help = RunKorvane(folder, {"design", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--guide", "--order", "--passband", "--return-loss", "--iris-thickness", "--output",
                             "--algorithm", "--conductivity", "--roughness", "--extended", "--counts", "--jobs", "--quiet",
                             "Exit status"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST(DesignCommand, WritesTheStructureAndItsReportTheSameOnOneCoreAsOnAll) {
  TemporaryFolder folder;
  const std::string output = folder.File("filter.iv");
  const ProcessResult run = RunKorvane(folder, ThreePole(output));
  ASSERT_EQ(run.status, 0) << run.err;
  // The matrix follows from the prototype values: the outer coupling is 1/sqrt(1.0000 x 0.8534) =
  // 1.0825 and the inner one 1/sqrt(0.8534 x 1.1039) = 1.0303.
  for (const char* expected : {"prototype g0 .. g4: 1.0000 0.8534 1.1039 0.8534 1.0000", "coupling  K/Z0",
                               "target coupling matrix (normalised to 9.9 - 10.1 GHz):\n    S       1       2       3       L\n"
                               "S   0.0000  1.0825  0.0000  0.0000  0.0000\n1   1.0825  0.0000  1.0303  0.0000  0.0000\n",
                               "band edges at 20 dB return loss", "worst return loss in 9.9 - 10.1 GHz",
                               "optimisation: BOBYQA", "analysed ", "(extended path, kernel per junction)", "wrote "}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
  const std::string file = ReadWholeFile(output);
  EXPECT_FALSE(std::filesystem::exists(output + ".part"));
  EXPECT_EQ(file.find("KORVANE design: 3-pole Chebyshev band-pass, 9.9 - 10.1 GHz, return loss 20 dB\n"), 0u);
  // The title names the file without its folder, which the comparison with single.iv below relies
  // on. The data start right after it with 100, the number of basis functions.
  EXPECT_NE(file.find("Analyse as designed: korvane --extended filter.iv\n100\n"), std::string::npos) << file;

  // Beside it, the description with the design's named dimensions, which gives back the file's bytes.
  const std::string description = folder.File("filter.kvs.toml");
  const std::string described = ReadWholeFile(description);
  // Three poles have four irises and three cavities. Mirrored about the middle they need only two
  // widths, w0 w1 w1 w0, and two lengths, l0 l1 l0.
  for (const char* expected : {"mirror = true", "\nw0 = ", "\nw1 = ", "\nl0 = ", "\nl1 = ", "width = \"w1\""}) {
    EXPECT_NE(described.find(expected), std::string::npos) << expected << "\n" << described;
  }
  ASSERT_EQ(RunKorvane(folder, {"convert", description, "-o", folder.File("back.iv")}).status, 0);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
  EXPECT_TRUE(ReadWholeFile(folder.File("back.iv")) == file) << "the description does not give the file's bytes";

  // The file is a structure file the extended analysis takes as it is.
  const ProcessResult analysed = RunKorvane(folder, {"--extended", output});
  EXPECT_EQ(analysed.status, 0) << analysed.err;
  // The default path refuses its counts before the first point, and keeps the good results byte for byte.
  const std::string results = folder.File("filter.spv");
  // Read before the refused run, which has the same input and therefore the same output names.
  const std::string goodResults = ReadWholeFile(results);
  const std::string goodGroupDelay = ReadWholeFile(folder.File("filter.gdv"));
  // Without --extended the 100 basis functions of the file are too many; the usage test sees 45
  // refused already.
  const ProcessResult refused = RunKorvane(folder, {output});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("is over its limit"), std::string::npos) << refused.err;
  EXPECT_TRUE(ReadWholeFile(results) == goodResults) << "the good results file changed";
  EXPECT_TRUE(ReadWholeFile(folder.File("filter.gdv")) == goodGroupDelay) << "the good group-delay file changed";

  // The same design with the process bound to one core, and with one job: the same bytes.
  for (const std::vector<std::string>& prefix :
       {std::vector<std::string>{"/usr/bin/taskset", "-c", "0"}, std::vector<std::string>{"--jobs", "1"}}) {
    const std::string single = folder.File("single.iv");
    std::vector<std::string> arguments = ThreePole(single);
    // The two prefixes go to different places: taskset has to come before korvane, while --jobs is
    // an option of korvane and goes at the end.
    const bool pinned = prefix[0] == "/usr/bin/taskset";
    if (pinned) {
      // Gives "-c 0 korvane design ...", the arguments of taskset, which then starts korvane on
      // core 0 only.
      arguments.insert(arguments.begin(), {"-c", "0", KORVANE_CLI_PATH});
    } else {
      arguments.insert(arguments.end(), prefix.begin(), prefix.end());
    }
    const ProcessResult again =
        pinned ? testing_support::RunProgram(prefix[0], arguments, folder) : RunKorvane(folder, arguments);
    ASSERT_EQ(again.status, 0) << again.err;
    std::string expected = file;
    const std::string name = "korvane --extended filter.iv", other = "korvane --extended single.iv";
    // The output's name in the title is the one difference allowed, so it is exchanged before the
    // bytes are compared.
    expected.replace(expected.find(name), name.size(), other);
    EXPECT_EQ(ReadWholeFile(single), expected) << prefix[0];
  }
}

// The value after label on its line of text.
double NumberAfter(const std::string& text, const std::string& label) {
  // Takes the first occurrence of the label. stod skips the spaces before the number and stops at
  // whatever follows it, so a unit may come after.
  const std::size_t at = text.find(label);
  EXPECT_NE(at, std::string::npos) << text;
  // EXPECT_NE does not end the function, so a missing label has to be caught again here; adding to
  // npos would wrap around to a wrong position.
  return at == std::string::npos ? 0.0 : std::stod(text.substr(at + label.size()));
}

// The value in column of the line of a results file whose first column is the frequency (GHz).
double ColumnAt(const std::string& file, double ghz, int column) {
  // Columns count from 0. Reading stops at the first word that is not a number, so a line of text
  // gives no values and is passed over.
  std::istringstream lines(file);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<double> values;
    double value = 0.0;
    while (fields >> value) values.push_back(value);
    // The size is tested first, so values[0] is read only when the line has numbers. The frequency
    // was read from decimal text, hence a tolerance instead of equality.
    if (static_cast<int>(values.size()) > column && std::fabs(values[0] - ghz) < 1e-9) return values[column];
  }
  ADD_FAILURE() << "no line at " << ghz << " GHz";
  return 0.0;
}

TEST(DesignCommand, CopperWallsAreWrittenAndTheirLossIsThatOfTheGroupDelayAndTheGuideQ) {
  TemporaryFolder folder;
  const std::string output = folder.File("out.iv");
  std::vector<std::string> arguments = ThreePole(output);
  // These counts fit the default path, so the file can be analysed below without --extended.
  arguments.insert(arguments.end(), {"--counts", "16/200/8", "--conductivity", "5.8e7"});
  const ProcessResult run = RunKorvane(folder, arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  // The file states conductivity in units of 1e7 S/m, so 5.8e7 appears as 5.8.
  EXPECT_NE(ReadWholeFile(output).find("Wall conductivity (1e7 S/m; 0: lossless)\n5.8\n"), std::string::npos);
  EXPECT_NE(run.out.find("the dimensions are those of the lossless design"), std::string::npos) << run.out;
  const double centre = NumberAfter(run.out, "insertion loss at the band centre");
  const double largest = NumberAfter(run.out, "largest insertion loss in the band");
  // The centre belongs to the band, so the largest loss cannot be below the loss there.
  EXPECT_GE(largest, centre);

  // The written file analysed as it is: -|S21| at 10 GHz is the reported loss, to its four decimals.
  ASSERT_EQ(RunKorvane(folder, {output, "--quiet"}).status, 0);
  // Cuts off ".iv", three characters, to reach the names of the outputs.
  const std::string stem = output.substr(0, output.size() - 3);
  // Column 2 is negative for a loss, hence the sign. The tolerance of 5e-5 is half a unit of the
  // fourth decimal, the most that rounding can take away.
  EXPECT_NEAR(-ColumnAt(ReadWholeFile(stem + ".spv"), 10.0, 2), centre, 5e-5);
  // The loss a resonant structure of group delay tau in copper guide has: 8.686 alpha v_g tau (dB), with
  // the TE10 wall attenuation alpha = Rs / (eta b sqrt(1 - (fc/f)^2)) (1 + 2 b/a (fc/f)^2) and
  // v_g = c sqrt(1 - (fc/f)^2), i.e. 4.343 omega tau / Q of the guide.
  const double tau = ColumnAt(ReadWholeFile(stem + ".gdv"), 10.0, 1) * 1e-9;
  // The inner size of WR-90 is 22.86 mm by 10.16 mm, which puts fc at about 6.56 GHz.
  const double a = 22.86e-3, b = 10.16e-3, f = 10e9, c = 299792458.0, eta = 376.730313668;
  const double fc = c / (2.0 * a);
  // The surface resistance sqrt(pi f mu0 / sigma), about 0.026 ohm for copper at 10 GHz.
  const double rs = std::sqrt(M_PI * f * 4e-7 * M_PI / 5.8e7);
  // The square root divides alpha and multiplies v_g, so it cancels and does not appear. The
  // factor 8.686 turns nepers into dB.
  const double estimate = 8.686 * rs * c / (eta * b) * (1.0 + 2.0 * b / a * (fc / f) * (fc / f)) * tau;
  // The formula treats the whole delay as spent in plain guide and knows nothing of the irises, so
  // agreement within 10 percent is what can be asked.
  EXPECT_NEAR(centre, estimate, 0.1 * estimate) << run.out;

  // Rough walls lose more, and the file's title analyses it with their roughness.
  arguments.insert(arguments.end(), {"--roughness", "1.5"});
  // The conductivity is still among the arguments, and a roughness is refused without one. This
  // run replaces the smooth design's file, whose loss is kept in centre.
  const ProcessResult rough = RunKorvane(folder, arguments);
  ASSERT_EQ(rough.status, 0) << rough.err;
  EXPECT_GT(NumberAfter(rough.out, "insertion loss at the band centre"), 1.2 * centre);
  EXPECT_NE(ReadWholeFile(output).find("Analyse as designed: korvane --roughness 1.5 out.iv\n"), std::string::npos);
}

TEST(DesignCommand, CountsChooseThePathAndTheFileSaysHowToAnalyseIt) {
  struct Case {
    std::vector<std::string> options;
    std::string counts;       // the counts lines of the file
    std::string titleCounts;  // as its second title line states them
    std::string command;      // the third title line's command, whose arguments analyse it
  };
  // One case for each path. On the default path the bare command is enough, while on the extended
  // path the command has to repeat the counts.
  const std::vector<Case> cases = {
      {{"--counts", "16/200/8"},
       "16\n^ basis functions of the aperture field\n200\n",
       "counts 16/200/8 (default path)",
       "korvane out.iv"},
      {{"--extended", "--counts", "40/160/20"},
       "40\n^ basis functions of the aperture field (extended path)\n160\n",
       "counts 40/160/20 (extended path)",
       "korvane --extended --counts 40/160/20 out.iv"},
  };
  TemporaryFolder folder;
  const std::string output = folder.File("out.iv");
  for (const Case& c : cases) {
    std::vector<std::string> arguments = ThreePole(output);
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProcessResult run = RunKorvane(folder, arguments);
    ASSERT_EQ(run.status, 0) << c.command << ": " << run.err;
    const std::string file = ReadWholeFile(output);
    // Joining the pieces into one string also checks that they are neighbouring lines: counts,
    // command, then the first data of the file.
    EXPECT_NE(file.find(c.titleCounts + "\nAnalyse as designed: " + c.command + "\n" + c.counts), std::string::npos)
        << file;
    EXPECT_NE(run.out.find("analyse it as designed with: " + c.command + "\n"), std::string::npos) << run.out;
    std::vector<std::string> analyse = {"--no-self-check"};
    std::string word;
    // Splits the command at its spaces, leaving out the program name. The space added at the end
    // makes the loop store the last word, which would otherwise be lost.
    for (char ch : c.command.substr(std::string("korvane ").size()) + " ") {
      if (ch != ' ') {
        word += ch;
      } else if (!word.empty()) {
        // The title gives the bare file name, so the full path takes its place for the run.
        analyse.push_back(word == "out.iv" ? output : word);
        word.clear();
      }
    }
    const ProcessResult analysed = RunKorvane(folder, analyse);
    EXPECT_EQ(analysed.status, 0) << c.command << ": " << analysed.err;
    // Nothing on standard error means that the stated command also analyses the file without a
    // warning.
    EXPECT_EQ(analysed.err, "") << c.command;
  }
}

TEST(DesignCommand, CtrlCWritesTheBestDimensionsSoFarAndExits130) {
  TemporaryFolder folder;
  const std::string output = folder.File("seven.iv");
  // StartProgram gives back the process id while the design is still running, which a call that
  // waits for the end could not do.
  const pid_t child =
      testing_support::StartProgram(KORVANE_CLI_PATH,
                                    {"design", "--guide", "WR-90", "--order", "7", "--passband", "9.75:10.25",
                                     "--return-loss", "20", "--iris-thickness", "2", "-o", output},
                                    folder);
  // The wait must be long enough for some dimensions to exist and shorter than the design. Seven
  // poles keep the work going; a design that had finished by then would not exit with 130.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // False if the signal itself ended the process, so korvane must catch SIGINT and exit on its
  // own.
  ASSERT_TRUE(WIFEXITED(status));
  // 130 is 128 plus 2, the number of SIGINT, as shells report it.
  EXPECT_EQ(WEXITSTATUS(status), 130);
  // Read before the next run, which captures its output in the same folder.
  const std::string text = ReadWholeFile(folder.File("stdout.txt"));
  EXPECT_NE(text.find("interrupted: the best dimensions so far were written"), std::string::npos) << text;
  // The interrupted design must leave a complete structure file, not a fragment, so it has to pass
  // an analysis.
  EXPECT_EQ(RunKorvane(folder, {"--extended", output}).status, 0);
}

}  // namespace

// Numbers on the command line and in what the commands print: options that are not finite numbers
// are usage errors naming the option, every number quoted back reads back as the value given, and no
// report or message holds a cut number or a stray byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

const std::string kExample = KORVANE_EXAMPLES_DIR "/filter3.iv";
const std::string kGoals = KORVANE_EXAMPLES_DIR "/filter3_goals.toml";

// Text of printable ASCII and line breaks only: no stray byte of an unwritten buffer.
bool Printable(const std::string& text) {
  for (const char c : text) {
    if (c != '\n' && (c < ' ' || c > '~')) return false;
  }
  return true;
}

// text with every line that holds exactly from replaced by to.
std::string WithLine(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find("\n" + from + "\n");
  return at == std::string::npos ? text : text.replace(at + 1, from.size(), to);
}

// A results file of the example with every frequency multiplied by scale and, from point `swap`
// on, two points in the wrong order and an |S11| of 5.25 dB (when swap > 0).
std::string ResultsOf(const std::string& spv, double scale, std::size_t swap) {
  std::vector<std::string> lines;
  for (std::size_t begin = 0; begin < spv.size();) {
    const std::size_t end = spv.find('\n', begin);
    lines.push_back(spv.substr(begin, end - begin));
    begin = end + 1;
  }
  for (std::size_t i = 5; i < lines.size(); ++i) {
    if (lines[i].size() < 80) continue;
    const double frequency = std::stod(lines[i].substr(0, 20)) * scale;
    char field[400];
    std::snprintf(field, sizeof field, "%20.12f", frequency);
    lines[i] = field + lines[i].substr(20);
  }
  if (swap > 0) {
    std::swap(lines[5 + swap], lines[6 + swap]);
    lines[5 + 2 * swap].replace(20, 20, "      5.250000000000");
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(NumberQuoting, EachReproducerGivesAClearMessageOrNumbersThatReadBack) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // "@" is the folder's file of that name
    int status;
    std::string says;  // a part of standard error, or of standard output for status 0
  };
  const std::vector<std::string> design = {"design",     "--guide",  "WR-90", "--order", "3",
                                           "--passband", "9.9:10.1", "-o",    "@out.iv"};
  const auto with = [](std::vector<std::string> base, const std::vector<std::string>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
  };
  const std::vector<std::string> tolerance = {"tolerance", kExample, "--goals", kGoals, "--seed", "1"};
  const std::vector<Case> cases = {
      {"a return loss of nan", with(design, {"--return-loss", "nan", "--iris-thickness", "2"}), 2,
       "korvane design: --return-loss: nan is not a finite number\n"},
      {"an iris of inf mm", with(design, {"--return-loss", "20", "--iris-thickness", "inf"}), 2,
       "--iris-thickness: inf is not a finite number"},
      {"an iris below the file's last decimal", with(design, {"--return-loss", "20", "--iris-thickness", "1e-9"}), 2,
       "--iris-thickness: 1e-09 mm is below 0.000001 mm, the smallest length the structure file is written with"},
      {"an iris of 1e300 mm", with(design, {"--return-loss", "20", "--iris-thickness", "1e300"}), 2,
       "--iris-thickness: 1e+300 mm is not below the guide width"},
      {"more samples than a long long holds",
       with(tolerance, {"--samples", "18446744073709551616", "--sigma-width", "0.02"}), 2,
       "--samples 18446744073709551616: must be from 1 to 1000000000000"},
      {"a sigma of nan", with(tolerance, {"--samples", "10", "--sigma-length", "nan"}), 2,
       "--sigma-length: nan is not a finite number"},
      {"a converge tolerance of inf",
       {"converge", kExample, "--tolerance-mhz", "inf"},
       2,
       "--tolerance-mhz: inf is not a finite number"},
      {"goals of 1e62 dB within 1e300 mm",
       {"optimize", kExample, "--goals", "@huge.toml", "-o", "@out.iv", "-q"},
       0,
       "2 variables within +-1e+300 mm; analysed on the default path at the file's counts 16/200/8\n"
       "goal 1: s11_db at_most 1e+62 dB over 9.8000 - 10.2000 GHz: worst"},
      {"a vacuum: 0 mm Hg with no humidity", {"--strict", "-q", "@vacuum.iv"}, 0, ""},
      {"a table that is implausible",
       {"plot", "@bad.spv"},
       0,
       "korvane: warning: @bad.spv: the frequencies do not ascend: point 12 (line 17, 9.1 GHz) follows 9.11 GHz"},
  };
  TemporaryFolder folder;
  WriteWholeFile(folder.File("huge.toml"),
                 "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = 1e62\n\n"
                 "[vary]\nwidths = [1, 3]\nrange_mm = 1e300\n");
  WriteWholeFile(folder.File("vacuum.iv"), WithLine(ReadWholeFile(kExample), "760", "0"));
  WriteWholeFile(folder.File("f.iv"), ReadWholeFile(kExample));
  ASSERT_EQ(RunKorvane(folder, {"-q", folder.File("f.iv")}).status, 0);
  WriteWholeFile(folder.File("bad.spv"), ResultsOf(ReadWholeFile(folder.File("f.spv")), 1.0, 10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.arguments;
    std::string says = c.says;
    for (std::string& argument : arguments) {
      if (argument.rfind('@', 0) == 0) argument = folder.File(argument.substr(1));
    }
    for (std::size_t at; (at = says.find("@bad.spv")) != std::string::npos;)
      says.replace(at, 8, folder.File("bad.spv"));
    const ProcessResult run = RunKorvane(folder, arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE((c.status == 0 && c.arguments[0] != "plot" ? run.out : run.err).find(says), std::string::npos)
        << run.out << run.err;
    EXPECT_TRUE(Printable(run.out + run.err)) << run.out << run.err;
  }
  const ProcessResult bad = RunKorvane(folder, {"plot", folder.File("bad.spv")});
  EXPECT_NE(bad.err.find("|S11| = 5.25 dB at point 21 (line 26, 9.2 GHz) is above +0.1 dB"), std::string::npos)
      << bad.err;
}

// The pass band of a page at 1e80 GHz is given in numbers that read back, not in 64 stray bytes.
TEST(NumberQuoting, APageAtHugeFrequenciesGivesItsPassBandInNumbersThatReadBack) {
  TemporaryFolder folder;
  WriteWholeFile(folder.File("f.iv"), ReadWholeFile(kExample));
  ASSERT_EQ(RunKorvane(folder, {"-q", folder.File("f.iv")}).status, 0);
  WriteWholeFile(folder.File("huge.spv"), ResultsOf(ReadWholeFile(folder.File("f.spv")), 1e79, 0));
  const ProcessResult run = RunKorvane(folder, {"plot", folder.File("huge.spv")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = ReadWholeFile(folder.File("huge.svg"));
  const std::size_t at = page.find("Pass band ");
  ASSERT_NE(at, std::string::npos);
  const std::string summary = page.substr(at, page.find('<', at) - at);
  EXPECT_TRUE(Printable(summary)) << summary;
  const std::size_t to = summary.find(" to ");
  ASSERT_NE(to, std::string::npos) << summary;
  const double lower = std::stod(summary.substr(10, to - 10));
  EXPECT_GT(lower, 9e79) << summary;
  EXPECT_LT(lower, 1e80) << summary;
  EXPECT_LT(summary.size(), 200u) << summary;
}

}  // namespace

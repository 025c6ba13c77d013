// The Touchstone reader: the layout KORVANE writes, the common 2-port forms (checked against files that
// scikit-rf writes), and a clear message for everything else.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "formats/touchstone_reader.h"

namespace {

using korvane::ReadStatus;
using TwoPortData = korvane::TwoPortResponse;

// Converts to the standard complex type, which brings the arithmetic and comparison the tests
// need.
std::complex<double> Std(korvane::Complex z) { return {z.re, z.im}; }
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

TEST(TouchstoneReader, ReadsKorvanesOwnLayoutIgnoringItsComments) {
  // The layout of KORVANE's own 2-port files, with their per-point comment lines.
  TwoPortData data;
  korvane::TouchstoneHeader header;
  const korvane::ReadReport report =
      korvane::ReadTouchstoneFile(testing_support::TestDataPath("formats/korvane_layout.s2p"), data, &header);
  ASSERT_EQ(report.status, ReadStatus::kComplete) << report.message;
  ASSERT_EQ(data.points.size(), 2u);
  EXPECT_EQ(header.referenceOhms, 50.0);
  EXPECT_EQ(header.firstComment, "KORVANE 2-port: fundamental mode, structure file filter3.iv");
  EXPECT_EQ(data.points[0].frequency, 9e9);
  // Exact equality holds because the parts are read straight from decimal text in real and
  // imaginary form. A magnitude and angle form would bring rounding with it.
  EXPECT_EQ(Std(data.points[0].s11), std::complex<double>(8.181307075198e-01, -1.748967461112e-01));
  EXPECT_EQ(Std(data.points[0].s21), std::complex<double>(-1.145167724090e-01, 5.357236918e-01));
  EXPECT_EQ(data.points[1].frequency, 9.01e9);
  EXPECT_EQ(Std(data.points[1].s21), std::complex<double>(0.3, -0.4));
  // S12 equals S21 at this point, but S22 differs from S11, so a mix-up of the two reflections
  // would show.
  EXPECT_EQ(Std(data.points[1].s12), std::complex<double>(0.3, -0.4));
  EXPECT_EQ(Std(data.points[1].s22), std::complex<double>(0.5, 0.6));
}

TEST(TouchstoneReader, EveryFormatAndUnitGivesTheSameNetwork) {
  // One network written by hand in each form: (frequency in the unit, then the pairs).
  const std::complex<double> s[4] = {{0.6, -0.2}, {-0.1, 0.7}, {-0.1, 0.7}, {0.05, 0.3}};
  const double hz = 10.25e9;
  struct Form {
    const char* unit;
    double scale;
    const char* format;
  };
  // The units and formats come in upper and lower case, because the option line must be read
  // without regard to case. Each form is a separate text of the same single point.
  for (const Form form : {Form{"Hz", 1.0, "RI"}, Form{"kHz", 1e3, "MA"}, Form{"MHz", 1e6, "DB"}, Form{"GHz", 1e9, "ma"},
                          Form{"ghz", 1e9, "db"}}) {
    SCOPED_TRACE(std::string(form.unit) + " " + form.format);
    std::ostringstream text;
    // Seventeen significant digits are enough to carry a double through text unchanged.
    text.precision(17);
    // A resistance of 75 ohms differs from the default of 50, so an option that was ignored would
    // be noticed below.
    text << "# " << form.unit << " S " << form.format << " R 75\n" << hz / form.scale;
    for (const std::complex<double>& value : s) {
      const std::string format = form.format;
      if (format == "RI") {
        text << ' ' << value.real() << ' ' << value.imag();
      } else if (format == "MA" || format == "ma") {
        // Angles are in degrees. S11 = 0.6 - 0.2j is written as magnitude 0.632 and angle -18.43;
        // in decibels the magnitude becomes -3.98.
        text << ' ' << std::abs(value) << ' ' << std::arg(value) * 180.0 / M_PI;
      } else {
        text << ' ' << 20.0 * std::log10(std::abs(value)) << ' ' << std::arg(value) * 180.0 / M_PI;
      }
    }
    text << '\n';
    TwoPortData data;
    korvane::TouchstoneHeader header;
    const korvane::ReadReport report = korvane::ParseTouchstoneText(text.str(), "n.s2p", data, &header);
    ASSERT_EQ(report.status, ReadStatus::kComplete) << report.message;
    ASSERT_EQ(data.points.size(), 1u);
    EXPECT_EQ(header.referenceOhms, 75.0);
    // The reference resistance also has to arrive as the wave impedance of the port at each point,
    // not just in the header.
    EXPECT_EQ(data.points[0].inputPort.waveImpedance.re, 75.0);
    // Dividing by the unit and multiplying again may round, so the frequency is compared to within
    // a millihertz.
    EXPECT_NEAR(data.points[0].frequency, hz, 1e-3);
    const std::complex<double> read[4] = {Std(data.points[0].s11), Std(data.points[0].s21), Std(data.points[0].s12),
                                          Std(data.points[0].s22)};
    for (int k = 0; k < 4; ++k) EXPECT_LT(std::abs(read[k] - s[k]), 1e-14) << k;
  }
}

TEST(TouchstoneReader, DefaultsContinuationLinesAndNoiseParameters) {
  // No option line: GHz, MA, 50 ohm. The second point is continued over two lines, and a noise block
  // (frequencies falling back, five values a line) follows.
  const std::string text =
      "! no options\n"
      "1.0 0.5 90 1 0 1 0 0.5 -90\n"
      "2.0 0.5 180\n"
      "  1 0   1 0 0.5 0 ! continued\n"
      "1.0 1.5 0.5 45 0.3\n"
      "2.0 1.6 0.5 50 0.3\n";
  TwoPortData data;
  // The header argument is left out here, so it has to be optional.
  const korvane::ReadReport report = korvane::ParseTouchstoneText(text, "amp.s2p", data);
  ASSERT_EQ(report.status, ReadStatus::kComplete) << report.message;
  // Just two points: the noise lines must neither be added as points nor reported as an error.
  ASSERT_EQ(data.points.size(), 2u);
  EXPECT_EQ(data.points[1].frequency, 2e9);
  EXPECT_LT(std::abs(Std(data.points[0].s11) - std::complex<double>(0.0, 0.5)), 1e-15);
  // A magnitude of 0.5 at 180 degrees is -0.5, but the sine of a rounded pi leaves a tiny
  // imaginary part, hence the tolerance. The angle of 0 below needs none.
  EXPECT_LT(std::abs(Std(data.points[1].s11) - std::complex<double>(-0.5, 0.0)), 1e-15);
  EXPECT_EQ(Std(data.points[1].s22), std::complex<double>(0.5, 0.0));
}

// The file name is part of each case, because the reader takes the number of ports from an
// extension such as .s1p before it looks at the data.
struct BadTouchstone {
  const char* what;
  const char* name;
  std::string text;
  ReadStatus status;
  std::size_t points;
  const char* message;  // after "NAME: "
};

TEST(TouchstoneReader, EveryBadFileSaysWhatAndWhere) {
  // A complete point of nine values: the frequency and four pairs. The cases below put it before a
  // fault to check that it is kept.
  const std::string point = "1.0 0.1 0.2 0.3 0.4 0.3 0.4 0.5 0.6\n";
  // The case "descending" repeats the same frequency, so equal frequencies are refused as well;
  // with nine values the line is no noise line either. In "four-port data" the 33 values are a
  // frequency and 16 pairs. In "huge decibels" 7000 dB is a magnitude of 10^350, beyond the
  // largest double of about 1.8 * 10^308, although the text itself is a finite number.
  const std::vector<BadTouchstone> cases = {
      {"one-port name", "a.s1p", "# GHz S RI\n1 0.1 0.2\n", ReadStatus::kFailed, 0,
       "a 1-port Touchstone file by its name; only 2-port files are read"},
      {"one-port data", "a.txt", "# GHz S RI\n1 0.1 0.2\n2 0.1 0.2\n", ReadStatus::kFailed, 0,
       "line 2: 3 values on the first data line: the data of a 1-port file"},
      {"four-port data", "a.txt",
       "# GHz S RI\n1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 "
       "27 28 29 30 31 32\n",
       ReadStatus::kFailed, 0, "line 2: 33 values on the first data line: the data of a file with more than 2 ports"},
      {"Z parameters", "a.s2p", "# MHz Z MA R 50\n" + point, ReadStatus::kFailed, 0,
       "line 1: the option line gives Z-parameters; only S-parameters are read"},
      {"unknown option", "a.s2p", "# GHz S XY R 50\n", ReadStatus::kFailed, 0,
       "line 1: unknown option 'XY' (expected Hz/kHz/MHz/GHz, S, RI/MA/DB, R ohms)"},
      {"no resistance", "a.s2p", "# GHz S RI R\n", ReadStatus::kFailed, 0,
       "line 1: the reference resistance after R is missing or not a positive number"},
      {"Touchstone 2", "a.ts", "[Version] 2.0\n# GHz S RI R 50\n", ReadStatus::kFailed, 0,
       "line 1: the keyword '[Version]' of Touchstone 2; only Touchstone 1 files are read"},
      {"not a number", "a.s2p", "# GHz S RI R 50\n" + point + "2.0 0.1 x 0.3 0.4 0.3 0.4 0.5 0.6\n",
       ReadStatus::kFailed, 1, "line 3: 'x' is not a finite number"},
      {"descending", "a.s2p", "# GHz S RI R 50\n" + point + point, ReadStatus::kFailed, 1,
       "line 3: the frequencies do not ascend here"},
      {"truncated", "a.s2p", "# GHz S RI R 50\n" + point + "2.0 0.1 0.2 0.3\n", ReadStatus::kTruncated, 1,
       "truncated: the point that begins on line 3 has 4 of the 9 values of a 2-port point"},
      {"no data", "a.s2p", "! only a comment\n# GHz S RI R 50\n", ReadStatus::kFailed, 0,
       "no data after the option line"},
      {"options after data", "a.s2p", point + "# GHz S RI R 50\n", ReadStatus::kFailed, 1,
       "line 2: the option line comes after data"},
      {"empty", "a.s2p", "", ReadStatus::kFailed, 0, "no Touchstone data"},
      {"huge decibels", "a.s2p", "# GHz S DB R 50\n1.0 -1 0 7000 0 -1 0 -1 0\n", ReadStatus::kFailed, 0,
       "line 2: a value too large to be an S-parameter"},
  };
  for (const BadTouchstone& bad : cases) {
    SCOPED_TRACE(bad.what);
    TwoPortData data;
    const korvane::ReadReport report = korvane::ParseTouchstoneText(bad.text, bad.name, data);
    EXPECT_EQ(report.status, bad.status);
    EXPECT_EQ(report.message, std::string(bad.name) + ": " + bad.message);
    // A point counts only when it is whole: the truncated case holds one complete point and four
    // values of the next, and gives one.
    EXPECT_EQ(data.points.size(), bad.points);
  }
}

// scikit-rf writes a random 2-port in each of its forms; the reader must find the values scikit-rf
// holds (printed by the same script at full precision).
TEST(TouchstoneReader, ReadsWhatScikitRfWrites) {
  // The test is skipped, not failed, where Python or the package is missing. The interpreter is
  // looked for first, so the import is tried only if it exists.
  if (!std::filesystem::exists("/usr/bin/python3") ||
      std::system("/usr/bin/python3 -c 'import skrf' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "scikit-rf (python3-scikit-rf) is not installed";
  }
  TemporaryFolder folder;
  const std::string script = folder.File("write.py");
  // The fixed seed makes the same network on each run. The script writes net_ri, net_ma and
  // net_db, and values.txt with one row per point: the frequency in Hz, then the parts of S11,
  // S21, S12 and S22. The index pairs (1, 0) before (0, 1) give that order, and repr prints enough
  // digits to read each double back exactly.
  WriteWholeFile(script,
                 "import sys, numpy as np, skrf\n"
                 "rng = np.random.default_rng(7)\n"
                 "f = skrf.Frequency(8.0, 12.0, 11, 'ghz')\n"
                 "s = rng.normal(size=(11, 2, 2)) * 0.4 + 1j * rng.normal(size=(11, 2, 2)) * 0.4\n"
                 "net = skrf.Network(frequency=f, s=s, z0=50)\n"
                 "for form in ('ri', 'ma', 'db'):\n"
                 "    net.write_touchstone(sys.argv[1] + '/net_' + form, form=form)\n"
                 "with open(sys.argv[1] + '/values.txt', 'w') as out:\n"
                 "    for k in range(11):\n"
                 "        row = [f.f[k]] + [v for (i, j) in ((0, 0), (1, 0), (0, 1), (1, 1))\n"
                 "                          for v in (s[k, i, j].real, s[k, i, j].imag)]\n"
                 "        out.write(' '.join(repr(float(v)) for v in row) + '\\n')\n");
  // The quotes keep each path a single argument for the shell, even if the temporary folder has a
  // space in its name.
  const std::string command = "/usr/bin/python3 '" + script + "' '" + folder.path().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream values(folder.File("values.txt"));
  std::vector<std::vector<double>> expected;
  for (std::string line; std::getline(values, line);) {
    std::istringstream fields(line);
    std::vector<double> row;
    for (double v; fields >> v;) row.push_back(v);
    expected.push_back(row);
  }
  // Checked before the comparison, so that an empty or short values file cannot make the loops
  // below pass without comparing anything.
  ASSERT_EQ(expected.size(), 11u);
  for (const char* form : {"ri", "ma", "db"}) {
    SCOPED_TRACE(form);
    TwoPortData data;
    const korvane::ReadReport report =
        korvane::ReadTouchstoneFile(folder.File(std::string("net_") + form + ".s2p"), data);
    ASSERT_EQ(report.status, ReadStatus::kComplete) << report.message;
    ASSERT_EQ(data.points.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const korvane::PointResult& p = data.points[k];
      EXPECT_NEAR(p.frequency, expected[k][0], 1e-3);
      const std::complex<double> read[4] = {Std(p.s11), Std(p.s21), Std(p.s12), Std(p.s22)};
      for (int n = 0; n < 4; ++n) {
        // Column 0 is the frequency, so parameter n is in columns 1 + 2n and 2 + 2n: S22, with n =
        // 3, is in columns 7 and 8.
        const std::complex<double> want(expected[k][1 + 2 * n], expected[k][2 + 2 * n]);
        // scikit-rf writes about 10 significant digits.
        EXPECT_LT(std::abs(read[n] - want), 1e-8 * (1.0 + std::abs(want))) << "point " << k << " S" << n;
      }
    }
  }
}

}  // namespace

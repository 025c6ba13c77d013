// scikit-rf (Debian's python3-scikit-rf) reads our Touchstone files back: the frequencies, the four
// complex S and, through Touchstone.get_gamma_z0(), the port impedances and propagation constants.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "formats/touchstone_writer.h"
#include "two_port_sweep.h"

using namespace korvane;

namespace {

using C = std::complex<double>;

// Writes a sweep as a Touchstone file, lets a Python script read it with scikit-rf and compares
// the numbers the script prints with the sweep. An independent reader catches mistakes that a
// writer and reader of one program could share.
TEST(ScikitRf, ReadsTheFullTwoPortOfALossyOffsetStructure) {
  testing_support::TemporaryFolder folder;
  const testing_support::TwoPortSweep sweep =
      testing_support::SweepTwoPort(testing_support::TestDataPath("formats/offset_lossy.iv"));
  ASSERT_EQ(sweep.points.size(), 21u);
  const std::string path = folder.File("offset_lossy.s2p");
  CollectingMessageSink sink;
  ASSERT_TRUE(WriteTouchstoneFile(path, sweep.Response(StructureFileOrigin(path)), sink));

  const testing_support::ProcessResult read = testing_support::RunProgram(
      "/usr/bin/python3", {std::string(KORVANE_SOURCE_DIR) + "/tests/formats/read_with_scikit_rf.py", path}, folder);
  // The error output of the script is shown on failure, for example when the Python package cannot
  // be imported.
  ASSERT_EQ(read.status, 0) << read.err;
  std::istringstream out(read.out);
  out.imbue(std::locale::classic());
  std::string word;
  std::size_t count = 0;
  // The script prints the word "points" and the count first, then 17 numbers for each point.
  out >> word >> count;
  ASSERT_EQ(word, "points");
  ASSERT_EQ(count, sweep.points.size());

  for (const PointResult& p : sweep.points) {
    double frequency = 0.0;
    // v[0] to v[7] are S11, S21, S12 and S22 as real and imaginary parts, v[8] to v[11] the two
    // port impedances and v[12] to v[15] the two propagation constants.
    double v[16];
    out >> frequency;
    for (double& x : v) out >> x;
    // One check after all 17 reads is enough, because a failed stream stays failed.
    ASSERT_TRUE(out) << read.out;
    EXPECT_NEAR(frequency, p.frequency, 1e-12 * p.frequency);
    const Complex expected[] = {p.s11, p.s21, p.s12, p.s22};
    for (int k = 0; k < 4; ++k) {
      EXPECT_LT(std::abs(C(v[2 * k], v[2 * k + 1]) - C(expected[k].re, expected[k].im)), 1e-12) << k;
    }
    const PortMode ports[] = {p.inputPort, p.outputPort};
    for (int k = 0; k < 2; ++k) {
      const C z(ports[k].waveImpedance.re, ports[k].waveImpedance.im);
      // The tolerance is relative to the impedance, unlike the absolute one used for the
      // S-parameters above.
      EXPECT_LT(std::abs(C(v[8 + 2 * k], v[9 + 2 * k]) - z), 1e-12 * std::abs(z)) << k;
      EXPECT_GT(z.imag(), 0.0);  // lossy walls
      // alpha + j beta: the tables' beta - j alpha times j.
      const C gamma = C(0.0, 1.0) * C(ports[k].gamma.re, ports[k].gamma.im);
      EXPECT_LT(std::abs(C(v[12 + 2 * k], v[13 + 2 * k]) - gamma), 1e-12 * std::abs(gamma)) << k;
    }
  }
}

}  // namespace

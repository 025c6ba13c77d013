// Zero-thickness irises through the command-line tool: the Touchstone file of `--extended` is passive
// and reciprocal, and the default path warns of them.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "analysis/two_port_response.h"
#include "formats/touchstone_reader.h"
#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;
using Cx = std::complex<double>;

Cx ToCx(korvane::Complex z) { return {z.re, z.im}; }

// text with its line `line` (1-based) replaced.
std::string WithLine(const std::string& text, int line, const std::string& replacement) {
  std::size_t begin = 0;
  for (int i = 1; i < line; ++i) begin = text.find('\n', begin) + 1;
  return text.substr(0, begin) + replacement + text.substr(text.find('\n', begin));
}

// The three-cavity example with its two inner irises (sections 3 and 5) of zero thickness and 83 %
// windows; off centre, the offset line gives every discontinuity its own offset with both irises
// 1 mm aside.
std::string ZeroThicknessExample(bool offCentre) {
  std::string text = ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter3.iv");
  text = WithLine(text, 23, "5        19.05      0");
  text = WithLine(text, 21, "3        19.05      0");
  if (offCentre) {
    text = WithLine(text, 28,
                    "0 1 0\n1 1 0\n2 2 2.905\n3 2 -2.905\n4 2 2.905\n5 2 -2.905\n6 1 0\n7 1 0");
  }
  return text;
}

class ZeroThicknessIrisFile : public testing::TestWithParam<bool> {};

TEST_P(ZeroThicknessIrisFile, ExtendedTouchstoneIsPassiveAndReciprocalAndTheDefaultPathWarns) {
  TemporaryFolder folder;
  const std::string input = folder.File("irises.iv");
  WriteWholeFile(input, ZeroThicknessExample(GetParam()));

  const testing_support::ProcessResult extended = RunKorvane(folder, {"--extended", "--touchstone", input});
  ASSERT_EQ(extended.status, 0) << extended.err;
  korvane::TwoPortResponse response;
  ASSERT_TRUE(korvane::ReadTouchstoneFile(folder.File("irises.s2p"), response).usable());
  ASSERT_EQ(response.points.size(), 201u);
  for (const korvane::PointResult& p : response.points) {
    const Cx s11 = ToCx(p.s11), s21 = ToCx(p.s21), s12 = ToCx(p.s12), s22 = ToCx(p.s22);
    EXPECT_NEAR(std::norm(s11) + std::norm(s21), 1.0, 1e-9) << p.frequency;
    EXPECT_NEAR(std::norm(s12) + std::norm(s22), 1.0, 1e-9) << p.frequency;
    EXPECT_LT(std::abs(s12 - s21), 1e-9) << p.frequency;
  }

  const testing_support::ProcessResult standard = RunKorvane(folder, {input});
  EXPECT_EQ(standard.status, 0) << standard.err;
  EXPECT_NE(standard.err.find("line 21: section 3 (19.05 mm wide) has length 0 between two discontinuities"),
            std::string::npos)
      << standard.err;
  EXPECT_NE(standard.err.find("line 23: section 5"), std::string::npos) << standard.err;
}

INSTANTIATE_TEST_SUITE_P(Windows, ZeroThicknessIrisFile, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "OffCentre" : "Centred"; });

}  // namespace

// The faces of a junction: a loss matrix that is symmetric, that of the wall a side keeps beside the
// aperture, nothing for a side that is wholly aperture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/constants.h"
#include "solver/face_loss.h"

using namespace korvane;

namespace {

constexpr int kModes = 5;

RealMatrix FaceLoss(double a0, double a1, double off, bool oddModes) {
  std::vector<int> modes;
  for (int k = 0; k < kModes; ++k) modes.push_back(oddModes ? 2 * k + 1 : k + 1);
  const double width[2] = {a0, a1};
  RealMatrix p(2 * kModes, 2 * kModes, -1.0);
  BuildFaceLossMatrix(kModes, width, &off, modes.data(), 0, p);
  return p;
}

// (2 / a) integral over [x1, x2] of sin(m pi x / a) sin(n pi x / a), by the midpoint rule.
double Overlap(int m, int n, double a, double x1, double x2) {
  const int steps = 20000;
  double sum = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double x = x1 + (x2 - x1) * (i + 0.5) / steps;
    sum += std::sin(m * kPi * x / a) * std::sin(n * kPi * x / a);
  }
  return 2.0 / a * sum * (x2 - x1) / steps;
}

// A centred window of width 8 in a guide of 22.86 seen from either port, and an off-centre one: the
// wide side's block is the overlap of its modes over the wall beside the window, the narrow side's
// block and the blocks between the sides are zero, and the matrix is exactly symmetric.
TEST(FaceLoss, WideSideKeepsTheWallBesideTheWindow) {
  struct Case {
    double a0, a1, off;
    bool odd;
    int wideSide;
    double wallFrom, windowFrom, windowTo;  // in the wide side's coordinate
  };
  for (const Case c : {Case{22.86, 8.0, 7.43, true, 0, 0.0, 7.43, 15.43}, Case{8.0, 22.86, -7.43, true, 1, 0.0, 7.43, 15.43},
                       Case{22.86, 6.0, 2.0, false, 0, 0.0, 2.0, 8.0}}) {
    const RealMatrix p = FaceLoss(c.a0, c.a1, c.off, c.odd);
    const double a = c.wideSide == 0 ? c.a0 : c.a1;
    for (int r = 0; r < 2 * kModes; ++r) {
      for (int s = 0; s < 2 * kModes; ++s) {
        EXPECT_EQ(p[r][s], p[s][r]);
        const bool wideBlock = r / kModes == c.wideSide && s / kModes == c.wideSide;
        if (!wideBlock) {
          EXPECT_EQ(p[r][s], 0.0) << r << " " << s;
          continue;
        }
        const int m = c.odd ? 2 * (r % kModes) + 1 : r % kModes + 1;
        const int n = c.odd ? 2 * (s % kModes) + 1 : s % kModes + 1;
        const double wall = Overlap(m, n, a, 0.0, c.windowFrom) + Overlap(m, n, a, c.windowTo, a);
        EXPECT_NEAR(p[r][s], wall, 1e-7) << r << " " << s;
      }
    }
  }
}

// A guide that meets a guide as wide leaves no face: no loss.
TEST(FaceLoss, EqualGuidesHaveNoFace) {
  const RealMatrix p = FaceLoss(22.86, 22.86, 0.0, false);
  for (int r = 0; r < 2 * kModes; ++r) {
    for (int s = 0; s < 2 * kModes; ++s) EXPECT_EQ(p[r][s], 0.0);
  }
}

}  // namespace

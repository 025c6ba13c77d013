#include "solver/face_loss.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "solver/constants.h"
#include "solver/junction_kernel.h"

namespace korvane {

namespace {

// One stretch [from, to] of a side's cross-section that is wall at the junction plane.
struct FaceStretch {
  double from;
  double to;
};

// Integral over the stretches of cos(n pi (x - origin) / width).
double CosineOverFace(int n, double origin, double width, const std::vector<FaceStretch>& face) {
  double sum = 0.0;
  for (const FaceStretch& stretch : face) {
    if (n == 0) {
      sum += stretch.to - stretch.from;
    } else {
      const double k = n * kPi / width;
      sum += (std::sin(k * (stretch.to - origin)) - std::sin(k * (stretch.from - origin))) / k;
    }
  }
  return sum;
}

}  // namespace

void BuildFaceLossMatrix(int modeCount, const double sectionWidth[], const double offset[], const int modeNumbers[],
                         int d, RealRows faceLoss) {
  const int w = modeCount;
  const double off = offset[d];
  const JunctionAperture aperture = ApertureOf(sectionWidth[d], sectionWidth[d + 1], off);
  const double lo = aperture.low;
  const double hi = aperture.low + aperture.width;
  const double origin[2] = {0.0, off};
  for (int r = 0; r < 2 * w; ++r) {
    for (int c = 0; c < 2 * w; ++c) faceLoss[r][c] = 0.0;
  }
  for (int g = 0; g < 2; ++g) {
    const double a = sectionWidth[d + g];
    const double o = origin[g];
    std::vector<FaceStretch> face;
    if (lo - o > kEqualityTolerance) face.push_back({o, lo});
    if (o + a - hi > kEqualityTolerance) face.push_back({hi, o + a});
    if (face.empty()) continue;
    // F[k][l] = (2 / a) integral of sin(m_k t) sin(m_l t), t = pi (x - o) / a,
    //         = (1 / a) (S(|m_k - m_l|) - S(m_k + m_l)) with S(n) the face integral of cos(n t).
    for (int k = 0; k < w; ++k) {
      for (int l = k; l < w; ++l) {
        const int mk = modeNumbers[k];
        const int ml = modeNumbers[l];
        const double value =
            (CosineOverFace(std::abs(mk - ml), o, a, face) - CosineOverFace(mk + ml, o, a, face)) / a;
        faceLoss[g * w + k][g * w + l] = value;
        faceLoss[g * w + l][g * w + k] = value;
      }
    }
  }
}

}  // namespace korvane

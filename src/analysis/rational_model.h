#pragma once

#include <complex>
#include <span>
#include <vector>

namespace korvane {

// Samples of a set of complex functions of one real variable, sample-major: the value of function j
// at x[i] is values[i * components + j]. The error of each value is measured in units of its scale
// (positive), so that one tolerance serves functions of very different sizes.
struct RationalSamples {
  int components = 0;
  std::vector<double> x;
  std::vector<std::complex<double>> values;
  std::vector<double> scales;
};

// A rational approximant of a set of functions in barycentric form with one support set and one set
// of weights shared by all of them:
//   r_j(x) = sum_k w_k f_kj / (x - z_k)  /  sum_k w_k / (x - z_k),
// exact at the support points z_k. The functions of a two-port share their poles (the structure's
// natural resonances), which is why they share the denominator.
//
// Fitted by AAA (adaptive Antoulas-Anderson: Nakatsukasa, Sete and Trefethen), in its set-valued form:
// support points are taken greedily where the scaled residual is largest, and the weights are the
// right singular vector of the smallest singular value of the stacked, scaled Loewner matrices. AAA
// needs no initial poles (unlike vector fitting), never forms a monomial basis (so it stays well
// conditioned at high degree), and the barycentric form interpolates the data it was built on.
class RationalModel {
 public:
  // Fits the samples until every scaled residual is at most tolerance, or maxSupport support points
  // are used (then the support count with the smallest residual is kept). Samples with fewer than
  // one point give the zero model.
  static RationalModel Fit(const RationalSamples& samples, double tolerance, int maxSupport);

  // The functions at x into out (components values). Exact at a support point.
  void Evaluate(double x, std::span<std::complex<double>> out) const;

  int Components() const { return components_; }
  int SupportCount() const { return static_cast<int>(support_.size()); }
  // The largest scaled residual over the samples it was fitted to.
  double FitError() const { return fitError_; }

 private:
  int components_ = 0;
  std::vector<double> support_;
  std::vector<std::complex<double>> weights_;
  std::vector<std::complex<double>> supportValues_;  // support-major, components per support point
  std::vector<std::complex<double>> constant_;       // the model while it has no support point
  double fitError_ = 0.0;
};

}  // namespace korvane

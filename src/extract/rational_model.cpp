#include "extract/rational_model.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane::extract {

namespace {

using Complex = std::complex<double>;
constexpr Complex kJ{0.0, 1.0};
constexpr int kReweightings = 3;
constexpr std::size_t kSearchPoints = 120;  // points the delay search fits on

// One response fitted as numerator / E: its samples and its numerator's degree.
struct FittedResponse {
  const std::vector<Complex>* values;
  int degree;
};

// The shared-denominator fit in x = s / scale: E monic of degree order, one numerator per response.
// Returns the polynomials in x and the rms error of numerator / E against the values.
double FitShared(const std::vector<Complex>& x, const std::vector<FittedResponse>& responses, int order,
                 int reweightings, Polynomial& e, std::vector<Polynomial>& numerators, double* linearResidual = nullptr) {
  const Eigen::Index points = static_cast<Eigen::Index>(x.size());
  Eigen::Index unknowns = order;
  for (const FittedResponse& r : responses) unknowns += r.degree + 1;
  const Eigen::Index rows = points * static_cast<Eigen::Index>(responses.size());
  std::vector<double> weight(x.size(), 1.0);
  Eigen::MatrixXcd system(rows, unknowns);
  Eigen::VectorXcd rhs(rows);
  e.assign(static_cast<std::size_t>(order) + 1, 0.0);
  e.back() = 1.0;
  for (int pass = 0; pass <= reweightings; ++pass) {
    if (pass > 0) {
      for (std::size_t i = 0; i < x.size(); ++i) weight[i] = 1.0 / std::max(std::abs(Evaluate(e, x[i])), 1e-300);
    }
    system.setZero();
    Eigen::Index column = order;
    for (std::size_t r = 0; r < responses.size(); ++r) {
      const std::vector<Complex>& values = *responses[r].values;
      for (Eigen::Index i = 0; i < points; ++i) {
        const Eigen::Index row = static_cast<Eigen::Index>(r) * points + i;
        const double w = weight[static_cast<std::size_t>(i)];
        const Complex xi = x[static_cast<std::size_t>(i)];
        const Complex value = values[static_cast<std::size_t>(i)];
        Complex power = 1.0;
        for (int k = 0; k <= std::max(order, responses[r].degree); ++k) {
          if (k < order) system(row, k) = -w * value * power;
          if (k == order) rhs(row) = w * value * power;
          if (k <= responses[r].degree) system(row, column + k) = w * power;
          power *= xi;
        }
      }
      column += responses[r].degree + 1;
    }
    const Eigen::VectorXcd solution = system.householderQr().solve(rhs);
    if (linearResidual) *linearResidual = (system * solution - rhs).norm();
    for (int k = 0; k < order; ++k) e[static_cast<std::size_t>(k)] = solution(k);
    numerators.assign(responses.size(), {});
    column = order;
    for (std::size_t r = 0; r < responses.size(); ++r) {
      numerators[r].assign(solution.data() + column, solution.data() + column + responses[r].degree + 1);
      column += responses[r].degree + 1;
    }
  }
  double sum = 0.0;
  for (std::size_t r = 0; r < responses.size(); ++r) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      sum += std::norm(Evaluate(numerators[r], x[i]) / Evaluate(e, x[i]) - (*responses[r].values)[i]);
    }
  }
  return std::sqrt(sum / static_cast<double>(x.size() * responses.size()));
}

// The unwrapped phase's slope against Omega over the points outside |Omega| <= 1.2 (all points when
// fewer than four lie there), by least squares on each run of points.
double OuterPhaseSlope(const std::vector<double>& omega, const std::vector<Complex>& values) {
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < omega.size(); ++i) {
    if (std::abs(omega[i]) > 1.2) chosen.push_back(i);
  }
  if (chosen.size() < 4) {
    chosen.resize(omega.size());
    for (std::size_t i = 0; i < omega.size(); ++i) chosen[i] = i;
  }
  // Regress each side separately (the phase is unwrapped within a side only), slopes weighted by count.
  double slopeSum = 0.0, weightSum = 0.0;
  for (int side = 0; side < 2; ++side) {
    std::vector<double> xs, ys;
    double previous = 0.0, unwrapped = 0.0;
    for (std::size_t i : chosen) {
      if ((omega[i] >= 0.0) != (side == 1)) continue;
      const double phase = std::arg(values[i]);
      if (xs.empty()) {
        unwrapped = phase;
      } else {
        double step = phase - previous;
        step -= 2.0 * std::numbers::pi * std::round(step / (2.0 * std::numbers::pi));
        unwrapped += step;
      }
      previous = phase;
      xs.push_back(omega[i]);
      ys.push_back(unwrapped);
    }
    if (xs.size() < 2) continue;
    const double n = static_cast<double>(xs.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) mx += xs[i] / n, my += ys[i] / n;
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) sxx += (xs[i] - mx) * (xs[i] - mx), sxy += (xs[i] - mx) * (ys[i] - my);
    if (sxx <= 0.0) continue;
    slopeSum += n * sxy / sxx;
    weightSum += n;
  }
  return weightSum > 0.0 ? slopeSum / weightSum : 0.0;
}

// The delay of one port: the delay whose removal lets a rational function of the order fit the
// reflection best, searched on a grid around the outer phase slope's estimate, then by golden sections.
double SearchDelay(const std::vector<double>& omega, const std::vector<double>& offset, const std::vector<Complex>& x,
                   const std::vector<Complex>& reflection, int order) {
  const std::size_t stride = std::max<std::size_t>(1, omega.size() / kSearchPoints);
  std::vector<double> subOmega, subOffset;
  std::vector<Complex> subX, subValues;
  for (std::size_t i = 0; i < omega.size(); i += stride) {
    subOmega.push_back(omega[i]);
    subOffset.push_back(offset[i]);
    subX.push_back(x[i]);
    subValues.push_back(reflection[i]);
  }
  std::vector<Complex> shifted(subValues.size());
  const auto cost = [&](double delay) {
    for (std::size_t i = 0; i < subValues.size(); ++i) shifted[i] = subValues[i] * std::exp(2.0 * kJ * delay * subOffset[i]);
    Polynomial e;
    std::vector<Polynomial> numerators;
    double residual = 0.0;
    FitShared(subX, {{&shifted, order}}, order, 0, e, numerators, &residual);
    return residual;
  };
  const double estimate = -OuterPhaseSlope(subOffset, subValues) / 2.0;
  // The filter's own phase adds to the slope far less than this range; the residual's minimum at the
  // delay is narrow (local minima beside it), so a grid finer than its width, then a finer one.
  constexpr double kRange = 4.0, kCoarse = 0.015, kFine = 0.003;
  double best = estimate, bestCost = cost(estimate);
  for (int k = -static_cast<int>(kRange / kCoarse); k <= static_cast<int>(kRange / kCoarse); ++k) {
    const double c = cost(estimate + k * kCoarse);
    if (c < bestCost) bestCost = c, best = estimate + k * kCoarse;
  }
  const double centre = best;
  for (int k = -5; k <= 5; ++k) {
    const double c = cost(centre + k * kFine);
    if (c < bestCost) bestCost = c, best = centre + k * kFine;
  }
  double low = best - kFine, high = best + kFine;
  const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
  double a = high - ratio * (high - low), b = low + ratio * (high - low);
  double ca = cost(a), cb = cost(b);
  for (int i = 0; i < 30; ++i) {
    if (ca < cb) {
      high = b, b = a, cb = ca;
      a = high - ratio * (high - low), ca = cost(a);
    } else {
      low = a, a = b, ca = cb;
      b = low + ratio * (high - low), cb = cost(b);
    }
  }
  return (low + high) / 2.0;
}

}  // namespace

NormalisedSamples Deembedded(const NormalisedSamples& samples, const PortLoading& loading) {
  NormalisedSamples result = samples;
  for (std::size_t i = 0; i < samples.omega.size(); ++i) {
    const double t = samples.offset[i];
    const Complex port1 = std::exp(kJ * loading.port1.At(t));
    const Complex port2 = std::exp(kJ * loading.port2.At(t));
    result.values[i].s11 *= port1 * port1;
    result.values[i].s22 *= port2 * port2;
    result.values[i].s21 *= port1 * port2;
  }
  return result;
}

RationalModel FitRationalModel(const NormalisedSamples& samples, int order, int zeroCount) {
  RationalModel model;
  double scale = 0.0;
  for (double w : samples.omega) scale = std::max(scale, std::abs(w));
  std::vector<Complex> x(samples.omega.size());
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = kJ * samples.omega[i] / scale;

  std::vector<Complex> s11(x.size()), s22(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) s11[i] = samples.values[i].s11, s22[i] = samples.values[i].s22;
  model.loading.port1.delay = SearchDelay(samples.omega, samples.offset, x, s11, order);
  model.loading.port2.delay = SearchDelay(samples.omega, samples.offset, x, s22, order);

  const NormalisedSamples delayed = Deembedded(samples, model.loading);
  std::vector<Complex> d11(x.size()), d21(x.size()), d22(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    d11[i] = delayed.values[i].s11, d21[i] = delayed.values[i].s21, d22[i] = delayed.values[i].s22;
  }
  Polynomial e;
  std::vector<Polynomial> numerators;
  model.rmsError = FitShared(x, {{&d11, order}, {&d21, zeroCount}, {&d22, order}}, order, kReweightings, e, numerators);

  // Back to s = scale x, E monic: every coefficient of power k times scale^(order - k).
  const auto toS = [&](const Polynomial& p) { return Scaled(Rescaled(p, 1.0 / scale), std::pow(scale, order)); };
  model.e = toS(e);
  model.f11 = toS(numerators[0]);
  model.p = toS(numerators[1]);
  model.f22 = toS(numerators[2]);

  // A lossless filter's reflection tends to -1 far from its band: the leading coefficients give the phases.
  model.loading.port1.phase = std::arg(-model.f11.back()) / -2.0;
  model.loading.port2.phase = std::arg(-model.f22.back()) / -2.0;
  const Complex port1 = std::exp(kJ * model.loading.port1.phase), port2 = std::exp(kJ * model.loading.port2.phase);
  model.f11 = Scaled(model.f11, port1 * port1);
  model.f22 = Scaled(model.f22, port2 * port2);
  model.p = Scaled(model.p, port1 * port2);

  // Uniform dissipation moves every reflection zero off the imaginary axis by the same distance.
  double sum = 0.0;
  int count = 0;
  for (const Polynomial* f : {&model.f11, &model.f22}) {
    for (const Complex z : Roots(*f)) sum -= z.real(), ++count;
  }
  model.dissipation = count > 0 ? sum / count : 0.0;
  for (Polynomial* p : {&model.e, &model.f11, &model.f22, &model.p}) *p = Shifted(*p, -model.dissipation);
  return model;
}

}  // namespace korvane::extract

#include "design/chebyshev_prototype.h"

#include <cmath>

#include "solver/constants.h"

namespace korvane::design {

double RippleFromReturnLoss(double returnLossDb) {
  // |S21|^2 = 1 - |S11|^2 at the ripple maxima, the insertion loss there is the ripple.
  return -10.0 * std::log10(1.0 - std::pow(10.0, -returnLossDb / 10.0));
}

std::vector<double> ChebyshevPrototype(int order, double rippleDb) {
  // Closed-form element values: G. L. Matthaei, L. Young and E. M. T. Jones, "Microwave Filters,
  // Impedance-Matching Networks, and Coupling Structures", McGraw-Hill 1964, Sec. 4.05, eq. (4.05-2):
  //   beta = ln coth(L_Ar / 17.37), gamma = sinh(beta / 2n),
  //   a_k = sin((2k - 1) pi / 2n), b_k = gamma^2 + sin^2(k pi / n),
  //   g1 = 2 a_1 / gamma, g_k = 4 a_(k-1) a_k / (b_(k-1) g_(k-1)),
  //   g_(n+1) = 1 for n odd, coth^2(beta / 4) for n even.
  // 17.37 is 40 / ln 10, written exactly here.
  const int n = order;
  const double beta = std::log(1.0 / std::tanh(rippleDb * std::log(10.0) / 40.0));
  const double gamma = std::sinh(beta / (2.0 * n));
  auto a = [n](int k) { return std::sin((2.0 * k - 1.0) * kPi / (2.0 * n)); };
  auto b = [n, gamma](int k) {
    const double s = std::sin(k * kPi / n);
    return gamma * gamma + s * s;
  };

  std::vector<double> g(n + 2);
  g[0] = 1.0;
  g[1] = 2.0 * a(1) / gamma;
  for (int k = 2; k <= n; ++k) g[k] = 4.0 * a(k - 1) * a(k) / (b(k - 1) * g[k - 1]);
  if (n % 2 == 1) {
    g[n + 1] = 1.0;
  } else {
    const double coth = 1.0 / std::tanh(beta / 4.0);
    g[n + 1] = coth * coth;
  }
  return g;
}

std::vector<double> MainLineCouplings(const std::vector<double>& prototype) {
  std::vector<double> couplings;
  for (std::size_t k = 0; k + 1 < prototype.size(); ++k) {
    couplings.push_back(1.0 / std::sqrt(prototype[k] * prototype[k + 1]));
  }
  return couplings;
}

}  // namespace korvane::design

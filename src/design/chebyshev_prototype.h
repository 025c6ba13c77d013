#pragma once

#include <vector>

namespace korvane::design {

// Pass-band ripple (dB) of a Chebyshev response whose reflection reaches -returnLossDb at its
// ripple maxima: L_Ar = -10 log10(1 - 10^(-RL/10)) (20 dB return loss gives 0.0436 dB).
double RippleFromReturnLoss(double returnLossDb);

// The element values g0, g1, ..., g(n+1) of the Chebyshev low-pass prototype of order n
// (1 <= n) with the pass-band ripple rippleDb, normalised to g0 = 1 and cut-off 1 rad/s.
std::vector<double> ChebyshevPrototype(int order, double rippleDb);

// The couplings of the main line of the normalised in-line coupling matrix of a prototype g0 .. g(n+1):
// M(k, k + 1) = 1 / sqrt(g_k g_(k+1)) for k = 0 (source) .. n (the last resonator to the load).
std::vector<double> MainLineCouplings(const std::vector<double>& prototype);

}  // namespace korvane::design

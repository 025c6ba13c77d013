#pragma once

#include <vector>

namespace korvane::design {

// Pass-band ripple (dB) of a Chebyshev response whose reflection reaches -returnLossDb at its
// ripple maxima: L_Ar = -10 log10(1 - 10^(-RL/10)) (20 dB return loss gives 0.0436 dB).
double RippleFromReturnLoss(double returnLossDb);

// The element values g0, g1, ..., g(n+1) of the Chebyshev low-pass prototype of order n
// (1 <= n) with the pass-band ripple rippleDb, normalised to g0 = 1 and cut-off 1 rad/s.
std::vector<double> ChebyshevPrototype(int order, double rippleDb);

}  // namespace korvane::design

#pragma once

namespace korvane::cli {

// `korvane design`: a direct-coupled cavity Chebyshev band-pass filter from its requirements,
// synthesised and optimised on KORVANE's own analysis, written as a structure file. Returns the
// exit status (0 written, 1 the design failed, 2 usage error, 130 / 143 interrupted, the best
// dimensions so far written).
int RunDesignCommand(int argc, char** argv);

}  // namespace korvane::cli

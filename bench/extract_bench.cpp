// The extraction of a 7-pole coupling matrix from a 2001-point file, against a baseline in the same
// run: computing that file's response from its matrix (one network solve per point).

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "extract/extraction.h"

namespace {

using namespace korvane::extract;

// Samples the matrix's response at 2001 points from 9 to 11 GHz, then adds port phases and noise.
// The fixed seed makes every call with the same arguments return the same data, so the timed
// baseline repeats exactly the work that made the extraction's input.
korvane::TwoPortResponse SevenPoleFile(const NormalisedBand& band, const Eigen::MatrixXd& matrix) {
  std::mt19937_64 random(7);
  // Real and imaginary parts each get this deviation, so the complex noise has an rms magnitude of
  // 1e-3.
  std::normal_distribution<double> noise(0.0, 1e-3 / std::sqrt(2.0));
  korvane::TwoPortResponse data;
  for (int i = 0; i < 2001; ++i) {
    const double f = 9.0e9 + 2.0e9 * i / 2000.0;
    const double t = 2.0 * (f - band.centreHz) / band.bandwidthHz;
    const TwoPortValue s = CouplingResponse(matrix, 0.005, band.OmegaAt(f));
    // Phases linear in frequency, one per port: a reflection takes its port's factor twice, a
    // transmission takes both once.
    const std::complex<double> p1 = std::polar(1.0, -(0.4 + 1.5 * t)), p2 = std::polar(1.0, -(1.1 + 2.5 * t));
    const std::complex<double> n(noise(random), noise(random));
    // One noise draw serves all four values; its opposite signs make the two transmissions differ
    // by 2n while their mean stays noise-free.
    data.points.push_back(
        korvane::MeasuredPoint(f, s.s11 * p1 * p1 + n, s.s21 * p1 * p2 + n, s.s21 * p1 * p2 - n, s.s22 * p2 * p2 - n));
  }
  return data;
}

void ExtractSevenPoles(benchmark::State& state) {
  const NormalisedBand band = NormalisedBand::FromEdges(9.75e9, 10.25e9);
  const Eigen::MatrixXd matrix = ChebyshevMatrix(7, 20.0);
  const korvane::TwoPortResponse data = SevenPoleFile(band, matrix);
  double baseline = 0.0, full = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SevenPoleFile(band, matrix));
    const auto middle = std::chrono::steady_clock::now();
    Extraction result;
    std::string error;
    benchmark::DoNotOptimize(ExtractCouplingMatrix(data, {7, 9.75e9, 10.25e9, {}, {}}, result, error));
    const auto end = std::chrono::steady_clock::now();
    // The benchmark's own time covers both halves of an iteration, so these sums keep them apart.
    baseline += std::chrono::duration<double>(middle - start).count();
    full += std::chrono::duration<double>(end - middle).count();
  }
  if (state.iterations() > 0 && baseline > 0.0) {
    state.counters["extract_ms"] = 1e3 * full / static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = 1e3 * baseline / static_cast<double>(state.iterations());
    state.counters["ratio"] = full / baseline;
  }
}

}  // namespace

BENCHMARK(ExtractSevenPoles)->Unit(benchmark::kMillisecond);

#include <benchmark/benchmark.h>

#include "solver/complex_number.h"

namespace {

// The polar quotient, the one operation every routine of the analysis leans on.
void BM_PolarQuotient(benchmark::State& state) {
  Complex u{1.25, -0.5};
  const Complex v{-0.75, 2.0};
  for (auto _ : state) {
    u = Divide(u, v) + Complex{1.0, 0.0};
    benchmark::DoNotOptimize(u);
  }
}
BENCHMARK(BM_PolarQuotient);

}  // namespace

BENCHMARK_MAIN();

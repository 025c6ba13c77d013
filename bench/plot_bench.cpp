// Benchmarks of the response page: a page of a 5001-point sweep drawn offscreen into each format, and a
// page of the 201 points of a usual sweep in the same run as the baseline of the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "plot/page_data.h"
#include "plot/page_file.h"
#include "plot/plot_application.h"

namespace {

// A three-cavity band-pass response of points points from 9 to 11 GHz (a Chebyshev shape with its phase
// and group delay), the structure of the bundled example, and the group delay as a file would give it.
korvane::PageSources MadeUpSources(int points) {
  korvane::PageSources sources;
  sources.resultsPath = "made-up.spv";
  sources.results.intervalCount = points - 1;
  korvane::GroupDelayTable delay;
  delay.intervalCount = points - 1;
  for (int k = 0; k < points; ++k) {
    const double f = 9.0 + 2.0 * k / (points - 1);
    const double x = (f - 10.0) / 0.45;
    const double chebyshev =
        std::abs(x) <= 1.0 ? std::cos(3.0 * std::acos(x)) : std::cosh(3.0 * std::acosh(std::abs(x)));
    const double power = 1.0 / (1.0 + 0.01 * chebyshev * chebyshev);
    const double phase = std::remainder(-3.0 * std::atan(x) - 12.0 * f, 2.0 * std::numbers::pi);
    sources.results.points.push_back(
        {f, 10.0 * std::log10(std::max(1.0 - power, 1e-9)), 10.0 * std::log10(power), phase});
    if (k > 0) delay.points.push_back({f, 0.3 + 1.0 / (1.0 + x * x)});
  }
  sources.groupDelay = delay;
  korvane::StructurePicture picture;
  std::string problem;
  if (korvane::LoadStructurePicture(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", picture, problem)) {
    sources.structure = picture;
  }
  return sources;
}

// Draws the page of a sweep of state.range(0) points into the format, from the page data on.
void RenderPage(benchmark::State& state, korvane::PageFormat format) {
  korvane::EnsurePlotApplication();
  const korvane::PageSources sources = MadeUpSources(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const korvane::PageData page = korvane::BuildPageData(sources);
    const QByteArray bytes = korvane::RenderPage(page, format, korvane::PageSize{});
    benchmark::DoNotOptimize(bytes.size());
  }
}

void BM_PlotPage_Png(benchmark::State& state) { RenderPage(state, korvane::PageFormat::kPng); }
void BM_PlotPage_Svg(benchmark::State& state) { RenderPage(state, korvane::PageFormat::kSvg); }
void BM_PlotPage_Pdf(benchmark::State& state) { RenderPage(state, korvane::PageFormat::kPdf); }
BENCHMARK(BM_PlotPage_Png)->Arg(201)->Arg(5001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPage_Svg)->Arg(201)->Arg(5001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPage_Pdf)->Arg(201)->Arg(5001)->Unit(benchmark::kMillisecond);

}  // namespace

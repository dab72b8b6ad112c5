// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <cmath>

#include "figure/figure_analysis.h"
#include "figure/figure_report.h"

// The figure analysis as the figure window runs it on every move of the polish-amount bar:
// one surface, and the whole report of before, after and target; the goal is well under 1 ms.
namespace polishsim {
namespace {

// A half-corrected f/5 conic less a removal with zones in it.
FigureHeights polishedSurface() {
  FigureHeights h = conicHeights(0.5, 5);
  for (std::size_t n = 0; n < h.size(); ++n) {
    const double r = static_cast<double>(n);
    h[n] -= 2e-4 * std::exp(-r * r / 3000) + 5e-6 * std::cos(r / 6);
  }
  return h;
}

void BM_AnalyseOneSurface(benchmark::State &state) {
  const FigureHeights h = polishedSurface();
  FigureInputs in;
  in.zoneEdges = {0, 20, 35, 50, 62, 72, 81, 89, 95, 100};
  for (auto _ : state) {
    SurfaceFigure f = analyseFigure(h, in);
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(BM_AnalyseOneSurface)->Unit(benchmark::kMicrosecond);

void BM_WholeReport(benchmark::State &state) {
  const FigureHeights before = conicHeights(0.5, 5);
  const FigureHeights after = polishedSurface();
  FigureInputsResult inputs;
  for (auto _ : state) {
    FigureReport r = figureReport(inputs, before, after);
    std::string json = figureReportJson(r);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_WholeReport)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace polishsim

BENCHMARK_MAIN();

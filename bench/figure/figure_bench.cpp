// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <cmath>

#include "figure/figure_analysis.h"
#include "figure/figure_report.h"
#include "figure/tester_images.h"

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

// For a mirror measured by readings the figure window also analyses the 200 surfaces its reading
// error draws, on every move of the bar: the spread of the figure before polishing.
void BM_SpreadOfTwoHundredDraws(benchmark::State &state) {
  std::vector<std::array<double, 101>> draws;
  for (int d = 0; d < 200; ++d) {
    FigureHeights h = polishedSurface();
    for (std::size_t n = 0; n < h.size(); ++n) {
      h[n] += 1e-6 * std::sin(0.1 * static_cast<double>(n) + d);
    }
    draws.push_back(h);
  }
  FigureInputs in;
  for (auto _ : state) {
    auto u = figureSpread(draws, in);
    benchmark::DoNotOptimize(u);
  }
}
BENCHMARK(BM_SpreadOfTwoHundredDraws)->Unit(benchmark::kMicrosecond);

// The tester panel redraws its pictures on every edit of its boxes (six discs of 160 pixels)
// and the batch writes discs of 401 pixels: one disc of each view, and the band edges.
void BM_TesterDisc(benchmark::State &state) {
  const FigureHeights h = polishedSurface();
  TesterSetup setup;
  setup.offset = -5;
  const int size = static_cast<int>(state.range(0));
  const TesterView view = state.range(1) == 0 ? TesterView::Ronchigram : TesterView::Shadowgram;
  RasterCanvas canvas(size, size, kTesterBackground);
  for (auto _ : state) {
    drawTesterView(canvas, 0, 0, size, view, h, setup);
    benchmark::DoNotOptimize(canvas.data());
  }
}
BENCHMARK(BM_TesterDisc)
    ->Args({160, 0})
    ->Args({160, 1})
    ->Args({401, 0})
    ->Unit(benchmark::kMillisecond);

void BM_RonchiBandEdges(benchmark::State &state) {
  const FigureHeights h = polishedSurface();
  TesterSetup setup;
  setup.offset = -5;
  for (auto _ : state) {
    RonchiBandEdges e = ronchiBandEdges(h, setup);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_RonchiBandEdges)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace polishsim

BENCHMARK_MAIN();

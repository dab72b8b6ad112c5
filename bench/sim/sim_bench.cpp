// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>

#include <tbb/task_arena.h>

#include "app/commands.h"
#include "app/session.h"
#include "common/constants.h"
#include "common/main_controls.h"
#include "common/stroke_controls.h"
#include "pressure/pressure_calc.h"
#include "pressure/pressure_lookup.h"
#include "pressure/pressure_map.h"
#include "sim/fast_average.h"
#include "sim/fast_pass.h"
#include "sim/full_circle_average.h"
#include "sim/polishing_pass.h"
#include "sim/result_views.h"
#include "surface/curvature.h"
#include "tests/sim/reference_sweep.h"

// Each fast operation is timed by the benchmark loop; the plain sweep it replaces is timed once
// in the same run, and the counters show both in milliseconds and their ratio (speedup = plain /
// fast). Run on a 2-core machine, or restricted to two cores (taskset -c 0,1), for the figures
// the goals speak of.

// Every allocation through operator new is counted, so the benchmarks can show that a fast pass
// or average allocates nothing per step or per grid point.
namespace {
std::atomic<long> g_allocations{0};
}

// The replacements pair malloc with free; the compiler cannot see that through the
// replacement itself.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void *operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace polishsim {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool plainKernel(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
                 std::int16_t &outOfRange) {
  return reference::plainSweepStep(removal, setup, X, Y, d, outOfRange);
}

// A session in an empty folder: every box, check box and option at its settings default
// (pressure on, MOT, tool 0.50, steps 36).
struct Bench {
  Bench() {
    std::string templ = (fs::temp_directory_path() / "polishsim-simbench-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) {
      dir = templ;
    }
    session = std::make_unique<Session>(ui, dir);
    session->onWindowLoad();
    ui.messages.clear();
  }
  ~Bench() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  Workspace &ws() { return session->ws(); }

  fs::path dir;
  RecordingUi ui;
  std::unique_ptr<Session> session;
};

// The plain figure of a case and the grid it left, measured once per run (the benchmark library
// calls a benchmark function more than once).
struct PlainRun {
  double ms = 0.0;
  GridArray result;
};

const PlainRun &plainRun(const std::string &key, const std::function<const GridArray &()> &run) {
  static std::map<std::string, PlainRun> cache;
  if (auto it = cache.find(key); it != cache.end()) {
    return it->second;
  }
  const auto start = Clock::now();
  const GridArray &result = run();
  PlainRun &entry = cache[key];
  entry.ms = msSince(start);
  entry.result = result;
  return entry;
}

// Largest relative difference between two grids (0 when identical).
double largestRelativeDifference(const GridArray &a, const GridArray &b) {
  double worst = 0.0;
  for (std::size_t k = 0; k < kGridPoints; ++k) {
    const double p = a.values[k];
    const double f = b.values[k];
    const double scale = std::max(std::abs(p), std::abs(f));
    worst = std::max(worst, scale == 0.0 ? (p == f ? 0.0 : 1.0) : std::abs(p - f) / scale);
  }
  return worst;
}

void report(benchmark::State &state, double fastTotalMs, double plain) {
  const double fast = fastTotalMs / static_cast<double>(state.iterations());
  state.counters["fast_ms"] = fast;
  state.counters["plain_ms"] = plain;
  state.counters["speedup"] = plain / fast;
  state.counters["threads"] = tbb::this_task_arena::max_concurrency();
}

// Times runPolishing with the fast kernel against the plain sweep, from the settings set up by
// `configure`.
void timePass(benchmark::State &state, const std::string &key,
              const std::function<void(Workspace &)> &configure) {
  Bench b;
  configure(b.ws());
  b.ui.messages.clear();
  const PlainRun &plain = plainRun(key, [&]() -> const GridArray & {
    runPolishing(b.ws(), plainKernel);
    return b.ws().grid.removal;
  });
  double total = 0.0;
  const long allocationsBefore = g_allocations.load();
  for (auto _ : state) {
    const auto start = Clock::now();
    runPolishing(b.ws());
    total += msSince(start);
  }
  state.counters["allocs_per_pass"] =
      static_cast<double>(g_allocations.load() - allocationsBefore) /
      static_cast<double>(state.iterations());
  if (!b.ui.messages.empty()) {
    state.SkipWithError(b.ui.messages.front().c_str());
  }
  state.counters["max_rel_diff"] = largestRelativeDifference(plain.result, b.ws().grid.removal);
  report(state, total, plain.ms);
}

void harmonicE1(benchmark::State &state, bool mot, const char *toolr) {
  timePass(state, std::string("E1") + (mot ? "MOT" : "TOT") + toolr, [=](Workspace &ws) {
    ws.main.setText(Main::Text9, "1");
    ws.main.setText(Main::Text17, toolr);
    ws.main.setChecked(Main::Check1, true);
    ws.main.setChecked(mot ? Main::Option1 : Main::Option2, true);
  });
}

void BM_PassE1_MOT_050(benchmark::State &s) { harmonicE1(s, true, "0.50"); }
void BM_PassE1_TOT_050(benchmark::State &s) { harmonicE1(s, false, "0.50"); }
void BM_PassE1_MOT_035(benchmark::State &s) { harmonicE1(s, true, "0.35"); }
void BM_PassE1_TOT_035(benchmark::State &s) { harmonicE1(s, false, "0.35"); }

void BM_PassE36_Defaults(benchmark::State &state) {
  timePass(state, "E36", [](Workspace &) {});
}

// The parts of the E = 36 pass, each alone: the stroke track (drawn before and after the
// sweep), the sweep with the removal picture, the picture alone, and the whole pass on one core.
void BM_PassE36_StrokeTrack(benchmark::State &state) {
  Bench b;
  for (auto _ : state) {
    drawStrokeTrack(b.ws());
  }
}

void BM_PassE36_SweepAndPicture(benchmark::State &state) {
  Bench b;
  runPolishing(b.ws());
  const PassSettings settings = readPassSettings(b.ws());
  for (auto _ : state) {
    polishingPass(b.ws(), settings);
  }
  state.counters["threads"] = tbb::this_task_arena::max_concurrency();
}

void BM_PassE36_RemovalPicture(benchmark::State &state) {
  Bench b;
  runPolishing(b.ws());
  for (auto _ : state) {
    paintRemovalPicture(b.ws());
  }
}

// The whole pass in an arena of state.range(0) threads.
void BM_PassE36_Threads(benchmark::State &state) {
  Bench b;
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    arena.execute([&] { runPolishing(b.ws()); });
  }
}

// The pass on one core with the sweep's vectors at most state.range(0) bits wide.
void BM_PassE36_OneCoreVectors(benchmark::State &state) {
  Bench b;
  tbb::task_arena one(1);
  limitFastPassVectors(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    one.execute([&] { runPolishing(b.ws()); });
  }
  limitFastPassVectors(256);
}

// A stroke drawn as 50 segments around the default harmonic track, movement step 1 (0.005).
void BM_PassDrawn50_Step1(benchmark::State &state) {
  timePass(state, "Drawn50", [](Workspace &ws) {
    StrokePath &p = ws.strokePath;
    p.BL_END = 50;
    for (int k = 0; k <= 50; ++k) {
      const double t = k * 7.2 / kDegreesPerRadian;
      const auto u = static_cast<std::size_t>(k);
      p.STX[u] = 0.05 * std::cos(t) + 0.01 * std::sin(3 * t);
      p.STY[u] = 0.30 * std::sin(t);
      p.SPX[u] = p.STX[u] / kStrokePixel;
      p.SPY[u] = -p.STY[u] / kStrokePixel;
    }
    ws.stroke.setText(StrokeCtl::Text1, "1");
    ws.main.setChecked(Main::Check2, true);
  });
}

// The turned copies of a pass result, batched as the average takes them, against the
// point-by-point sampling with its own cosine and sine.
void averageKernel(benchmark::State &state, int step) {
  Bench b;
  runPolishing(b.ws());
  const GridArray removal = b.ws().grid.removal;
  GridArray plainSum;
  const PlainRun &plain = plainRun("Average" + std::to_string(step), [&]() -> const GridArray & {
    reference::plainAverage(removal, step, plainSum);
    return plainSum;
  });
  GridArray sum;
  double total = 0.0;
  const long allocationsBefore = g_allocations.load();
  for (auto _ : state) {
    const auto start = Clock::now();
    sum.fill(0.0);
    TurnedCopies copies(removal, sum);
    for (int angle = 0; angle <= 359; angle += step) {
      const double phi = angle / kDegreesPerRadian;
      copies.add(std::cos(phi), std::sin(phi));
    }
    copies.finish();
    total += msSince(start);
  }
  state.counters["allocs_per_average"] =
      static_cast<double>(g_allocations.load() - allocationsBefore) /
      static_cast<double>(state.iterations());
  if (!(sum.values == plain.result.values)) {
    state.SkipWithError("the fast average differs from the plain one");
  }
  report(state, total, plain.ms);
}

void BM_AverageKernel_A1(benchmark::State &s) { averageKernel(s, 1); }
void BM_AverageKernel_A36(benchmark::State &s) { averageKernel(s, 36); }

// The whole "全周平均" operation as the button runs it (sums, profile, pictures).
void averageOperation(benchmark::State &state, const char *step) {
  Bench b;
  runPolishing(b.ws());
  b.ws().main.setText(Main::Text10, step);
  for (auto _ : state) {
    averageFullCircle(b.ws());
  }
}

void BM_AverageOperation_A1(benchmark::State &s) { averageOperation(s, "1"); }
void BM_AverageOperation_A36(benchmark::State &s) { averageOperation(s, "36"); }

// "一度に" with every setting at its default: pass, average and curvature change, without the
// screen update.
void BM_AllAtOnce_Defaults(benchmark::State &state) {
  Bench b;
  for (auto _ : state) {
    runAllAtOnce(b.ws(), b.session->surfaceState());
  }
  if (!b.ui.messages.empty()) {
    state.SkipWithError(b.ui.messages.front().c_str());
  }
  state.counters["threads"] = tbb::this_task_arena::max_concurrency();
}

// The pressure map for a click off centre, tool 0.50 under MOT and 0.35 under TOT.
void pressureMap(benchmark::State &state, bool mot, const char *toolr) {
  Bench b;
  b.ws().main.setText(Main::Text17, toolr);
  b.ws().main.setChecked(mot ? Main::Option1 : Main::Option2, true);
  for (auto _ : state) {
    showPressureMap(b.ws(), 0.1, 0.05);
  }
  if (!b.ui.messages.empty()) {
    state.SkipWithError(b.ui.messages.front().c_str());
  }
}

void BM_PressureMap_MOT_050(benchmark::State &s) { pressureMap(s, true, "0.50"); }
void BM_PressureMap_TOT_035(benchmark::State &s) { pressureMap(s, false, "0.35"); }

class AlwaysGoOn final : public CoefficientObserver {
public:
  bool askContinue() override { return true; }
};

// One row of the coefficient calculation (MOT, tool 0.35, offset 0.15), headless.
void BM_CoefficientRow(benchmark::State &state) {
  CoefficientRun run;
  run.form = CoefficientForm::Overlap;
  run.toolRadius = 0.35;
  run.kStart = 30;
  run.kEnd = 30;
  run.mot = true;
  run.forceTarget = 0.35 * 0.35 * kPi;
  const LoadEvaluator evaluate = headlessEvaluator(run);
  AlwaysGoOn observer;
  for (auto _ : state) {
    PressureTable table;
    benchmark::DoNotOptimize(runCoefficientCalculation(run, table, evaluate, observer));
  }
}

// A whole table from the buttons, as the window runs it, canvas included: the latest plot, its
// counters and labels are drawn at each repaint (about 30 times a second) and at the end.
// "ＡＢ計算" for MOT 0.49 over rows 0..93 answering Yes, and "Ａ，Ｂ　計算" over rows 0..96.
void coefficientTable(benchmark::State &state, Main id, const char *lastRow) {
  Bench b;
  b.ui.defaultAnswer = true;
  b.ws().main.setText(Main::Text17, "0.49");
  b.ws().main.setChecked(Main::Option1, true);
  b.ws().main.setText(Main::Text18, "0");
  b.ws().main.setText(Main::Text5, lastRow);
  for (auto _ : state) {
    b.ws().main.click(id);
  }
  if (!b.ui.messages.empty()) {
    state.SkipWithError(b.ui.messages.front().c_str());
  }
  state.counters["rows"] = std::atof(lastRow) + 1;
  state.counters["threads"] = tbb::this_task_arena::max_concurrency();
}

void BM_CoefficientTable_Command20(benchmark::State &s) {
  coefficientTable(s, Main::Command20, "93");
}
void BM_CoefficientTable_Command5(benchmark::State &s) {
  coefficientTable(s, Main::Command5, "96");
}

} // namespace

BENCHMARK(BM_PassE1_MOT_050)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassE1_TOT_050)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassE1_MOT_035)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassE1_TOT_035)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassE36_Defaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassE36_StrokeTrack)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PassE36_SweepAndPicture)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PassE36_RemovalPicture)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PassE36_Threads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_PassE36_OneCoreVectors)
    ->Arg(256)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_PassDrawn50_Step1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AverageKernel_A1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AverageKernel_A36)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AverageOperation_A1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AverageOperation_A36)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllAtOnce_Defaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PressureMap_MOT_050)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PressureMap_TOT_035)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoefficientRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoefficientTable_Command20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoefficientTable_Command5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace polishsim

BENCHMARK_MAIN();

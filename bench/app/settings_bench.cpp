// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/session.h"
#include "app/settings_file.h"

// Saving and loading the settings file with a full stroke: 351 points, about 1,450 keys.
namespace polishsim {
namespace {

namespace fs = std::filesystem;

void noRedraw(Workspace &) {}

struct Fixture {
  Fixture() {
    std::string templ = (fs::temp_directory_path() / "polishsim-bench-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) {
      dir = templ;
    }
    session = std::make_unique<Session>(ui, dir);
    StrokePath &p = session->ws().strokePath;
    p.BL_END = kStrokeLastIndex;
    for (int k = 0; k < kStrokeCapacity; ++k) {
      const auto u = static_cast<std::size_t>(k);
      p.STX[u] = 0.4 * std::cos(k * 0.05) - 0.0000013 * k;
      p.STY[u] = 0.3 * std::sin(k * 0.07) + 0.0000007 * k;
      p.SPX[u] = p.STX[u] / kStrokePixel;
      p.SPY[u] = -p.STY[u] / kStrokePixel;
    }
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  RecordingUi ui;
  std::unique_ptr<Session> session;
};

// A whole save as the Save button does it, with the file already holding every key.
void BM_SaveFullStroke(benchmark::State &state) {
  Fixture f;
  saveSettings(f.session->ws(), noRedraw);
  for (auto _ : state) {
    benchmark::DoNotOptimize(saveSettings(f.session->ws(), noRedraw));
  }
  state.counters["keys"] = static_cast<double>(settingsEntries(f.session->ws()).size());
}
BENCHMARK(BM_SaveFullStroke)->Unit(benchmark::kMillisecond);

// The first save, creating the file.
void BM_SaveFullStrokeNewFile(benchmark::State &state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(settingsPath(f.session->ws()));
    state.ResumeTiming();
    benchmark::DoNotOptimize(saveSettings(f.session->ws(), noRedraw));
  }
}
BENCHMARK(BM_SaveFullStrokeNewFile)->Unit(benchmark::kMillisecond);

// Reading a full file back, without the click operations and the redraw.
void BM_LoadFullStroke(benchmark::State &state) {
  Fixture f;
  saveSettings(f.session->ws(), noRedraw);
  Workspace &ws = f.session->ws();
  for (Main box : {Main::Check2, Main::Check6, Main::Check9}) {
    ws.main.setHandler(box, [] {});
  }
  for (auto _ : state) {
    loadSettings(ws, noRedraw);
    benchmark::DoNotOptimize(ws.strokePath.STX[350]);
  }
}
BENCHMARK(BM_LoadFullStroke)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace polishsim

BENCHMARK_MAIN();

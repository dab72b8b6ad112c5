// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/session.h"
#include "app/settings_file.h"
#include "common/ini_file.h"
#include "common/safe_write.h"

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

// A settings file of about 1 MB with 100,000 keys (the window's own and foreign ones), loaded
// as the window starts: the read, one pass to gather the section, and the load into the boxes.
// Time and memory grow with the file, not with the file times its keys.
void BM_LoadHundredThousandKeys(benchmark::State &state) {
  Fixture f;
  std::string text = "[OLKU]\r\nBL_END=350\r\n";
  for (int k = 0; text.size() < 1000000 || k < 100000; ++k) {
    text += 'K';
    text += std::to_string(k);
    text += "=0.000123\r\n";
  }
  const fs::path file = settingsPath(f.session->ws());
  (void)writeFileSafely(file, text);
  Workspace &ws = f.session->ws();
  for (Main box : {Main::Check2, Main::Check6, Main::Check9}) {
    ws.main.setHandler(box, [] {});
  }
  for (auto _ : state) {
    loadSettings(ws, noRedraw);
    benchmark::DoNotOptimize(ws.strokePath.STX[350]);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadHundredThousandKeys)->Unit(benchmark::kMillisecond);

// The largest file the reader takes, in the shortest lines: the parse's time, and its memory
// (the document's text, one byte per line end) against the file.
void BM_ParseLargestFileOfEmptyLines(benchmark::State &state) {
  const std::string text(kIniMaxFileBytes, '\n');
  std::size_t lines = 0;
  for (auto _ : state) {
    const IniDocument doc = IniDocument::parse(text);
    lines = doc.serialize().size() / 2;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ParseLargestFileOfEmptyLines)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace polishsim

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/session.h"
#include "common/main_controls.h"
#include "pressure/balanced_pressure.h"
#include "sim/polishing_pass.h"

// The pass with the balanced pressure against the same pass with the built-in tables: the
// balanced table has the built-in tables' shape, so the pass's kernels and their speed are the
// same. Each pair runs the same stroke (one lap in steps of 1 degree), pressure on; the tool
// reaches past the mirror's edge. Compare the pairs' times (BM_Pass<Arrangement>_<radius>/0 the
// tables, /1 balanced).
namespace polishsim {
namespace {

namespace fs = std::filesystem;

struct Bench {
  Bench() {
    std::string templ = (fs::temp_directory_path() / "polishsim-pressurebench-XXXXXX").string();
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

void pass(benchmark::State &state, bool mot, const char *toolr, const char *xl, const char *yl,
          const char *ox) {
  Bench b;
  Workspace &ws = b.ws();
  ws.main.setText(Main::Text9, "1");
  ws.main.setText(Main::Text17, toolr);
  ws.main.setText(Main::Text11, xl);
  ws.main.setText(Main::Text6, yl);
  ws.main.setText(Main::Text8, ox);
  ws.main.setChecked(Main::Check1, true);
  ws.main.setChecked(mot ? Main::Option1 : Main::Option2, true);
  ws.main.setChecked(Main::PressureModel, state.range(0) == 1);
  // The table is made before the timing (at the first pass that needs it).
  runPolishing(ws);
  for (auto _ : state) {
    runPolishing(ws);
    benchmark::DoNotOptimize(ws.grid.removal.values.data());
  }
  if (!b.ui.messages.empty()) {
    state.SkipWithError(b.ui.messages.front().c_str());
  }
}

void BM_PassTot_030(benchmark::State &s) { pass(s, false, "0.30", "0.10", "0.30", "0.12"); }
void BM_PassTot_045(benchmark::State &s) { pass(s, false, "0.45", "0.10", "0.30", "0.05"); }
void BM_PassMot_050(benchmark::State &s) { pass(s, true, "0.50", "0.05", "0.30", "0.00"); }
void BM_PassMot_030(benchmark::State &s) { pass(s, true, "0.30", "0.05", "0.20", "0.05"); }

BENCHMARK(BM_PassTot_030)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassTot_045)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassMot_050)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassMot_030)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The making of one balanced table (what the first pass with a new radius adds): a radius
// each time, so that none comes from the store.
void BM_BalancedTableFirstUse(benchmark::State &state) {
  // Across runs and repetitions as well.
  static double r = 0.2;
  for (auto _ : state) {
    r += 1e-9;
    benchmark::DoNotOptimize(balancedTable(r, false));
  }
}
BENCHMARK(BM_BalancedTableFirstUse)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace polishsim

BENCHMARK_MAIN();

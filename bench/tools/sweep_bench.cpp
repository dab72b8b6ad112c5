// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <tbb/task_arena.h>

#include "tools/batch/batch_options.h"
#include "tools/batch/batch_sweep.h"

// A sweep of 1,000 rows at the defaults through the batch runner, in one process, without the
// fonts and the PNG encoder of the executable (text is not drawn). Run it restricted to two
// cores (taskset -c 0,1) and on all of them.
namespace polishsim::batch {
namespace {

namespace fs = std::filesystem;

void sweepRows(benchmark::State &state, const std::string &steps) {
  std::string templ = (fs::temp_directory_path() / "polishsim-sweepbench-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path dir = templ;
  const auto rows = static_cast<int>(state.range(0));
  {
    std::ofstream file(dir / "rows.csv");
    file << "TL\n";
    for (int k = 0; k < rows; ++k) {
      file << "0.50\n";
    }
  }
  std::vector<std::string> args{"--data",  (dir / "data").string(),     "--set", "RP_FLG=0",
                                "--sweep", (dir / "rows.csv").string(), "--run", steps,
                                "--out",   (dir / "out").string()};
  const ParseResult parsed = parseArguments(args);
  if (!parsed.options) {
    state.SkipWithError(parsed.error.c_str());
    return;
  }
  std::ostringstream err;
  BatchEnvironment env;
  env.err = &err;
  env.defaultDataFolder = dir / "data";
  const std::atomic<int> stop{0};
  int status = 0;
  for (auto _ : state) {
    status = runSweep(*parsed.options, env, stop);
  }
  if (status != kExitOk) {
    state.SkipWithError(("sweep exit " + std::to_string(status) + ": " + err.str()).c_str());
  }
  state.counters["rows"] = rows;
  state.counters["threads"] = tbb::this_task_arena::max_concurrency();
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void BM_Sweep_Defaults(benchmark::State &s) { sweepRows(s, "all"); }
// The same with the figure analysis after 一度に.
void BM_Sweep_DefaultsFigure(benchmark::State &s) { sweepRows(s, "all,figure"); }

} // namespace

BENCHMARK(BM_Sweep_Defaults)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sweep_DefaultsFigure)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace polishsim::batch

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// The batch tool as a user starts it: a fresh process each time. The polish step as the user
// waits for it (the first one in the process) against the same step once everything is warm
// (the third), both as the tool itself times them in summary.json, and the whole default run.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// Runs the batch tool with these arguments, its output to /dev/null; its exit status.
int runBatchTool(const std::vector<std::string> &args) {
  std::vector<std::string> all{POLISHSIM_BATCH_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &a : all) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return -1;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// The steps' seconds in summary.json, in their order.
std::vector<double> stepSeconds(const fs::path &summary) {
  std::ifstream in(summary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const std::regex seconds("\"seconds\": ([0-9.eE+-]+)");
  std::vector<double> out;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), seconds); it != std::sregex_iterator();
       ++it) {
    out.push_back(std::stod((*it)[1].str()));
  }
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

struct TempFolder {
  TempFolder() {
    std::string templ = (fs::temp_directory_path() / "polishsim-freshbench-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) {
      path = templ;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Three polish steps in one fresh process: first_ms is what the user waits for, warm_ms the
// third step's time, first_over_warm their ratio (medians over the iterations).
void BM_FreshBatch_FirstPolish(benchmark::State &state) {
  TempFolder dir;
  std::vector<double> first;
  std::vector<double> warm;
  for (auto _ : state) {
    const fs::path out = dir.path / "out";
    if (runBatchTool({"--data", (dir.path / "data").string(), "--run", "polish,polish,polish",
                      "--out", out.string()}) != 0) {
      state.SkipWithError("the batch tool failed");
      return;
    }
    const std::vector<double> s = stepSeconds(out / "summary.json");
    if (s.size() != 3) {
      state.SkipWithError("summary.json does not time three steps");
      return;
    }
    first.push_back(s[0] * 1000);
    warm.push_back(s[2] * 1000);
  }
  state.counters["first_ms"] = median(first);
  state.counters["warm_ms"] = median(warm);
  state.counters["first_over_warm"] = median(first) / median(warm);
}

// The default run (every file written) in a fresh process, start to end.
void BM_FreshBatch_Default(benchmark::State &state) {
  TempFolder dir;
  for (auto _ : state) {
    if (runBatchTool(
            {"--data", (dir.path / "data").string(), "--out", (dir.path / "out").string()}) != 0) {
      state.SkipWithError("the batch tool failed");
      return;
    }
  }
}

} // namespace

BENCHMARK(BM_FreshBatch_FirstPolish)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FreshBatch_Default)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();

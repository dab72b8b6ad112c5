// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include "figure/figure_analysis.h"
#include "plan/average_peak.h"
#include "plan/hand_errors.h"
#include "plan/plan_library.h"
#include "plan/plan_report.h"
#include "plan/plan_solver.h"
#include "plan/unit_profiles.h"
#include "tests/plan/hand_recompute.h"
#include "tests/plan/plan_cases.h"

// The plan of a 200 mm f/5 sphere towards the paraboloid with the default library (about a
// thousand candidates at E = 6, a = 6): the whole plan from nothing kept, and a re-plan with the
// profiles kept (another target, K or bound). The first argument is the number of cores used
// (0: all of them); the goals speak of 2 cores and of all cores.
namespace polishsim {
namespace {

PlanSampling defaultSampling() {
  PlanSampling s;
  s.fitCoefficients = 5; // the window's approximation order 4
  s.fitSamples = 31;
  return s;
}

int coresOf(const benchmark::State &state) {
  const auto n = static_cast<int>(state.range(0));
  return n > 0 ? n : tbb::this_task_arena::max_concurrency();
}

// The plan as the window and the batch make it for a 200 mm f/6 sphere: the default library
// held to the stroke limits, its profiles from nothing at E = a = 6, the search, and the offered
// plans refined, predicted and judged under the errors of hand work at E = a = 1. The goal: under
// 4 s on two cores.
void BM_PlanWithHandErrors(benchmark::State &state) {
  const tbb::global_control cores(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(coresOf(state)));
  PlanRequest request;
  request.sampling = defaultSampling();
  request.maxStrokes = 3;
  request.goal = plan_cases::sphereToParaboloid(6);
  request.inputs.fNumber = 6;
  const std::vector<CandidateStroke> library = buildLibrary(LibraryRanges{}).candidates;
  std::optional<PlanOutcome> outcome;
  for (auto _ : state) {
    // The limits on the library are part of the plan's time.
    request.candidates = limitCandidates(library, request.limits, request.errors).kept;
    UnitProfileCache cache;
    outcome = makePlans(request, cache);
    benchmark::DoNotOptimize(outcome->plans.data());
  }
  state.counters["candidates"] = static_cast<double>(request.candidates.size());
  state.counters["cores"] = coresOf(state);
  for (const Plan &p : outcome->plans) {
    const std::string k = "K" + std::to_string(p.maxStrokes);
    state.counters[k + "_nm"] = p.rmsNm;
    state.counters[k + "_expected_nm"] = p.expectedRmsNm;
    state.counters[k + "_offered"] = p.offered ? 1 : 0;
  }
}
BENCHMARK(BM_PlanWithHandErrors)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check of the expected RMS on 200 mm mirrors: spheres of f/4, f/5, f/6, f/8 towards the
// paraboloid (argument: F) and an f/6 sphere with a turned-down edge (argument 0: 40 nm of
// surface falling off over the outer 12 % of the radius): each offered plan's expected RMS and
// 90th percentile recomputed independently from its steps (tests/plan/hand_recompute.h), as
// ratios to the plan's own (goals: within 5 % and 15 %), and the offered plan's expected RMS
// over the one-stroke plan's (at most 1).
void BM_ExpectedRmsRecomputed(benchmark::State &state) {
  const double f = state.range(0) > 0 ? static_cast<double>(state.range(0)) : 6.0;
  PlanRequest request;
  request.candidates =
      limitCandidates(buildLibrary(LibraryRanges{}).candidates, request.limits, request.errors)
          .kept;
  request.sampling = defaultSampling();
  request.maxStrokes = 3;
  request.goal = plan_cases::sphereToParaboloid(f);
  request.inputs.fNumber = f;
  if (state.range(0) == 0) {
    for (std::size_t n = 88; n < request.goal.before.size(); ++n) {
      const double t = (static_cast<double>(n) - 88.0) / 12.0;
      request.goal.before[n] -= 40e-6 * t * t;
    }
  }
  double worstMean = 0;
  double worstP90 = 0;
  double offeredOverOne = 0;
  for (auto _ : state) {
    UnitProfileCache cache;
    const std::optional<PlanOutcome> o = makePlans(request, cache);
    worstMean = worstP90 = offeredOverOne = 0;
    for (const Plan &p : o->plans) {
      if (!p.offered) {
        continue;
      }
      const hand_recompute::Recomputed again = hand_recompute::recompute(request, p, o->candidates);
      worstMean = std::max(worstMean, std::abs(p.expectedRmsNm / again.mean - 1));
      state.counters["K" + std::to_string(p.maxStrokes) + "_off"] =
          p.expectedRmsNm / again.mean - 1;
      state.counters["K" + std::to_string(p.maxStrokes) + "_steps"] =
          static_cast<double>(p.steps.size());
      worstP90 = std::max(worstP90, std::abs(p.p90RmsNm / again.p90 - 1));
      offeredOverOne = std::max(offeredOverOne, p.expectedRmsNm / o->plans[0].expectedRmsNm);
    }
    state.counters["K1_expected_nm"] = o->plans[0].expectedRmsNm;
  }
  state.counters["expected_off"] = worstMean;
  state.counters["p90_off"] = worstP90;
  state.counters["offered_over_one"] = offeredOverOne;
}
BENCHMARK(BM_ExpectedRmsRecomputed)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(8)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The library's profiles from nothing and the plans for K = 1, 2, 3.
void BM_DefaultLibraryAndPlans(benchmark::State &state) {
  const tbb::global_control cores(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(coresOf(state)));
  const std::vector<CandidateStroke> candidates = buildLibrary(LibraryRanges{}).candidates;
  std::vector<Plan> plans;
  for (auto _ : state) {
    UnitProfileCache cache;
    const auto profiles = cache.profiles(candidates, defaultSampling());
    const PlanSolver solver(*profiles);
    plans = solver.plans(plan_cases::sphereToParaboloid(5), 3);
    benchmark::DoNotOptimize(plans.data());
    benchmark::ClobberMemory();
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
  state.counters["cores"] = coresOf(state);
  state.counters["rmsK2_nm"] = plans.size() == 3 ? plans[1].rmsNm : -1;
  state.counters["rmsK3_nm"] = plans.size() == 3 ? plans[2].rmsNm : -1;
}
BENCHMARK(BM_DefaultLibraryAndPlans)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The profiles alone (the passes, the averages' rows and peaks, the smoothing), without the
// plans; the share of grid points whose average was summed is a counter.
void BM_DefaultLibraryProfilesOnly(benchmark::State &state) {
  const tbb::global_control cores(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(coresOf(state)));
  const std::vector<CandidateStroke> candidates = buildLibrary(LibraryRanges{}).candidates;
  for (auto _ : state) {
    UnitProfileCache cache;
    const auto profiles = cache.profiles(candidates, defaultSampling());
    benchmark::DoNotOptimize(profiles->data());
  }
  const auto removal = std::make_unique<GridArray>();
  double summed = 0;
  int swept = 0;
  for (const CandidateStroke &c : candidates) {
    if (!sweepCandidate(c, defaultSampling(), *removal)) {
      summed += static_cast<double>(averagedRowAndPeak(*removal, 6).pointsSummed) / kGridPoints;
      ++swept;
    }
  }
  state.counters["cores"] = coresOf(state);
  state.counters["pointsSummedShare"] = swept > 0 ? summed / swept : 0;
}
BENCHMARK(BM_DefaultLibraryProfilesOnly)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A re-plan with the library kept: the kept profiles, a new solver, plans for another target
// and a bound.
void BM_ReplanWithLibraryKept(benchmark::State &state) {
  const tbb::global_control cores(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(coresOf(state)));
  const std::vector<CandidateStroke> candidates = buildLibrary(LibraryRanges{}).candidates;
  UnitProfileCache cache;
  (void)cache.profiles(candidates, defaultSampling());
  int round = 0;
  for (auto _ : state) {
    const auto profiles = cache.profiles(candidates, defaultSampling());
    const PlanSolver solver(*profiles);
    const double f = (round++ % 2) == 0 ? 6.0 : 4.0;
    const std::vector<Plan> plans = solver.plans(plan_cases::sphereToParaboloid(f, 0.8), 3);
    benchmark::DoNotOptimize(plans.back().rmsNm);
  }
  state.counters["cores"] = coresOf(state);
}
BENCHMARK(BM_ReplanWithLibraryKept)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One profile at the finest sampling (E = a = 1) on one core: what the fine evaluation and the
// error model pay per stroke.
void BM_FineProfile(benchmark::State &state) {
  const tbb::global_control cores(tbb::global_control::max_allowed_parallelism, 1);
  PlanSampling fine = defaultSampling();
  fine.polishStep = static_cast<int>(state.range(0));
  fine.averageStep = static_cast<int>(state.range(1));
  CandidateStroke c;
  c.XL = 0.1;
  c.YL = 0.2;
  c.OX = 0.15;
  c.TL = 0.3;
  c.mot = false;
  for (auto _ : state) {
    const UnitProfile p = computeUnitProfile(c, fine);
    benchmark::DoNotOptimize(p.u.data());
  }
}
BENCHMARK(BM_FineProfile)
    ->Args({1, 1})
    ->Args({1, 5})
    ->Args({6, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace polishsim

BENCHMARK_MAIN();

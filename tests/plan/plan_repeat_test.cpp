// SPDX-License-Identifier: GPL-3.0-or-later

// The plan at the finest sampling (E = a = 1), made again and again: the same profiles and the
// same plans to the bit. The profiles are computed in parallel and each one's pass and average
// share out their own work again; a profile must never see another one's grids.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include "plan/plan_solver.h"
#include "plan/unit_profiles.h"
#include "tests/plan/plan_cases.h"

namespace polishsim {
namespace {

bool sameBits(const UnitProfile &a, const UnitProfile &b) {
  return a.usable == b.usable && a.problem == b.problem &&
         std::memcmp(a.u.data(), b.u.data(), sizeof(a.u)) == 0 &&
         std::memcmp(&a.peakAverageRemoval, &b.peakAverageRemoval, sizeof(double)) == 0;
}

TEST(PlanRepeat, FineSamplingGivesTheSameProfilesAndPlansOnEveryRun) {
  const std::vector<CandidateStroke> library = plan_cases::smallLibrary();
  PlanSampling fine;
  fine.polishStep = 1;
  fine.averageStep = 1;
  // The reference: each profile alone on one thread.
  std::vector<UnitProfile> alone;
  tbb::task_arena one(1);
  one.execute([&] {
    for (const CandidateStroke &c : library) {
      alone.push_back(computeUnitProfile(c, fine));
    }
  });
  const PlanGoal goal = plan_cases::sphereToParaboloid(6);
  const std::vector<Plan> reference = PlanSolver(alone).plans(goal, 3);
  for (int run = 0; run < 3; ++run) {
    // One run on two cores, where the pass shares its lines in another way.
    std::optional<tbb::global_control> cores;
    if (run == 1) {
      cores.emplace(tbb::global_control::max_allowed_parallelism, 2);
    }
    UnitProfileCache cache;
    const auto profiles = cache.profiles(library, fine);
    ASSERT_TRUE(profiles);
    for (std::size_t k = 0; k < library.size(); ++k) {
      EXPECT_TRUE(sameBits((*profiles)[k], alone[k])) << "run " << run << ", candidate " << k;
    }
    const std::vector<Plan> plans = PlanSolver(*profiles).plans(goal, 3);
    ASSERT_EQ(plans.size(), reference.size());
    for (std::size_t p = 0; p < plans.size(); ++p) {
      ASSERT_EQ(plans[p].steps.size(), reference[p].steps.size()) << "K " << p + 1;
      for (std::size_t s = 0; s < plans[p].steps.size(); ++s) {
        EXPECT_EQ(plans[p].steps[s].candidate, reference[p].steps[s].candidate);
        EXPECT_EQ(plans[p].steps[s].units, reference[p].steps[s].units);
      }
      EXPECT_EQ(std::memcmp(&plans[p].rmsNm, &reference[p].rmsNm, sizeof(double)), 0);
    }
  }
}

} // namespace
} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <vector>

#include "figure/figure_analysis.h"
#include "plan/plan_library.h"
#include "plan/plan_solver.h"

// Cases the plan's tests and benchmark share.
namespace polishsim::plan_cases {

// 32 candidates: XL 0, 0.1 × YL 0.1, 0.3 × OX 0, 0.2 × TL 0.50, 0.30 × MOT and TOT.
inline std::vector<CandidateStroke> smallLibrary() {
  LibraryRanges r;
  r.xl = "0,0.1,0.1";
  r.yl = "0.1,0.3,0.2";
  r.ox = "0,0.2,0.2";
  r.tl = "0.50,0.30";
  return buildLibrary(r).candidates;
}

// A sphere of f/F to be made a paraboloid, with an optional bound on the total amount.
inline PlanGoal sphereToParaboloid(double f, std::optional<double> bound = std::nullopt) {
  PlanGoal goal;
  goal.before = conicHeights(1.0, f);
  goal.target = targetTerm(0.0, f);
  goal.bound = bound;
  return goal;
}

} // namespace polishsim::plan_cases

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "figure/figure_analysis.h"
#include "plan/plan_settings.h"
#include "plan/plan_solver.h"
#include "plan/unit_profiles.h"

// A whole plan run (library, profiles, plans for K = 1..K) and its result files.
namespace polishsim {

// A plan carried out through the controls and the RMS it gave beside the predicted one.
struct PlanCarriedOut {
  int maxStrokes = 0;
  double predictedRmsNm = 0;
  double resultRmsNm = 0;
};

struct PlanOutcome {
  std::vector<CandidateStroke> candidates;
  std::vector<UnitProfile> profiles; // one per candidate
  std::size_t usable = 0;
  double seconds = 0; // the profiles and the plans, wall clock
  PlanSampling sampling;
  FigureInputs inputs;
  PlanGoal goal;
  std::vector<Plan> plans; // K = 1 .. maxStrokes
  SurfaceFigure start;
  std::vector<SurfaceFigure> predicted; // one per plan
  std::string problem;                  // empty when planned
  std::optional<PlanCarriedOut> carriedOut;
};

// The profiles (kept in the cache) and the plans of a request. Returns nullopt when cancelled
// (the cache then is as before); problem is set when no candidate can be polished with.
std::optional<PlanOutcome> makePlans(const PlanRequest &request, UnitProfileCache &cache,
                                     const UnitProfileCache::Progress &progress = {},
                                     const std::atomic<bool> *cancel = nullptr);

// plan.json: candidates, usable, seconds, sampling, start (figure object), plans [{K, rmsNm,
// continuousRmsNm, steps [{stroke {XL, YL, OX, OY, HZ, XK, TL, MT_FLG, PP_FLG}, amount,
// kenmaValue, fullRuns, peakDepthNm, strokeShare}], predicted (figure object)}], and after a
// plan was carried out carriedOut {K, predictedRmsNm, resultRmsNm}.
std::string planJson(const PlanOutcome &outcome);

// plan.csv: n, r (mm of the mirror), the wavefront error against the target (nm) of the start,
// of the prediction of the largest plan, and of the target (0); a header line first.
void writePlanCsv(const PlanOutcome &outcome, std::ostream &out);

} // namespace polishsim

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
  double seconds = 0;        // the profiles and the plans, wall clock
  PlanSampling sampling;     // of the search
  PlanSampling fineSampling; // of the predictions, the evaluation and the carrying out
  HandErrors errors;
  StrokeLimits limits;
  std::size_t droppedOverhang = 0;
  std::size_t droppedShort = 0;
  std::size_t droppedOffTable = 0;
  FigureInputs inputs;
  PlanGoal goal;
  std::vector<Plan> plans; // K = 1 .. maxStrokes
  SurfaceFigure start;
  std::vector<SurfaceFigure> predicted; // one per plan
  std::string problem;                  // empty when planned
  std::optional<PlanCarriedOut> carriedOut;
};

// The profiles (kept in the cache) and the plans of a request: the search at the request's
// sampling keeps the best few plans of each K by their nominal RMS; each is refined and
// predicted at the finest sampling (E = a = 1) and judged under the errors of hand work; per K
// the one of least expected RMS is the plan, offered where it beats every smaller plan offered.
// Returns nullopt when cancelled (the cache then is as before); problem is set when no
// candidate can be polished with or the memory does not suffice.
std::optional<PlanOutcome> makePlans(const PlanRequest &request, UnitProfileCache &cache,
                                     const UnitProfileCache::Progress &progress = {},
                                     const std::atomic<bool> *cancel = nullptr);

// The bytes the search's matrix and profiles take for n candidates, and the most candidates
// that fit in the memory available now (nullopt when that cannot be read).
std::size_t planMemoryBytes(std::size_t candidates);
std::optional<std::size_t> candidatesThatFit();

// The finest sampling: E = a = 1 with the smoothing of s.
PlanSampling finestSampling(const PlanSampling &s);

// plan.json: candidates, usable, dropped {overhang, shortStroke, offTable}, seconds, sampling
// (of the search), fineSampling (of the predictions), errors {dose, length, offset}, limits
// {maxOverhang, minStroke}, start (figure object), plans [{K, offered, rmsNm, searchRmsNm,
// continuousRmsNm, expectedRmsNm, p90RmsNm, draws, steps [{stroke {XL, YL, OX, OY, HZ, XK, TL,
// MT_FLG, PP_FLG}, overhang, amount, kenmaValue, fullRuns, peakDepthNm, strokeShare}],
// predicted (figure object)}], and after a plan was carried out carriedOut {K, predictedRmsNm,
// resultRmsNm}.
std::string planJson(const PlanOutcome &outcome);

// plan.csv: n, r (mm of the mirror), the wavefront error against the target (nm) of the start,
// of the prediction of the largest plan, and of the target (0); a header line first.
void writePlanCsv(const PlanOutcome &outcome, std::ostream &out);

} // namespace polishsim

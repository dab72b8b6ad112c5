// SPDX-License-Identifier: GPL-3.0-or-later

// Plans as a person will carry them out: the expected RMS of each offered plan recomputed here
// from its steps with the stated error model (direct profiles at E = a = 1 on a grid of this
// test's own, its own draws and its own least squares of piston and focus), the offering rule,
// the stroke limits, the plans without errors and the refusals of the keys.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include <tbb/parallel_for.h>

#include "app/session.h"
#include "common/ui_services.h"
#include "plan/hand_errors.h"
#include "plan/plan_report.h"
#include "plan/plan_settings.h"
#include "plan/plan_solver.h"
#include "tests/plan/hand_recompute.h"
#include "tests/plan/plan_cases.h"
#include "tests/support/temp_folder.h"

namespace polishsim {
namespace {

PlanSampling searchSampling() {
  PlanSampling s;
  s.fitCoefficients = 5;
  return s;
}

PlanRequest defaultRequest(double f, const HandErrors &errors) {
  PlanRequest r;
  r.errors = errors;
  r.candidates = limitCandidates(buildLibrary(LibraryRanges{}).candidates, r.limits, errors).kept;
  r.sampling = searchSampling();
  r.maxStrokes = 3;
  r.goal = plan_cases::sphereToParaboloid(f);
  r.inputs.fNumber = f;
  return r;
}

using hand_recompute::recompute;
using hand_recompute::Recomputed;

TEST(PlanUnderHandErrors, TheOfferedPlansExpectedRmsIsWhatTheStatedModelGives) {
  const PlanRequest r = defaultRequest(6, HandErrors{});
  UnitProfileCache cache;
  const std::optional<PlanOutcome> o = makePlans(r, cache);
  ASSERT_TRUE(o);
  ASSERT_TRUE(o->problem.empty()) << o->problem;
  ASSERT_EQ(o->plans.size(), 3u);
  EXPECT_EQ(o->fineSampling.polishStep, 1);
  EXPECT_EQ(o->fineSampling.averageStep, 1);
  EXPECT_TRUE(o->plans[0].offered);
  double bestOffered = o->plans[0].expectedRmsNm;
  for (const Plan &p : o->plans) {
    // The draws are enough for 1 % on the mean.
    EXPECT_LE(p.standardError, 0.01);
    EXPECT_GE(p.p90RmsNm, p.expectedRmsNm);
    EXPECT_GT(p.expectedRmsNm, p.rmsNm); // errors only spoil a plan fitted without them
    for (const PlanStep &st : p.steps) {
      const CandidateStroke &c = o->candidates[st.candidate];
      EXPECT_LE(strokeOverhang(c), 0.30 + 1e-9);
      EXPECT_GE(strokeAmplitude(c), 0.10 - 1e-9);
    }
    if (p.offered) {
      EXPECT_LE(p.expectedRmsNm, o->plans[0].expectedRmsNm);
      EXPECT_LE(p.expectedRmsNm, bestOffered);
      bestOffered = p.expectedRmsNm;
      const Recomputed again = recompute(r, p, o->candidates);
      EXPECT_TRUE(again.usable);
      EXPECT_NEAR(p.expectedRmsNm, again.mean, 0.05 * again.mean) << "K " << p.maxStrokes;
      EXPECT_NEAR(p.p90RmsNm, again.p90, 0.15 * again.p90) << "K " << p.maxStrokes;
    } else {
      EXPECT_GE(p.expectedRmsNm, bestOffered);
    }
  }
}

TEST(PlanUnderHandErrors, WithoutErrorsThePlansAreTheNominalOnesRefinedAtTheFinestSampling) {
  const PlanRequest r = defaultRequest(6, HandErrors{0, 0, 0});
  UnitProfileCache cache;
  const std::optional<PlanOutcome> o = makePlans(r, cache);
  ASSERT_TRUE(o);
  ASSERT_TRUE(o->problem.empty()) << o->problem;
  const std::vector<Plan> nominal = PlanSolver(o->profiles).plans(r.goal, 3);
  ASSERT_EQ(o->plans.size(), nominal.size());
  PlanSampling fine = searchSampling();
  fine.polishStep = 1;
  fine.averageStep = 1;
  for (std::size_t k = 0; k < nominal.size(); ++k) {
    const Plan &p = o->plans[k];
    EXPECT_NEAR(p.expectedRmsNm, p.rmsNm, 1e-9 * p.rmsNm);
    EXPECT_EQ(p.p90RmsNm, p.expectedRmsNm);
    EXPECT_EQ(p.draws, 1u);
    // The same strokes as the search's own plan.
    std::vector<std::size_t> a;
    std::vector<std::size_t> b;
    for (const PlanStep &st : p.steps) {
      a.push_back(st.candidate);
    }
    for (const PlanStep &st : nominal[k].steps) {
      b.push_back(st.candidate);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "K " << k + 1;
    EXPECT_DOUBLE_EQ(p.searchRmsNm, nominal[k].rmsNm);
    // The coarse plan's amounts with the fine profiles: never better than the refinement.
    FigureHeights coarseAtFine = r.goal.before;
    for (const PlanStep &st : nominal[k].steps) {
      const UnitProfile u = computeUnitProfile(o->candidates[st.candidate], fine);
      for (std::size_t n = 0; n < coarseAtFine.size(); ++n) {
        coarseAtFine[n] -= st.amount * u.u[n];
      }
    }
    EXPECT_LE(p.rmsNm, planRmsNm(coarseAtFine, r.goal.target, r.goal.scale) + 1e-9);
    EXPECT_NEAR(p.rmsNm, planRmsNm(p.predicted, r.goal.target, r.goal.scale), 1e-9);
  }
}

TEST(PlanUnderHandErrors, ACancelDuringTheSearchOrTheEvaluationGivesNoPlan) {
  const PlanRequest r = defaultRequest(6, HandErrors{});
  for (const std::size_t at : {r.candidates.size(), r.candidates.size() + 1}) {
    UnitProfileCache cache;
    std::atomic<bool> cancel{false};
    // Set once the library's profiles are done (the search follows), or once the evaluation
    // has begun.
    const auto progress = [&](std::size_t done, std::size_t) {
      if (done >= at) {
        cancel = true;
      }
    };
    EXPECT_FALSE(makePlans(r, cache, progress, &cancel)) << at;
  }
}

// The keys of the errors and limits: a text that is not a number from 0 to 1 is refused naming
// the key; limits that leave nothing are said.
class HandKeys : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    session.onWindowLoad();
    ws().main.setChecked(Main::Check6, false);
  }
  Workspace &ws() { return session.ws(); }
  test_support::TempFolder folder{"polishsim-plan-keys"};
  RecordingUi ui;
  Session session{ui, folder.path()};
};

TEST_F(HandKeys, BadTextsAreRefusedNamingTheKey) {
  for (const char *key : {"PLAN_DOSE_ERR", "PLAN_LENGTH_ERR", "PLAN_OFFSET_ERR",
                          "PLAN_MAX_OVERHANG", "PLAN_MIN_STROKE"}) {
    for (const char *text : {"-0.1", "1.5", "abc", "", "nan"}) {
      const auto saved = ws().settingTexts;
      ws().settingTexts[key] = text;
      const PlanRequest r = readPlanRequest(ws());
      EXPECT_NE(r.problem.find(key), std::string::npos)
          << key << " = " << text << ": " << r.problem;
      EXPECT_TRUE(r.candidates.empty());
      ws().settingTexts = saved;
    }
  }
  ws().settingTexts["PLAN_DOSE_ERR"] = "0";
  ws().settingTexts["PLAN_MAX_OVERHANG"] = "1";
  EXPECT_TRUE(readPlanRequest(ws()).problem.empty());
}

TEST_F(HandKeys, LimitsThatLeaveNoCandidateGiveAMessageAndNoPlan) {
  ws().settingTexts["PLAN_MIN_STROKE"] = "1";
  const PlanRequest r = readPlanRequest(ws());
  EXPECT_TRUE(r.candidates.empty());
  EXPECT_NE(r.problem.find("PLAN_MIN_STROKE"), std::string::npos) << r.problem;
  EXPECT_GT(r.droppedShort, 0u);
}

} // namespace
} // namespace polishsim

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

// The wavefront RMS (nm) of a surface error e (mm) with piston and focus fitted out by weighted
// least squares, the weights those of the figure.
double rmsAfterFit(const Eigen::VectorXd &e) {
  const auto &w = figureWeights();
  const int n = kFigureSamples;
  Eigen::MatrixXd a(n, 2);
  Eigen::VectorXd sw(n);
  for (int k = 0; k < n; ++k) {
    sw(k) = std::sqrt(w[static_cast<std::size_t>(k)]);
    a(k, 0) = sw(k);
    a(k, 1) = sw(k) * (k / 100.0) * (k / 100.0);
  }
  const Eigen::VectorXd b = sw.cwiseProduct(e.head(n));
  const Eigen::VectorXd fit = a.colPivHouseholderQr().solve(b);
  const Eigen::VectorXd r = b - a * fit;
  return 2e6 * std::sqrt(r.squaredNorm() / sw.squaredNorm());
}

// One stroke's removal on the nominal polish scale at a grid of length and centre errors,
// interpolated linearly between the grid's nodes (dy by the stroke's mirror symmetry).
class DirectGrid {
public:
  DirectGrid(const CandidateStroke &c, const HandErrors &e) : m_e(e) {
    PlanSampling fine = searchSampling();
    fine.polishStep = 1;
    fine.averageStep = 1;
    const UnitProfile nominal = computeUnitProfile(c, fine);
    EXPECT_TRUE(nominal.usable);
    m_rows.assign(kL * kX * kY, {});
    tbb::parallel_for(0, kL * kX * kY, [&](int k) {
      const int l = k / (kX * kY);
      const int x = (k / kY) % kX;
      const int y = k % kY;
      const UnitProfile p =
          computeUnitProfile(perturbedStroke(c, lengthAt(l), offsetAt(x), yAt(y)), fine);
      EXPECT_TRUE(p.usable);
      for (std::size_t n = 0; n < 101; ++n) {
        m_rows[static_cast<std::size_t>(k)][n] =
            p.u[n] * p.peakAverageRemoval / nominal.peakAverageRemoval;
      }
    });
  }
  std::array<double, 101> at(double length, double dx, double dy) const {
    auto locate = [](double v, double lo, double hi, int nodes, int &i, double &t) {
      const double s = std::clamp((v - lo) / (hi - lo), 0.0, 1.0) * (nodes - 1);
      i = std::min(static_cast<int>(s), nodes - 2);
      t = s - i;
    };
    int l = 0, x = 0, y = 0;
    double tl = 0, tx = 0, ty = 0;
    locate(length, 1 - 3 * m_e.length, 1 + 3 * m_e.length, kL, l, tl);
    locate(dx, -3 * m_e.offset, 3 * m_e.offset, kX, x, tx);
    locate(std::abs(dy), 0, 3 * m_e.offset, kY, y, ty);
    std::array<double, 101> out{};
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 2; ++b) {
        for (int d = 0; d < 2; ++d) {
          const double f = (a ? tl : 1 - tl) * (b ? tx : 1 - tx) * (d ? ty : 1 - ty);
          const auto &row = m_rows[static_cast<std::size_t>(((l + a) * kX + (x + b)) * kY + y + d)];
          for (std::size_t n = 0; n < 101; ++n) {
            out[n] += f * row[n];
          }
        }
      }
    }
    return out;
  }

private:
  static constexpr int kL = 7;
  static constexpr int kX = 7;
  static constexpr int kY = 4;
  double lengthAt(int i) const { return 1 - 3 * m_e.length + i * 6 * m_e.length / (kL - 1); }
  double offsetAt(int i) const { return -3 * m_e.offset + i * 6 * m_e.offset / (kX - 1); }
  double yAt(int i) const { return i * 3 * m_e.offset / (kY - 1); }
  HandErrors m_e;
  std::vector<std::array<double, 101>> m_rows;
};

struct Recomputed {
  double mean = 0;
  double p90 = 0;
};

// The stated model: per step the dose off by N(1, σd), both amplitudes scaled by N(1, σL), OX
// and OY each moved by N(0, σo); length and centre taken to the edge of ±3σ.
Recomputed recompute(const PlanRequest &r, const Plan &plan,
                     const std::vector<CandidateStroke> &library) {
  std::map<std::size_t, DirectGrid> grids;
  for (const PlanStep &st : plan.steps) {
    grids.try_emplace(st.candidate, library[st.candidate], r.errors);
  }
  std::mt19937_64 random(12345);
  std::normal_distribution<double> z;
  const double l3 = 3 * r.errors.length;
  const double o3 = 3 * r.errors.offset;
  std::vector<double> rms;
  for (int draw = 0; draw < 4000; ++draw) {
    Eigen::VectorXd e(101);
    for (int n = 0; n < 101; ++n) {
      e(n) = r.goal.before[static_cast<std::size_t>(n)] -
             (n < kFigureSamples ? r.goal.target[static_cast<std::size_t>(n)] : 0.0);
    }
    for (const PlanStep &st : plan.steps) {
      const double dose = 1 + r.errors.dose * z(random);
      const double length = 1 + std::clamp(r.errors.length * z(random), -l3, l3);
      const double dx = std::clamp(r.errors.offset * z(random), -o3, o3);
      const double dy = std::clamp(r.errors.offset * z(random), -o3, o3);
      const std::array<double, 101> u = grids.at(st.candidate).at(length, dx, dy);
      for (int n = 0; n < 101; ++n) {
        e(n) -= st.amount * dose * u[static_cast<std::size_t>(n)];
      }
    }
    rms.push_back(r.goal.scale * rmsAfterFit(e));
  }
  Recomputed out;
  for (double v : rms) {
    out.mean += v / static_cast<double>(rms.size());
  }
  std::sort(rms.begin(), rms.end());
  out.p90 = rms[static_cast<std::size_t>(0.9 * static_cast<double>(rms.size()))];
  return out;
}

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

// SPDX-License-Identifier: GPL-3.0-or-later

// The errors of hand work and the strokes a hand can hold: the reach past the edge, the pressure
// table over the error box, and the perturbed stroke's removal against direct profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/polish_grid.h"
#include "plan/hand_errors.h"
#include "plan/plan_library.h"
#include "plan/unit_profiles.h"

namespace polishsim {
namespace {

PlanSampling fineSampling() {
  PlanSampling s;
  s.polishStep = 1;
  s.averageStep = 1;
  s.fitCoefficients = 5;
  return s;
}

CandidateStroke stroke(double xl, double yl, double ox, double tl, bool mot) {
  CandidateStroke c;
  c.XL = xl;
  c.YL = yl;
  c.OX = ox;
  c.TL = tl;
  c.mot = mot;
  return c;
}

TEST(HandLimits, OverhangIsTheFarthestReachOfTheUpperBodyPastTheLowerOnesEdge) {
  struct Case {
    CandidateStroke c;
    double overhang;
  };
  // x = OX + XL cos t, y = YL sin t: the farthest centre distance by hand.
  const Case cases[] = {
      {stroke(0.0, 0.2, 0.1, 0.5, true), std::hypot(0.1, 0.2)}, // full size: ρ alone
      {stroke(0.1, 0.0, 0.15, 0.3, false), 0.25 + 0.3 - 0.5},   // TOT 0.3 tool
      {stroke(0.1, 0.0, 0.0, 0.3, true), 0.1 + 0.5 - 0.3},      // MOT: the mirror over a 0.3 tool
  };
  for (const Case &k : cases) {
    EXPECT_NEAR(strokeOverhang(k.c), k.overhang, 1e-9);
  }
  EXPECT_DOUBLE_EQ(strokeAmplitude(stroke(-0.12, 0.05, 0, 0.5, true)), 0.12);
}

TEST(HandLimits, TheLibraryKeepsWhatAHandCanHoldAndCountsWhatItDrops) {
  const std::vector<CandidateStroke> all = buildLibrary(LibraryRanges{}).candidates;
  const LimitedCandidates limited = limitCandidates(all, StrokeLimits{}, HandErrors{});
  EXPECT_EQ(limited.kept.size() + limited.dropped(), all.size());
  EXPECT_GT(limited.overhang, 0U);
  EXPECT_GT(limited.shortStroke, 0U);
  EXPECT_GT(limited.kept.size(), 50U);
  for (const CandidateStroke &c : limited.kept) {
    EXPECT_LE(strokeOverhang(c), 0.30 + 1e-9);
    EXPECT_GE(strokeAmplitude(c), 0.10 - 1e-9);
    EXPECT_TRUE(boxStaysOnPressureTable(c, HandErrors{}));
  }
  // Without limits and errors nothing is dropped but what leaves the table.
  const LimitedCandidates loose = limitCandidates(all, {1.0, 0.0}, {0, 0, 0});
  EXPECT_EQ(loose.overhang + loose.shortStroke, 0U);
}

// The geometric check says what the pass itself finds: whether it runs off the table.
TEST(HandLimits, TheTableCheckAgreesWithThePass) {
  std::vector<CandidateStroke> strokes;
  for (double ox : {0.0, 0.15, 0.3, 0.4}) {
    for (double yl : {0.1, 0.3, 0.45}) {
      for (double tl : {0.5, 0.3}) {
        for (bool mot : {true, false}) {
          strokes.push_back(stroke(0.1, yl, ox, tl, mot));
        }
      }
    }
  }
  // Under the balanced pressure, with its own tables (a radius without a built-in one too).
  for (double ox : {0.0, 0.3, 0.4}) {
    for (double tl : {0.5, 0.35}) {
      CandidateStroke c = stroke(0.1, 0.3, ox, tl, false);
      c.balanced = true;
      strokes.push_back(c);
    }
  }
  GridArray removal;
  int off = 0;
  for (const CandidateStroke &c : strokes) {
    const bool passOn = !sweepCandidate(c, fineSampling(), removal).has_value();
    EXPECT_EQ(staysOnPressureTable(c), passOn)
        << "XL " << c.XL << " YL " << c.YL << " OX " << c.OX << " TL " << c.TL << " MOT " << c.mot;
    off += passOn ? 0 : 1;
  }
  EXPECT_GT(off, 0); // some of them do leave the table
}

// The interpolated removal stays within 1 % of the profile's peak of direct profiles at the
// box's corners and at errors drawn as the evaluation draws them.
TEST(HandErrorResponse, WithinOnePercentOfThePeakOfDirectProfiles) {
  const HandErrors e;
  const CandidateStroke strokes[] = {stroke(0.1, 0.2, 0.15, 0.3, false),
                                     stroke(0.05, 0.2, 0.05, 0.5, true)};
  std::mt19937 random(7);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (const CandidateStroke &c : strokes) {
    const UnitProfile nominal = computeUnitProfile(c, fineSampling());
    ASSERT_TRUE(nominal.usable);
    std::vector<std::array<double, 101>> rows;
    for (const auto &p : StrokeResponse::points(e)) {
      const auto row = smoothedRemovalRow(perturbedStroke(c, p[0], p[1], p[2]), fineSampling());
      ASSERT_TRUE(row);
      rows.push_back(*row);
    }
    const auto response = StrokeResponse::fromRows(e, nominal.peakAverageRemoval, rows);
    ASSERT_TRUE(response);
    for (std::size_t n = 0; n < 101; ++n) {
      EXPECT_NEAR(response->nominal()[n], nominal.u[n], 1e-12);
    }
    std::vector<std::array<double, 3>> trials{{1.3, 0.03, -0.03}, {0.7, -0.03, 0.03}};
    for (int k = 0; k < 4; ++k) {
      trials.push_back({1 + 0.1 * normal(random), 0.01 * normal(random), 0.01 * normal(random)});
    }
    for (const auto &t : trials) {
      const UnitProfile direct =
          computeUnitProfile(perturbedStroke(c, t[0], t[1], t[2]), fineSampling());
      ASSERT_TRUE(direct.usable);
      // The direct profile on the nominal stroke's polish scale.
      const double f = direct.peakAverageRemoval / nominal.peakAverageRemoval;
      const std::array<double, 101> model = response->at(t[0], t[1], t[2]);
      double worst = 0;
      for (std::size_t n = 0; n < 101; ++n) {
        worst = std::max(worst, std::abs(model[n] - direct.u[n] * f));
      }
      EXPECT_LE(worst, 0.01 * nominal.peakDepth) << "at " << t[0] << ", " << t[1] << ", " << t[2];
    }
  }
}

} // namespace
} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/lap_constant.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Journals constructed around a known lap constant: a 200 mm f/5 sphere, sessions of program
// strokes whose removal (the program's own, at the finest sampling) is scaled by the true κ, and
// later tests written from the resulting surface by the geometry of the knife-edge test itself
// (the foot of the normal on the axis), independently of the program's reduction.
namespace polishsim::journal {
namespace {

constexpr double kD = 200;
constexpr double kR = 2000;

// A stroke that deepens the centre and one that works the edge, both without pressure tables.
CandidateStroke centreStroke() {
  CandidateStroke c;
  c.XL = 0.10;
  c.YL = 0.05;
  c.TL = 0.30;
  c.mot = false;
  c.pressure = false;
  return c;
}

CandidateStroke edgeStroke() {
  CandidateStroke c;
  c.XL = 0.05;
  c.YL = 0.30;
  c.TL = 0.50;
  c.mot = true;
  c.pressure = false;
  return c;
}

SessionEntry session(const char *time, const CandidateStroke &c, double minutes, double cpm) {
  SessionEntry s;
  s.time = time;
  s.stroke = c;
  s.minutes = minutes;
  s.cyclesPerMinute = cpm;
  return s;
}

// The true surface: the sphere less the removal of the sessions (nm at 1 mm steps) for a κ.
struct TrueSurface {
  std::vector<double> removalNm = std::vector<double>(101, 0.0);

  void work(const SessionEntry &s, double kappa) {
    const CycleRemoval c = cycleRemoval(s.stroke, 1, 1);
    ASSERT_TRUE(c.problem.empty()) << c.problem;
    for (int n = 0; n <= 100; ++n) {
      removalNm[static_cast<std::size_t>(n)] +=
          kappa * s.minutes * s.cyclesPerMinute * c.perCycle[static_cast<std::size_t>(n)] * kD /
          1000.0;
    }
  }

  // Removal (mm) and its slope at radius r (mm) from the quadratic through the three samples
  // nearest r.
  void removalAt(double r, double &value, double &slope) const {
    int m = static_cast<int>(std::lround(r));
    m = std::clamp(m, 1, 99);
    const double g0 = removalNm[static_cast<std::size_t>(m - 1)] * 1e-6;
    const double g1 = removalNm[static_cast<std::size_t>(m)] * 1e-6;
    const double g2 = removalNm[static_cast<std::size_t>(m + 1)] * 1e-6;
    const double t = r - m;
    value = g1 + t * (g2 - g0) / 2 + t * t * (g2 - 2 * g1 + g0) / 2;
    slope = (g2 - g0) / 2 + t * (g2 - 2 * g1 + g0);
  }

  double height(double r) const {
    double g = 0;
    double dg = 0;
    removalAt(r, g, dg);
    return kR - std::sqrt(kR * kR - r * r) - g;
  }

  // The moving-source reading of radius h: where the normal at h meets the axis, less R.
  double reading(double h) const {
    double g = 0;
    double dg = 0;
    removalAt(h, g, dg);
    const double slope = h / std::sqrt(kR * kR - h * h) - dg;
    return height(h) + h / slope - kR;
  }
};

const double kEdges[] = {0, 30, 50, 65, 78, 90, 100};

std::string readingsFile(const TrueSurface &s, double noiseMm, std::mt19937 &random) {
  std::normal_distribution<double> noise(0.0, noiseMm);
  std::string text = "format = foucault\ndiameter = 200\nradius = 2000\nsource = moving\n"
                     "zoneRadius = mean\n";
  for (std::size_t z = 0; z + 1 < std::size(kEdges); ++z) {
    const double h = (kEdges[z] + kEdges[z + 1]) / 2;
    const double value = s.reading(h) + (noiseMm > 0 ? noise(random) : 0.0);
    char line[96];
    std::snprintf(line, sizeof line, "%.3f %.3f %.9f\n", kEdges[z], kEdges[z + 1], value);
    text += line;
  }
  return text;
}

std::string profileFile(const TrueSurface &s) {
  std::string text = "format = profile\ndiameter = 200\nradius = 2000\nunits = nm\n"
                     "kind = surface\nreference = paraboloid\n";
  for (int n = 0; n <= 100; ++n) {
    const double r = n;
    const double errorNm = (s.height(r) - r * r / (2 * kR)) * 1e6;
    char line[64];
    std::snprintf(line, sizeof line, "%d %.6f\n", n, errorNm);
    text += line;
  }
  return text;
}

TestEntry test(const char *time, std::string text) {
  TestEntry t;
  t.time = time;
  t.measuredText = std::move(text);
  return t;
}

Project baseProject() {
  Project p;
  p.mirror = {kD, kR, 0.0, 550};
  return p;
}

// Two pairs of tests around sessions of two strokes (one of each between the pairs).
Project journalWithKappa(double kappa, double noiseMm, bool profiles, unsigned seed) {
  std::mt19937 random(seed);
  Project p = baseProject();
  TrueSurface truth;
  auto record = [&](const char *time) {
    p.journal.emplace_back(
        test(time, profiles ? profileFile(truth) : readingsFile(truth, noiseMm, random)));
  };
  record("2026-12-01T20:00");
  const SessionEntry a = session("2026-12-02T10:00", centreStroke(), 12, 30);
  truth.work(a, kappa);
  p.journal.emplace_back(a);
  record("2026-12-02T20:00");
  const SessionEntry b = session("2026-12-03T10:00", edgeStroke(), 6, 40);
  const SessionEntry c = session("2026-12-03T10:30", centreStroke(), 4, 30);
  truth.work(b, kappa);
  truth.work(c, kappa);
  p.journal.emplace_back(b);
  p.journal.emplace_back(c);
  record("2026-12-03T20:00");
  return p;
}

TEST(CycleRemoval, IsThePathSlidUnderTheToolForAStillTool) {
  // A tool of the mirror's size held nearly still (a tiny X stroke) without pressure: every
  // point of the mirror is under the tool for the whole cycle, so its removal is the path of
  // one cycle, 4 × XL mirror diameters, everywhere.
  CandidateStroke still;
  still.XL = 0.001;
  still.YL = 0;
  still.TL = 0.5;
  still.mot = true;
  still.pressure = false;
  const CycleRemoval c = cycleRemoval(still, 1, 1);
  ASSERT_TRUE(c.problem.empty()) << c.problem;
  for (int n : {0, 50, 90}) {
    EXPECT_NEAR(c.perCycle[static_cast<std::size_t>(n)], 4 * 0.001, 4e-6) << n;
  }
}

struct KappaCase {
  const char *what;
  bool profiles;
  double kappa;
};

class KnownKappa : public ::testing::TestWithParam<KappaCase> {};

TEST_P(KnownKappa, IsFoundWithoutNoiseWithinOnePercent) {
  const KappaCase &k = GetParam();
  const Project p = journalWithKappa(k.kappa, 0, k.profiles, 1);
  const Calibration c = calibrate(p);
  ASSERT_TRUE(c.kappaNmPerM) << c.problem;
  EXPECT_NEAR(*c.kappaNmPerM, k.kappa, 0.01 * k.kappa);
  EXPECT_GT(c.explainedFraction, 0.99);
  ASSERT_EQ(c.pairs.size(), 2u);
  EXPECT_EQ(c.pairs[0].fromTest, 1);
  EXPECT_EQ(c.pairs[0].toTest, 3);
  EXPECT_EQ(c.pairs[1].sessions, 2);
  EXPECT_EQ(c.pairs[0].readings, !k.profiles);
  for (const PairFit &f : c.pairs) {
    EXPECT_GT(f.measuredChangeRmsNm, 1.0);
    if (k.profiles) {
      EXPECT_NEAR(f.predictedChangeRmsNm, f.measuredChangeRmsNm,
                  0.05 * f.measuredChangeRmsNm + 0.5);
      EXPECT_LT(f.residualRmsNm, 0.05 * f.measuredChangeRmsNm + 0.5);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Journals, KnownKappa,
                         ::testing::Values(KappaCase{"readings", false, 12.0},
                                           KappaCase{"readingsSlowLap", false, 4.0},
                                           KappaCase{"profiles", true, 12.0}),
                         [](const auto &info) { return std::string(info.param.what); });

TEST(KnownKappaWithNoise, LiesWithinTwoOfItsStandardErrors) {
  int within = 0;
  const int seeds = 6;
  for (int seed = 1; seed <= seeds; ++seed) {
    const Project p = journalWithKappa(12.0, 0.01, false, static_cast<unsigned>(seed));
    const Calibration c = calibrate(p);
    ASSERT_TRUE(c.kappaNmPerM) << c.problem;
    EXPECT_GT(c.stdErrNmPerM, 0.0);
    // The error cannot be smaller than what 0.01 mm readings allow.
    EXPECT_GT(c.stdErrNmPerM, 0.02);
    within += std::fabs(*c.kappaNmPerM - 12.0) <= 2 * c.stdErrNmPerM ? 1 : 0;
  }
  // Two standard errors hold about 95 % of draws: all six, or five at the worst.
  EXPECT_GE(within, seeds - 1);
}

TEST(KnownKappa, PredictsTheNextSessionWithinTwoNanometres) {
  const double kappa = 12.0;
  Project p = journalWithKappa(kappa, 0, false, 1);
  const Calibration c = calibrate(p);
  ASSERT_TRUE(c.kappaNmPerM) << c.problem;
  p.lap = LapConstant{*c.kappaNmPerM, c.stdErrNmPerM, false, 1, 1};
  const SessionEntry next = session("2026-12-04T10:00", centreStroke(), 10, 30);
  const Prediction predicted = predictAfter(p, next);
  ASSERT_TRUE(predicted.after) << predicted.problem;

  // The truth: the last test's own reduced surface less the next session's true removal.
  TrueSurface removal;
  removal.work(next, kappa);
  RadialArray difference{};
  for (std::size_t n = 0; n <= 100; ++n) {
    const double predictedRemovalNm = ((*predicted.before)[n] - (*predicted.after)[n]) * 1e6;
    difference[n] = predictedRemovalNm - removal.removalNm[n];
  }
  // Piston and focus removed, as a figure is judged.
  double sw = 0, s1 = 0, s11 = 0, sy1 = 0, sy = 0;
  for (int n = 0; n <= 100; ++n) {
    const double w = n == 0 ? 1.0 / 8 : (n == 100 ? 50.0 : n);
    const double x = n * n / 1e4;
    const double y = difference[static_cast<std::size_t>(n)];
    sw += w;
    s1 += w * x;
    s11 += w * x * x;
    sy += w * y;
    sy1 += w * x * y;
  }
  const double det = sw * s11 - s1 * s1;
  const double a = (sy * s11 - s1 * sy1) / det;
  const double b = (sw * sy1 - s1 * sy) / det;
  double rss = 0;
  for (int n = 0; n <= 100; ++n) {
    const double w = n == 0 ? 1.0 / 8 : (n == 100 ? 50.0 : n);
    const double e = difference[static_cast<std::size_t>(n)] - a - b * n * n / 1e4;
    rss += w * e * e;
  }
  EXPECT_LT(std::sqrt(rss / sw), 2.0);
}

TEST(Calibration, SaysWhyWhenTheJournalCannotGiveAKappa) {
  {
    Project p = baseProject();
    TrueSurface sphere;
    std::mt19937 random(1);
    p.journal.emplace_back(test("2026-12-01T20:00", readingsFile(sphere, 0, random)));
    p.journal.emplace_back(session("2026-12-02T10:00", centreStroke(), 12, 30));
    const Calibration c = calibrate(p);
    EXPECT_FALSE(c.kappaNmPerM);
    EXPECT_NE(c.problem.find("二つのテスト"), std::string::npos) << c.problem;
  }
  {
    // Three minutes of a slow lap between two tests read to 0.01 mm: the change is within the
    // tests' own errors, so no κ is reported.
    Project p = baseProject();
    TrueSurface truth;
    std::mt19937 random(3);
    p.journal.emplace_back(test("2026-12-01T20:00", readingsFile(truth, 0.01, random)));
    const SessionEntry s = session("2026-12-02T10:00", centreStroke(), 3, 30);
    truth.work(s, 0.3);
    p.journal.emplace_back(s);
    p.journal.emplace_back(test("2026-12-02T20:00", readingsFile(truth, 0.01, random)));
    const Calibration c = calibrate(p);
    EXPECT_FALSE(c.kappaNmPerM);
    EXPECT_NE(c.problem.find("誤差の範囲内"), std::string::npos) << c.problem;
  }
}

TEST(Minutes, GiveTheDepthAskedForAtTheDeepestPoint) {
  const CycleRemoval c = cycleRemoval(centreStroke(), 1, 1);
  ASSERT_TRUE(c.problem.empty());
  const auto minutes = minutesForDepth(c, 12.0, 30, kD, 100.0);
  ASSERT_TRUE(minutes);
  double peak = 0;
  for (double v : c.perCycle) {
    peak = std::max(peak, v);
  }
  EXPECT_NEAR(12.0 * *minutes * 30 * peak * kD / 1000.0, 100.0, 1e-9);
  EXPECT_FALSE(minutesForDepth(c, 0.0, 30, kD, 100.0));
}

} // namespace
} // namespace polishsim::journal

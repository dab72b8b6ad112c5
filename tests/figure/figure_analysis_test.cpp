// SPDX-License-Identifier: GPL-3.0-or-later

#include "figure/figure_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace polishsim {
namespace {

// The rim: the area weights integrate r dr over the whole aperture, 0..100 mm of the model.
constexpr double kRho = 100.0;

// Heights of a profile z(r) at n = 0..100 (model mm).
FigureHeights sampled(const std::function<double(double)> &z) {
  FigureHeights h{};
  for (int n = 0; n <= 100; ++n) {
    h[static_cast<std::size_t>(n)] = z(n);
  }
  return h;
}

FigureInputs inputs(double diameter, double fNumber, double targetEpsilon = 0) {
  FigureInputs in;
  in.diameter = diameter;
  in.fNumber = fNumber;
  in.targetEpsilon = targetEpsilon;
  return in;
}

// ---------------------------------------------------------------------------------------------
// The target conic analysed against itself: no error, no Strehl loss, readings of a paraboloid.

struct TargetCase {
  double diameter;
  double fNumber;
  double targetEpsilon;
  ZoneRadiusRule rule;
  bool fixedSource;
};

class TargetItself : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetItself, HasNoErrorAndReadsAsItsConic) {
  const TargetCase tc = GetParam();
  FigureInputs in = inputs(tc.diameter, tc.fNumber, tc.targetEpsilon);
  in.zoneRadius = tc.rule;
  in.fixedSource = tc.fixedSource;
  ASSERT_FALSE(checkFigureInputs(in));
  const double c = 1 / (400 * tc.fNumber);
  // The target is the exact conic: c r² / (1 + √(1 − ε c² r²)).
  const FigureHeights h = sampled(
      [&](double r) { return c * r * r / (1 + std::sqrt(1 - tc.targetEpsilon * c * c * r * r)); });
  const SurfaceFigure fig = analyseFigure(h, in);

  EXPECT_LT(fig.pvNm, 1e-6);
  EXPECT_LT(fig.rmsNm, 1e-6);
  EXPECT_NEAR(fig.strehl, 1.0, 1e-12);
  const double s = tc.diameter / 200;
  EXPECT_NEAR(fig.b, 1 / (2 * 400 * tc.fNumber * s), 1e-12 / s);
  // ε_eff comes from the fit a + b r² + k r⁴: the exact conic's r⁶ term, ε² c⁵ r⁶ / 16, adds
  // 3/2 of its rim value to k (see the sphere below), a relative ε c² ρ² · 3/4 of ε.
  const double rim = 100 * c;
  const double epsEff = tc.targetEpsilon * (1 + 0.75 * tc.targetEpsilon * rim * rim);
  EXPECT_NEAR(fig.epsilonEffective, epsEff, 2e-3 * std::abs(tc.targetEpsilon * rim * rim) + 1e-9);
  if (tc.targetEpsilon == 1) {
    EXPECT_FALSE(fig.correctionPercent);
  } else {
    ASSERT_TRUE(fig.correctionPercent);
    EXPECT_NEAR(*fig.correctionPercent, (1 - epsEff) / (1 - tc.targetEpsilon) * 100,
                0.2 * std::abs(tc.targetEpsilon * rim * rim) + 1e-6);
  }

  ASSERT_EQ(fig.zones.size(), 5U);
  const double radius = 400 * tc.fNumber * s;
  const double factor = tc.fixedSource ? 2 : 1;
  const double tolerance = factor * tc.diameter / (640000 * tc.fNumber);
  const double h1 = fig.zones.front().h;
  for (const ZoneReading &z : fig.zones) {
    EXPECT_NEAR(z.difference, 0.0, 1e-9);
    if (tc.targetEpsilon == 0) {
      EXPECT_NEAR(z.reading, factor * (z.h * z.h - h1 * h1) / (2 * radius), tolerance)
          << "zone " << z.inner << ".." << z.outer;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Conics, TargetItself,
                         ::testing::Values(TargetCase{200, 5, 0, ZoneRadiusRule::Mean, false},
                                           TargetCase{200, 5, 0, ZoneRadiusRule::Mean, true},
                                           TargetCase{150, 8, 0, ZoneRadiusRule::Rms, false},
                                           TargetCase{300, 4, 0, ZoneRadiusRule::Carlin, true},
                                           TargetCase{600, 3.5, 0, ZoneRadiusRule::Mean, false},
                                           TargetCase{200, 6, 1, ZoneRadiusRule::Mean, false},
                                           TargetCase{250, 5, -0.4, ZoneRadiusRule::Rms, false}));

// The paraboloid's readings with a fine mask, where the linear height interpolation errs most
// between samples: still within D / (640000 F).
TEST(FoucaultReadings, ParaboloidWithinInterpolationErrorForAnyZone) {
  FigureInputs in = inputs(200, 5);
  in.zoneEdges = {0.3, 1.9, 7.5, 12.5, 33.3, 50.5, 77.7, 99.5, 100};
  const double c = 1 / 2000.0;
  const SurfaceFigure fig = analyseFigure(sampled([&](double r) { return c * r * r / 2; }), in);
  ASSERT_EQ(fig.zones.size(), 8U);
  const double h1 = fig.zones.front().h;
  for (const ZoneReading &z : fig.zones) {
    EXPECT_NEAR(z.reading, (z.h * z.h - h1 * h1) / (2 * 2000.0), 200 / (640000 * 5.0)) << z.h;
  }
}

// Every normal of a sphere passes through its centre: a sphere reads 0 in every zone, and its
// difference from the paraboloid is minus the paraboloid's reading. Besides the height
// interpolation (1 / 8R) the slope interpolation errs by up to 3 / 8R here (z''' = 3r / R³).
TEST(FoucaultReadings, SphereReadsZeroAgainstParaboloidReadings) {
  for (const double diameter : {200.0, 400.0}) {
    const FigureInputs in = inputs(diameter, 5);
    const double radius = 2000;
    const SurfaceFigure fig = analyseFigure(
        sampled([&](double r) { return radius - std::sqrt(radius * radius - r * r); }), in);
    const double s = diameter / 200;
    const double tolerance = diameter / (640000 * 5.0);
    const double h1 = fig.zones.front().h;
    for (const ZoneReading &z : fig.zones) {
      EXPECT_NEAR(z.reading, 0.0, 4 * tolerance) << diameter << " " << z.h;
      EXPECT_NEAR(z.targetReading, (z.h * z.h - h1 * h1) / (2 * radius * s), tolerance);
      EXPECT_NEAR(z.difference, -z.targetReading, 5 * tolerance);
    }
  }
}

TEST(FoucaultReadings, ZoneRadiusRulesAndDefaultMask) {
  FigureInputs in = inputs(200, 5);
  EXPECT_TRUE(in.zoneEdges.empty());
  const std::vector<double> edges = figureZoneEdges(in);
  const double expected[] = {0, 44.72, 63.25, 77.46, 89.44, 100};
  ASSERT_EQ(edges.size(), std::size(expected));
  for (std::size_t k = 0; k < edges.size(); ++k) {
    EXPECT_NEAR(edges[k], expected[k], 0.005);
  }
  // Equal areas: each zone holds a fifth of the mirror.
  for (std::size_t k = 1; k < edges.size(); ++k) {
    EXPECT_NEAR(edges[k] * edges[k] - edges[k - 1] * edges[k - 1], 100.0 * 100.0 / 5, 1e-9);
  }

  const FigureHeights h = conicHeights(0, 5);
  in.zoneEdges = {20, 40, 60};
  struct RuleCase {
    ZoneRadiusRule rule;
    double first;
    double second;
  };
  const double rms1 = std::sqrt((20.0 * 20 + 40.0 * 40) / 2);
  const double rms2 = std::sqrt((40.0 * 40 + 60.0 * 60) / 2);
  for (const RuleCase rc :
       {RuleCase{ZoneRadiusRule::Mean, 30, 50}, RuleCase{ZoneRadiusRule::Rms, rms1, rms2},
        RuleCase{ZoneRadiusRule::Carlin, (30 + rms1) / 2, (50 + rms2) / 2}}) {
    in.zoneRadius = rc.rule;
    const SurfaceFigure fig = analyseFigure(h, in);
    ASSERT_EQ(fig.zones.size(), 2U);
    EXPECT_DOUBLE_EQ(fig.zones[0].h, rc.first);
    EXPECT_DOUBLE_EQ(fig.zones[1].h, rc.second);
    EXPECT_EQ(fig.zones[0].inner, 20);
    EXPECT_EQ(fig.zones[1].outer, 60);
    EXPECT_EQ(fig.zones[0].reading, 0.0);
  }
}

// ---------------------------------------------------------------------------------------------
// Wavefront figures against continuous answers: with u = r² / ρ² the area weights are uniform
// in u on 0..1, the best a + b u of u² is u − 1/6, and the residual u² − u + 1/6 has P-V 1/4
// and RMS 1 / (6 √5). The sums over 1 mm samples approach these to about 1e-3.

constexpr double kQuadrature = 2e-3;

TEST(WavefrontError, PureQuarticTermAgainstParaboloid) {
  for (const double alpha : {1e-11, -3e-10, 2.5e-9}) {
    const SurfaceFigure fig =
        analyseFigure(sampled([&](double r) { return alpha * r * r * r * r; }), inputs(200, 5));
    const double amplitude = std::abs(alpha) * std::pow(kRho, 4);
    const double pv = 2 * amplitude / 4 * 1e6;
    const double rms = 2 * amplitude / (6 * std::sqrt(5.0)) * 1e6;
    EXPECT_NEAR(fig.pvNm, pv, kQuadrature * pv) << alpha;
    EXPECT_NEAR(fig.rmsNm, rms, kQuadrature * rms) << alpha;
    EXPECT_NEAR(fig.b, alpha * kRho * kRho, kQuadrature * std::abs(alpha) * kRho * kRho);
    EXPECT_NEAR(fig.a, -alpha * std::pow(kRho, 4) / 6, kQuadrature * amplitude / 6);
    // The correction fit takes the quartic exactly.
    EXPECT_NEAR(fig.k, alpha, 1e-9 * std::abs(alpha));
    // The edge of the mirror is high (alpha > 0) or low against the mid zone.
    EXPECT_NEAR(fig.wavefrontNm[100], (alpha > 0 ? 1 : -1) * 2 * amplitude / 6 * 1e6,
                kQuadrature * pv);
  }
}

TEST(WavefrontError, SphereAgainstItsNearestParaboloidScalesWithDiameter) {
  // A sphere is r²/2R + A u² + B u³ + ... with A = ρ⁴ / 8R³, B = ρ⁶ / 16R⁵ (the next term is
  // 1e-5 of A at f/5). Against a + b u the residual is A p2 + B p3 with p2 = u² − u + 1/6,
  // p3 = u³ − 9u/10 + 1/5; ∫p2² = 1/180, ∫p2 p3 = 1/120, ∫p3² = 9/700. Against a + b u + k u²
  // the u³ adds 3/2 B to k and −3/5 B to b. Without B: wavefront P-V ρ⁴ / 16R³, 781 nm at
  // 200 mm f/5 (to the rim).
  for (const double diameter : {100.0, 200.0, 400.0}) {
    const double s = diameter / 200;
    const double radius = 2000;
    const FigureHeights h =
        sampled([&](double r) { return radius - std::sqrt(radius * radius - r * r); });
    const SurfaceFigure fig = analyseFigure(h, inputs(diameter, 5));
    const double rho = kRho * s;
    const double big = radius * s;
    const double a4 = std::pow(rho, 4) / (8 * std::pow(big, 3));
    const double b6 = std::pow(rho, 6) / (16 * std::pow(big, 5));
    double lo = 1e300;
    double hi = -1e300;
    for (int k = 0; k <= 100000; ++k) {
      const double u = k / 100000.0;
      const double e = a4 * (u * u - u + 1.0 / 6) + b6 * (u * u * u - 0.9 * u + 0.2);
      lo = std::min(lo, e);
      hi = std::max(hi, e);
    }
    const double pv = 2 * (hi - lo) * 1e6;
    const double rms = 2 * std::sqrt(a4 * a4 / 180 + 2 * a4 * b6 / 120 + b6 * b6 * 9 / 700) * 1e6;
    EXPECT_NEAR(fig.pvNm, pv, kQuadrature * pv) << diameter;
    EXPECT_NEAR(fig.rmsNm, rms, kQuadrature * rms) << diameter;
    EXPECT_NEAR(fig.pvWaves, pv / 550, kQuadrature * pv / 550);
    EXPECT_NEAR(fig.pvNm, std::pow(rho, 4) / (16 * std::pow(big, 3)) * 1e6, 0.005 * pv);
    if (diameter == 200) {
      EXPECT_NEAR(fig.pvNm, 781, 4);
      EXPECT_LT(fig.strehlMarechal, 0.01);
      // The pupil integral of the continuous error, |∫ exp(i 2π W(u) / λ) du|² over u = r²/ρ²
      // uniform on 0..1, by a fine midpoint rule: far above the Maréchal estimate.
      double re = 0;
      double im = 0;
      constexpr int kSteps = 200000;
      for (int k = 0; k < kSteps; ++k) {
        const double u = (k + 0.5) / kSteps;
        const double e = a4 * (u * u - u + 1.0 / 6) + b6 * (u * u * u - 0.9 * u + 0.2);
        const double phase = 2 * std::numbers::pi * 2 * e * 1e6 / 550;
        re += std::cos(phase) / kSteps;
        im += std::sin(phase) / kSteps;
      }
      const double strehl = re * re + im * im;
      EXPECT_GT(strehl, 0.1);
      EXPECT_NEAR(fig.strehl, strehl, 0.01 * strehl);
    }
    // Lengths scale with s: the fits in the mirror's own millimetres.
    const double b = 1 / (2 * big) + (a4 + 0.9 * b6) / (rho * rho);
    EXPECT_NEAR(fig.b, b, kQuadrature * (b - 1 / (2 * big)));
    const double bc = 1 / (2 * big) - 0.6 * b6 / (rho * rho);
    const double kc = (a4 + 1.5 * b6) / std::pow(rho, 4);
    EXPECT_NEAR(fig.k, kc, kQuadrature * kc);
    EXPECT_NEAR(fig.epsilonEffective, kc / (bc * bc * bc), kQuadrature * 0.01);
    EXPECT_NEAR(fig.epsilonEffective, 1.0, 0.003);
    ASSERT_TRUE(fig.correctionPercent);
    EXPECT_NEAR(*fig.correctionPercent, 0.0, 0.3);
    for (std::size_t z = 0; z < fig.zones.size(); ++z) {
      EXPECT_NEAR(fig.zones[z].outer, 100 * s * std::sqrt((z + 1) / 5.0), 1e-9);
    }
  }
}

TEST(WavefrontError, ScalingMultipliesEveryLength) {
  const FigureHeights h = sampled([](double r) {
    return r * r / 4000 + 3e-11 * std::pow(r, 4) - 1e-15 * std::pow(r, 6) + 1e-4 * std::cos(r / 9);
  });
  const SurfaceFigure one = analyseFigure(h, inputs(200, 5));
  for (const double s : {0.5, 1.5, 3.0}) {
    const SurfaceFigure fig = analyseFigure(h, inputs(200 * s, 5));
    EXPECT_NEAR(fig.pvNm, one.pvNm * s, 1e-9 * one.pvNm * s);
    EXPECT_NEAR(fig.rmsNm, one.rmsNm * s, 1e-9 * one.rmsNm * s);
    EXPECT_NEAR(fig.a, one.a * s, 1e-9 * std::abs(one.a * s));
    EXPECT_NEAR(fig.b, one.b / s, 1e-9 * std::abs(one.b / s));
    EXPECT_NEAR(fig.k, one.k / (s * s * s), 1e-9 * std::abs(one.k / (s * s * s)));
    EXPECT_NEAR(fig.epsilonEffective, one.epsilonEffective, 1e-9);
    ASSERT_EQ(fig.zones.size(), one.zones.size());
    for (std::size_t z = 0; z < fig.zones.size(); ++z) {
      EXPECT_NEAR(fig.zones[z].h, one.zones[z].h * s, 1e-9);
      EXPECT_NEAR(fig.zones[z].reading, one.zones[z].reading * s, 1e-9);
      EXPECT_NEAR(fig.zones[z].difference, one.zones[z].difference * s, 1e-9);
    }
    for (std::size_t n = 0; n < fig.wavefrontNm.size(); ++n) {
      EXPECT_NEAR(fig.wavefrontNm[n], one.wavefrontNm[n] * s, 1e-9 * one.pvNm * s);
    }
  }
}

// The weighted mean of the wavefront error is zero (piston is free) and the RMS is its weighted
// standard deviation; P-V is the spread of the samples.
TEST(WavefrontError, RmsAndPvOfTheSamples) {
  const FigureHeights h = sampled([](double r) { return r * r / 3000 + 2e-5 * std::sin(r / 7); });
  const SurfaceFigure fig = analyseFigure(h, inputs(200, 5));
  const auto &w = figureWeights();
  double sw = 0;
  double swx = 0;
  double swx2 = 0;
  double lo = 1e300;
  double hi = -1e300;
  for (std::size_t n = 0; n < kFigureSamples; ++n) {
    sw += w[n];
    swx += w[n] * fig.wavefrontNm[n];
    swx2 += w[n] * fig.wavefrontNm[n] * fig.wavefrontNm[n];
    lo = std::min(lo, fig.wavefrontNm[n]);
    hi = std::max(hi, fig.wavefrontNm[n]);
  }
  EXPECT_NEAR(swx / sw, 0.0, 1e-9 * fig.rmsNm);
  EXPECT_NEAR(std::sqrt(swx2 / sw), fig.rmsNm, 1e-9 * fig.rmsNm);
  EXPECT_DOUBLE_EQ(hi - lo, fig.pvNm);
  EXPECT_GT(fig.rmsNm, 1.0);
}

TEST(WavefrontError, StrehlFollowsMarechal) {
  // Wavefront RMS of λ/14 is the Maréchal criterion: Strehl 0.80.
  const FigureHeights unit = sampled([](double r) { return 1e-12 * std::pow(r, 4); });
  for (const double wavelength : {450.0, 550.0, 632.8}) {
    FigureInputs in = inputs(200, 5);
    in.wavelength = wavelength;
    const double rmsUnit = analyseFigure(unit, in).rmsNm;
    const double scale = wavelength / 14 / rmsUnit;
    FigureHeights h = unit;
    for (double &v : h) {
      v *= scale;
    }
    const SurfaceFigure fig = analyseFigure(h, in);
    EXPECT_NEAR(fig.rmsWaves, 1.0 / 14, 1e-9);
    EXPECT_NEAR(fig.strehlMarechal, std::exp(-std::pow(2 * std::numbers::pi / 14, 2)), 1e-9);
    EXPECT_NEAR(fig.strehlMarechal, 0.8176, 1e-4);
    // For so small an error the pupil integral is close to the estimate (1 − (2πσ/λ)² to first
    // order; the quartic's positive fourth cumulant keeps it a little above exp).
    EXPECT_NEAR(fig.strehl, fig.strehlMarechal, 0.02);
    EXPECT_GT(fig.strehl, 1 - std::pow(2 * std::numbers::pi / 14, 2));
    EXPECT_NEAR(fig.pvWaves * wavelength, fig.pvNm, 1e-9 * fig.pvNm);
  }
}

// The exact sphere against its nearest paraboloid (piston and focus free) over the whole
// aperture, against an independent quadrature of the continuous error: with u = r² / ρ²
// uniform in area on 0..1, e(u) the sphere's sag less its vertex term, the best a + b u has
// b = 12 ∫(u − ½) e du and a = ∫e − b/2; a midpoint rule of 200,000 steps. D / (2048 F³), the
// P-V of the quartic term alone, is not the answer for fast mirrors.
struct SphereCase {
  double diameter;
  double fNumber;
};

class SphereAgainstParaboloid : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SphereAgainstParaboloid, MatchesTheContinuousErrorIntegratedToTheRim) {
  const SphereCase c = GetParam();
  const double radius = 2 * c.fNumber * c.diameter;
  const double rho = c.diameter / 2;
  auto error = [&](double u) {
    const double r2 = u * rho * rho;
    return radius - std::sqrt(radius * radius - r2) - r2 / (2 * radius);
  };
  constexpr int kSteps = 200000;
  double mean = 0;
  double moment = 0;
  for (int k = 0; k < kSteps; ++k) {
    const double u = (k + 0.5) / kSteps;
    mean += error(u) / kSteps;
    moment += (u - 0.5) * error(u) / kSteps;
  }
  const double b = 12 * moment;
  const double a = mean - b / 2;
  double sum2 = 0;
  double lo = 1e300;
  double hi = -1e300;
  for (int k = 0; k < kSteps; ++k) {
    const double u = (k + 0.5) / kSteps;
    const double e = error(u) - a - b * u;
    sum2 += e * e / kSteps;
    lo = std::min(lo, e);
    hi = std::max(hi, e);
  }
  const double rms = 2 * std::sqrt(sum2) * 1e6;
  const double pv = 2 * (hi - lo) * 1e6;

  const double modelRadius = 400 * c.fNumber;
  const SurfaceFigure fig = analyseFigure(
      sampled([&](double r) { return modelRadius - std::sqrt(modelRadius * modelRadius - r * r); }),
      inputs(c.diameter, c.fNumber));
  EXPECT_NEAR(fig.rmsNm, rms, 0.005 * rms) << c.diameter << " f/" << c.fNumber;
  EXPECT_NEAR(fig.pvNm, pv, 0.005 * pv) << c.diameter << " f/" << c.fNumber;
  if (c.fNumber == 2.5) {
    const double quartic = c.diameter / (2048 * std::pow(c.fNumber, 3)) * 1e6;
    EXPECT_GT(std::abs(pv - quartic), 0.005 * pv);
  }
}

INSTANTIATE_TEST_SUITE_P(DiametersAndFocalRatios, SphereAgainstParaboloid,
                         ::testing::Values(SphereCase{100, 2.5}, SphereCase{200, 2.5},
                                           SphereCase{600, 2.5}, SphereCase{150, 3},
                                           SphereCase{300, 4}, SphereCase{200, 5},
                                           SphereCase{400, 6}, SphereCase{600, 8},
                                           SphereCase{100, 10}, SphereCase{600, 10}));

// The figure's reading of the slope and height between samples, which the Foucault readings
// and other pictures of the slopes share: exact for a paraboloid's height at the samples and
// for its slope everywhere but the first half millimetre.
TEST(FigureSampling, ReadsAParaboloidsSlopeAndNormalFoot) {
  const double c = 1 / 2000.0;
  const FigureHeights h = sampled([&](double r) { return c * r * r / 2; });
  for (const double x : {0.75, 10.0, 33.3, 70.5, 99.2, 99.9, 100.0}) {
    EXPECT_NEAR(figureSlopeAt(h, x), c * x, 1e-12) << x;
    // Linear between samples: off by at most z'' / 8 (1 mm steps) midway.
    EXPECT_NEAR(figureHeightAt(h, x), c * x * x / 2, 1.001 * c / 8) << x;
    EXPECT_NEAR(figureNormalFoot(h, x), 2000 + c * x * x / 2, 1.001 * c / 8) << x;
  }
  EXPECT_EQ(figureSlopeAt(h, 0), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Correction: ε_eff of a conic is its ε; 0 % is a sphere, 100 % the target.

TEST(Correction, ConicsBetweenSphereAndTarget) {
  struct Case {
    double epsilon;
    double targetEpsilon;
    double percent;
  };
  for (const Case cc : {Case{1, 0, 0}, Case{0, 0, 100}, Case{0.5, 0, 50}, Case{0.25, 0, 75},
                        Case{-0.2, 0, 120}, Case{0.6, -0.6, 25}}) {
    // The correction fit's own definition, on the quartic c r²/2 + ε c³ r⁴/8 it takes exactly.
    const double c = 1 / 2400.0;
    const SurfaceFigure fig = analyseFigure(
        sampled([&](double r) { return c * r * r / 2 + cc.epsilon * std::pow(c * r, 3) * r / 8; }),
        inputs(200, 6, cc.targetEpsilon));
    EXPECT_NEAR(fig.epsilonEffective, cc.epsilon, 1e-9) << cc.epsilon;
    ASSERT_TRUE(fig.correctionPercent);
    EXPECT_NEAR(*fig.correctionPercent, cc.percent, 1e-6) << cc.epsilon;
  }
}

TEST(Fits, PistonAndFocusRoundTrip) {
  // The target term is the exact sag less its vertex term: for the sphere of R = 2000 mm,
  // R − √(R² − r²) − r² / 2R.
  const auto t = targetTerm(1, 5);
  for (const int n : {10, 60, 100}) {
    const double r = n;
    EXPECT_NEAR(t[static_cast<std::size_t>(n)],
                2000 - std::sqrt(2000.0 * 2000 - r * r) - r * r / 4000, 1e-12)
        << n;
  }
  std::array<double, kFigureSamples> h{};
  for (std::size_t n = 0; n < h.size(); ++n) {
    h[n] = t[n] + 0.0123 + 2.5e-4 * static_cast<double>(n * n);
  }
  const PistonFocus fit = fitPistonFocus(h.data(), t.data());
  EXPECT_NEAR(fit.a, 0.0123, 1e-14);
  EXPECT_NEAR(fit.b, 2.5e-4, 1e-18);
  const auto &w = figureWeights();
  EXPECT_EQ(w[0], 1.0 / 8);
  EXPECT_EQ(w[1], 1.0);
  EXPECT_EQ(w[99], 99.0);
  EXPECT_EQ(w[100], 100.0 / 2);
}

// ---------------------------------------------------------------------------------------------

TEST(FigureInputsCheck, RefusesWhatCannotBeAnalysed) {
  struct Case {
    const char *what;
    std::function<void(FigureInputs &)> change;
    bool accepted;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"defaults", [](FigureInputs &) {}, true},
      {"edges to the rim",
       [](FigureInputs &in) {
         in.zoneEdges = {0, 50, 100};
       },
       true},
      {"two edges",
       [](FigureInputs &in) {
         in.zoneEdges = {10, 20};
       },
       true},
      {"diameter 0", [](FigureInputs &in) { in.diameter = 0; }, false},
      {"negative diameter", [](FigureInputs &in) { in.diameter = -200; }, false},
      {"diameter NaN", [nan](FigureInputs &in) { in.diameter = nan; }, false},
      {"wavelength 0", [](FigureInputs &in) { in.wavelength = 0; }, false},
      {"wavelength infinite", [](FigureInputs &in) { in.wavelength = INFINITY; }, false},
      {"F 0", [](FigureInputs &in) { in.fNumber = 0; }, false},
      {"F negative", [](FigureInputs &in) { in.fNumber = -5; }, false},
      {"target epsilon NaN", [nan](FigureInputs &in) { in.targetEpsilon = nan; }, false},
      {"one edge", [](FigureInputs &in) { in.zoneEdges = {50}; }, false},
      {"edges decreasing",
       [](FigureInputs &in) {
         in.zoneEdges = {0, 60, 50};
       },
       false},
      {"edges repeated",
       [](FigureInputs &in) {
         in.zoneEdges = {0, 50, 50, 70};
       },
       false},
      {"negative edge",
       [](FigureInputs &in) {
         in.zoneEdges = {-1, 50};
       },
       false},
      {"edge beyond rim",
       [](FigureInputs &in) {
         in.zoneEdges = {0, 50, 100.01};
       },
       false},
      {"edge NaN",
       [nan](FigureInputs &in) {
         in.zoneEdges = {0, nan, 80};
       },
       false},
  };
  for (const Case &c : cases) {
    FigureInputs in;
    c.change(in);
    const auto problem = checkFigureInputs(in);
    EXPECT_EQ(!problem, c.accepted) << c.what;
    if (problem) {
      EXPECT_FALSE(problem->empty()) << c.what;
    }
  }
}

} // namespace
} // namespace polishsim

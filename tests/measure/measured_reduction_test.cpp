// SPDX-License-Identifier: GPL-3.0-or-later

#include "measure/measured_reduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "figure/figure_analysis.h"

namespace polishsim {
namespace {

// ---------------------------------------------------------------------------------------------
// Helpers: exact conics, their error against the paraboloid of the same R, files as text.

// Sag of the conic of vertex radius R and ε = 1 − e² (1 sphere, 0 paraboloid), mirror mm.
double conicSag(double r, double radius, double eps) {
  const double c = 1 / radius;
  return c * r * r / (1 + std::sqrt(1 - eps * c * c * r * r));
}
double conicSlope(double r, double radius, double eps) {
  const double c = 1 / radius;
  return c * r / std::sqrt(1 - eps * c * c * r * r);
}
// Where the normal at radius r meets the axis (the moving-source knife-edge position).
double normalIntercept(double r, double radius, double eps) {
  return conicSag(r, radius, eps) + r / conicSlope(r, radius, eps);
}

std::string num(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.12g", v);
  return buffer;
}

SurfaceReduction reduceText(const std::string &text) {
  const MeasuredRead read = parseMeasuredMirror(text);
  if (!read.mirror) {
    SurfaceReduction r;
    r.problem = read.problem;
    return r;
  }
  return reduceMeasuredMirror(*read.mirror);
}

// An error of the model (mm at n = 0..99) with piston and focus fitted out by the figure
// analysis's area weights.
std::array<double, kFigureSamples> withoutPistonFocus(const std::function<double(int)> &e) {
  std::array<double, kFigureSamples> v{};
  for (int n = 0; n < kFigureSamples; ++n) {
    v[static_cast<std::size_t>(n)] = e(n);
  }
  const std::array<double, kFigureSamples> zero{};
  const PistonFocus pf = fitPistonFocus(v.data(), zero.data());
  for (int n = 0; n < kFigureSamples; ++n) {
    v[static_cast<std::size_t>(n)] -= pf.a + pf.b * n * n;
  }
  return v;
}

// Area-weighted RMS over n = 0..99 of the difference, in nm of the mirror (model mm · D/200).
double rmsDifferenceNm(const std::array<double, kFigureSamples> &a,
                       const std::array<double, kFigureSamples> &b, double diameter) {
  const auto &w = figureWeights();
  double sum = 0;
  double weight = 0;
  for (std::size_t n = 0; n < a.size(); ++n) {
    sum += w[n] * (a[n] - b[n]) * (a[n] - b[n]);
    weight += w[n];
  }
  return std::sqrt(sum / weight) * diameter / 200 * 1e6;
}

// The exact conic's error against the paraboloid of R, at the model's grid, piston and focus
// out.
std::array<double, kFigureSamples> conicError(double diameter, double radius, double eps) {
  const double s = 200 / diameter;
  return withoutPistonFocus([&](int n) {
    const double r = n / s;
    return (conicSag(r, radius, eps) - r * r / (2 * radius)) * s;
  });
}

FigureHeights analysedHeights(const ImportedSurface &s) {
  FigureHeights h{};
  for (std::size_t n = 0; n < h.size(); ++n) {
    h[n] = s.heights[n];
  }
  return h;
}

// ---------------------------------------------------------------------------------------------
// Published readings. J. Burrows, ATM mailing list, 10 March 2005 ("The zonal Foucault test is
// free of inherent correction bias", archived at astro.umsystem.edu/atm/ARCHIVES/MAR05/
// msg00244.html): a wave-optics (Diffract) simulation of a perfect 200 mm f/6 paraboloid under a
// 4-zone Couder mask with outer edges 50, 70.7, 86.6, 100 mm gives fixed-source readings .486,
// 1.510, 2.589, 3.662 mm at exact contrast match. Reduced by the Sixtests program the conic
// constant comes out -0.965 with the mean zone radius, -1.018 with the rms radius and -0.986
// with their average: corrections of 96.5 %, 101.8 % and 98.6 %.

struct PublishedCase {
  const char *rule;
  ZoneRadiusRule expectedRule;
  double correctionPercent;
};

class PublishedReadings : public ::testing::TestWithParam<PublishedCase> {};

TEST_P(PublishedReadings, GiveTheCorrectionTheReductionProgramReports) {
  const PublishedCase &c = GetParam();
  const std::string text = std::string("# 200 mm f/6, perfect paraboloid, simulated\n"
                                       "format = foucault\n"
                                       "diameter = 200\n"
                                       "radius = 2400\n"
                                       "source = fixed\n"
                                       "zoneRadius = ") +
                           c.rule +
                           "\n"
                           "0     50    0.486\n"
                           "50    70.7  1.510\n"
                           "70.7  86.6  2.589\n"
                           "86.6  100   3.662\n";
  const MeasuredRead read = parseMeasuredMirror(text);
  ASSERT_TRUE(read.mirror) << read.problem;
  EXPECT_EQ(read.mirror->zoneRadius, c.expectedRule);
  const SurfaceReduction r = reduceMeasuredMirror(*read.mirror);
  ASSERT_TRUE(r.surface) << r.problem;
  EXPECT_EQ(r.surface->fNumberText, "6");
  FigureInputs in;
  in.diameter = 200;
  in.fNumber = std::stod(r.surface->fNumberText);
  const SurfaceFigure f = analyseFigure(analysedHeights(*r.surface), in);
  ASSERT_TRUE(f.correctionPercent);
  EXPECT_NEAR(*f.correctionPercent, c.correctionPercent, 0.5) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(Burrows2005, PublishedReadings,
                         ::testing::Values(PublishedCase{"mean", ZoneRadiusRule::Mean, 96.5},
                                           PublishedCase{"rms", ZoneRadiusRule::Rms, 101.8},
                                           PublishedCase{"carlin", ZoneRadiusRule::Carlin, 98.6}));

// ---------------------------------------------------------------------------------------------
// Round trips from known conics: readings and profiles computed from the exact conic give back
// its error against the paraboloid of R.

struct ConicCase {
  double diameter;
  double fNumber;
  double eps;
  ZoneRadiusRule rule;
  bool fixedSource;
  int zones;
};

std::string ruleName(ZoneRadiusRule rule) {
  return rule == ZoneRadiusRule::Mean ? "mean" : rule == ZoneRadiusRule::Rms ? "rms" : "carlin";
}

// The knife-edge readings of an exact conic under a mask of touching zones of equal area, as
// the bench would take them: the file's text, the zone edges and the readings (zero at the
// centre of curvature; the file's readings carry the micrometer's own zero point besides).
struct BenchReadings {
  double radius = 0;
  std::string text;
  std::vector<double> edges;
  std::vector<double> readings;
};

BenchReadings benchReadings(const ConicCase &c, double micrometerZero) {
  BenchReadings b;
  b.radius = 2 * c.fNumber * c.diameter;
  b.text = "format = foucault\ndiameter = " + num(c.diameter) + "\nradius = " + num(b.radius) +
           "\nsource = " + (c.fixedSource ? "fixed" : "moving") +
           "\nzoneRadius = " + ruleName(c.rule) + "\n";
  b.edges.push_back(0);
  for (int k = 0; k < c.zones; ++k) {
    const double r1 = b.edges.back();
    const double r2 = c.diameter / 2 * std::sqrt(static_cast<double>(k + 1) / c.zones);
    const double moving = normalIntercept(zoneRadius(r1, r2, c.rule), b.radius, c.eps) - b.radius;
    b.readings.push_back(c.fixedSource ? 2 * moving : moving);
    b.text += num(r1) + " " + num(r2) + " " + num(b.readings.back() + micrometerZero) + "\n";
    b.edges.push_back(r2);
  }
  return b;
}

class ConicRoundTrip : public ::testing::TestWithParam<ConicCase> {};

TEST_P(ConicRoundTrip, ReadingsGiveBackTheConicWithin2nmRms) {
  const ConicCase &c = GetParam();
  const BenchReadings bench = benchReadings(c, 12.7);
  const double radius = bench.radius;
  const SurfaceReduction r = reduceText(bench.text);
  ASSERT_TRUE(r.surface) << r.problem;
  const auto got = withoutPistonFocus([&](int n) { return r.surface->error[std::size_t(n)]; });
  const auto want = conicError(c.diameter, radius, c.eps);
  EXPECT_LT(rmsDifferenceNm(got, want, c.diameter), 2.0);
  // The case is not trivial: the conic's own error is far larger than the tolerance.
  const std::array<double, kFigureSamples> flat{};
  EXPECT_GT(rmsDifferenceNm(want, flat, c.diameter), 5.0);
  // The surface is the paraboloid of R plus the error.
  const double modelRadius = radius * 200 / c.diameter;
  for (int n = 0; n <= 100; ++n) {
    EXPECT_DOUBLE_EQ(r.surface->heights[std::size_t(n)],
                     n * n / (2 * modelRadius) + r.surface->error[std::size_t(n)]);
  }
}

// The readings of a mask of touching zones come back: the figure analysis, given the mask the
// import hands over, reads the imported surface as the bench read the conic.
TEST_P(ConicRoundTrip, TheFigureTableReadsTheBenchReadingsBackOnTheImportedMask) {
  const ConicCase &c = GetParam();
  const BenchReadings bench = benchReadings(c, 3.5);
  const double radius = bench.radius;
  const std::vector<double> &edges = bench.edges;
  const std::vector<double> &readings = bench.readings;
  const SurfaceReduction r = reduceText(bench.text);
  ASSERT_TRUE(r.surface) << r.problem;
  ASSERT_TRUE(r.surface->mask);
  const FoucaultMask &mask = *r.surface->mask;
  ASSERT_EQ(mask.edges.size(), edges.size());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    EXPECT_EQ(mask.edges[k], std::stod(num(edges[k]))) << k;
  }
  EXPECT_EQ(mask.zoneRadius, c.rule);
  EXPECT_EQ(mask.fixedSource, c.fixedSource);

  FigureInputs in;
  in.diameter = std::stod(r.surface->diameterText);
  in.fNumber = std::stod(r.surface->fNumberText);
  in.zoneEdges = mask.edges;
  in.zoneRadius = mask.zoneRadius;
  in.fixedSource = mask.fixedSource;
  ASSERT_FALSE(checkFigureInputs(in));
  const SurfaceFigure f = analyseFigure(analysedHeights(*r.surface), in);
  ASSERT_EQ(f.zones.size(), readings.size());
  // The slope fit leaves a few nm of the conic's error (see above) and the table interpolates
  // the model's heights linearly: together under half the 0.01 mm a bench micrometer reads
  // (a fixed source reads, and errs, twice as much).
  const double tolerance = 0.005 * (c.fixedSource ? 2 : 1);
  for (std::size_t k = 0; k < readings.size(); ++k) {
    EXPECT_NEAR(f.zones[k].reading, readings[k] - readings[0], tolerance) << "zone " << k;
  }
  // Not trivial: the outer zone of the conic reads far from where the paraboloid's would.
  const double h1 = zoneRadius(edges[0], edges[1], c.rule);
  const double hn = zoneRadius(edges[edges.size() - 2], edges.back(), c.rule);
  const double paraboloidSpan = (hn * hn - h1 * h1) / (2 * radius) * (c.fixedSource ? 2 : 1);
  EXPECT_GT(std::abs(readings.back() - readings[0] - paraboloidSpan), 10 * tolerance);
}

// A mask with a gap between two zones cannot be written as a list of edges: none is handed over.
TEST(ImportedMirror, AMaskWithAGapHandsNoMaskOver) {
  const std::string touching =
      "format = foucault\ndiameter = 200\nradius = 2400\n"
      "source = moving\n0 50 0.486\n50 70.7 1.510\n70.7 86.6 2.589\n86.6 100 3.662\n";
  const SurfaceReduction withMask = reduceText(touching);
  ASSERT_TRUE(withMask.surface) << withMask.problem;
  ASSERT_TRUE(withMask.surface->mask);
  EXPECT_EQ(withMask.surface->mask->edges, (std::vector<double>{0, 50, 70.7, 86.6, 100}));
  EXPECT_FALSE(withMask.surface->mask->fixedSource);
  EXPECT_EQ(withMask.surface->mask->zoneRadius, ZoneRadiusRule::Mean);

  std::string gapped = touching;
  gapped.replace(gapped.find("70.7 86.6"), 4, "72.0");
  const SurfaceReduction noMask = reduceText(gapped);
  ASSERT_TRUE(noMask.surface) << noMask.problem;
  EXPECT_FALSE(noMask.surface->mask);
}

TEST_P(ConicRoundTrip, ProfilesGiveBackTheConicWithin2nmRms) {
  const ConicCase &c = GetParam();
  const double radius = 2 * c.fNumber * c.diameter;
  const double rim = c.diameter / 2;
  const auto want = conicError(c.diameter, radius, c.eps);
  // Absolute sags in mm, then the error against the paraboloid as a wavefront in waves; the
  // points are not on the model's grid.
  std::string sag = "format = profile\ndiameter = " + num(c.diameter) +
                    "\nradius = " + num(radius) + "\nunits = mm\nkind = surface\nreference = sag\n";
  std::string waves = "format = profile\ndiameter = " + num(c.diameter) +
                      "\nradius = " + num(radius) +
                      "\nunits = waves\nwavelength = 632.8\nkind = wavefront\n"
                      "reference = paraboloid\n";
  constexpr int kPoints = 137;
  for (int k = 0; k <= kPoints; ++k) {
    const double r = rim * k / kPoints;
    sag += num(r) + "\t" + num(conicSag(r, radius, c.eps)) + "\n";
    const double error = conicSag(r, radius, c.eps) - r * r / (2 * radius);
    waves += num(r) + ", " + num(2 * error * 1e6 / 632.8) + "\n";
  }
  for (const std::string &text : {sag, waves}) {
    const SurfaceReduction r = reduceText(text);
    ASSERT_TRUE(r.surface) << r.problem;
    const auto got = withoutPistonFocus([&](int n) { return r.surface->error[std::size_t(n)]; });
    EXPECT_LT(rmsDifferenceNm(got, want, c.diameter), 2.0) << text.substr(0, 80);
  }
}

INSTANTIATE_TEST_SUITE_P(Conics, ConicRoundTrip,
                         ::testing::Values(ConicCase{200, 4, 0.5, ZoneRadiusRule::Mean, false, 5},
                                           ConicCase{200, 4, 1, ZoneRadiusRule::Rms, true, 5},
                                           ConicCase{200, 4, -0.2, ZoneRadiusRule::Carlin, false,
                                                     4},
                                           ConicCase{150, 5, 0.5, ZoneRadiusRule::Rms, false, 6},
                                           ConicCase{200, 5, 1, ZoneRadiusRule::Mean, true, 5},
                                           ConicCase{254, 5, -0.2, ZoneRadiusRule::Mean, false, 3},
                                           ConicCase{300, 8, 0.5, ZoneRadiusRule::Carlin, true, 5},
                                           ConicCase{200, 8, 1, ZoneRadiusRule::Mean, false, 4},
                                           ConicCase{406, 8, -0.2, ZoneRadiusRule::Rms, false, 8},
                                           ConicCase{406, 4, 1, ZoneRadiusRule::Mean, false, 8}));

// The figure analysis's scale factor takes the model back to the mirror's own units: the same
// f/5 sphere at two diameters has P-V and RMS in proportion to D.
TEST(ImportedMirror, FigureNumbersScaleWithTheDiameter) {
  double rms[2] = {};
  const double diameters[2] = {150, 300};
  for (int k = 0; k < 2; ++k) {
    const double d = diameters[k];
    const double radius = 10 * d;
    std::string text = "format = profile\ndiameter = " + num(d) + "\nradius = " + num(radius) +
                       "\nunits = nm\nkind = surface\nreference = paraboloid\n";
    for (int i = 0; i <= 50; ++i) {
      const double r = d / 2 * i / 50;
      text += num(r) + " " + num((conicSag(r, radius, 1) - r * r / (2 * radius)) * 1e6) + "\n";
    }
    const SurfaceReduction r = reduceText(text);
    ASSERT_TRUE(r.surface) << r.problem;
    EXPECT_EQ(r.surface->fNumberText, "5");
    EXPECT_EQ(r.surface->diameterText, num(d));
    FigureInputs in;
    in.diameter = std::stod(r.surface->diameterText);
    in.fNumber = std::stod(r.surface->fNumberText);
    rms[k] = analyseFigure(analysedHeights(*r.surface), in).rmsNm;
  }
  // A sphere against its nearest paraboloid: wavefront RMS D / (F³ · 8 · 96 · sqrt(5)) roughly;
  // here only the proportion is asserted, and that the number is large.
  EXPECT_GT(rms[0], 20);
  EXPECT_NEAR(rms[1] / rms[0], 2.0, 0.01);
}

// ---------------------------------------------------------------------------------------------
// Zernike primary spherical over the whole aperture ρ ≤ 1 (u = ρ² uniform in area): the term
// c (6u² − 6u + 1) is orthogonal to piston and focus, so it stays whole: P-V 1.5 c and RMS
// c / sqrt(5) of the surface, twice that of the wavefront.

struct ZernikeCase {
  const char *header;
  const char *term;
  double value;
  double surfaceCoefficientNm; // c of c (6ρ⁴ − 6ρ² + 1) on the surface
  double diameter;
};

class ZernikeSpherical : public ::testing::TestWithParam<ZernikeCase> {};

TEST_P(ZernikeSpherical, GivesItsKnownPvAndRms) {
  const ZernikeCase &c = GetParam();
  const std::string text = std::string("format = zernike\ndiameter = ") + num(c.diameter) +
                           "\nradius = " + num(10 * c.diameter) + "\n" + c.header +
                           "Z1 0.3\nZ2 -0.1\nZ3 0.2\nZ4 0.05\n" + c.term + " " + num(c.value) +
                           "\n";
  const SurfaceReduction r = reduceText(text);
  ASSERT_TRUE(r.surface) << r.problem;
  FigureInputs in;
  in.diameter = c.diameter;
  in.fNumber = 5;
  const SurfaceFigure f = analyseFigure(analysedHeights(*r.surface), in);
  const double u2 = 1.0;
  EXPECT_NEAR(f.pvNm, 2 * 1.5 * std::abs(c.surfaceCoefficientNm) * u2,
              2e-3 * std::abs(c.surfaceCoefficientNm));
  EXPECT_NEAR(f.rmsNm, 2 * std::abs(c.surfaceCoefficientNm) * u2 / std::sqrt(5.0),
              2e-3 * std::abs(c.surfaceCoefficientNm));
  // Positive spherical aberration of the surface: the centre and the edge stand high.
  const double sign = c.surfaceCoefficientNm > 0 ? 1 : -1;
  EXPECT_GT(sign * (f.wavefrontNm[0] - f.wavefrontNm[70]), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, ZernikeSpherical,
    ::testing::Values(
        ZernikeCase{"units = nm\nkind = surface\nnumbering = fringe\n", "Z9", 50, 50, 200},
        ZernikeCase{"units = waves\nwavelength = 550\nkind = wavefront\nnumbering = fringe\n", "Z9",
                    0.25, 0.25 * 550 / 2, 250},
        ZernikeCase{"units = um\nkind = surface\nnumbering = noll\n", "11", -0.04,
                    -40 * std::sqrt(5.0), 200},
        ZernikeCase{"units = mm\nkind = wavefront\nnumbering = noll\n", "z11", 1e-4,
                    1e-4 * 1e6 / 2 * std::sqrt(5.0), 120}));

// The secondary spherical terms of both numberings describe the same surface: fringe Z16 is
// 20ρ⁶ − 30ρ⁴ + 12ρ² − 1, Noll Z22 is sqrt(7) times that.
TEST(ZernikeTerms, FringeAndNollSecondarySphericalAgree) {
  const std::string head = "format = zernike\ndiameter = 200\nradius = 2000\nunits = nm\n"
                           "kind = surface\n";
  const SurfaceReduction fringe = reduceText(head + "numbering = fringe\nZ16 70\n");
  const SurfaceReduction noll =
      reduceText(head + "numbering = noll\nZ22 " + num(70 / std::sqrt(7.0)) + "\n");
  ASSERT_TRUE(fringe.surface) << fringe.problem;
  ASSERT_TRUE(noll.surface) << noll.problem;
  for (std::size_t n = 0; n <= 101; ++n) {
    EXPECT_NEAR(fringe.surface->error[n], noll.surface->error[n], 1e-12) << n;
  }
  // The term itself, less piston and focus: at the centre and the rim as 20 − 30 + 12 − 1 = 1.
  const auto expected = withoutPistonFocus([](int n) {
    const double p = n / 100.0;
    return 70e-6 * (20 * std::pow(p, 6) - 30 * std::pow(p, 4) + 12 * p * p - 1);
  });
  for (std::size_t n = 0; n < kFigureSamples; ++n) {
    EXPECT_NEAR(fringe.surface->error[n], expected[n], 1e-12) << n;
  }
}

// ---------------------------------------------------------------------------------------------
// What the reduction hands on: F = R / (2 D) with 9 significant digits, index 101 continuing
// the last chord, and a profile taken as given (no fit).

TEST(ImportedMirror, FNumberNineDigitsAndTheStepPastTheRim) {
  const SurfaceReduction r = reduceText("format = profile\ndiameter = 203.2\n"
                                        "radius = 2000.123456789\nunits = nm\nkind = surface\n"
                                        "reference = paraboloid\n0 10\n50 -20\n101.6 35\n");
  ASSERT_TRUE(r.surface) << r.problem;
  EXPECT_EQ(r.surface->fNumberText, "4.92156362");
  EXPECT_DOUBLE_EQ(r.surface->fNumber, 2000.123456789 / (2 * 203.2));
  EXPECT_EQ(r.surface->diameterText, "203.2");
  const ImportedHeights &h = r.surface->heights;
  EXPECT_DOUBLE_EQ(h[101], 2 * h[100] - h[99]);
  // Values as given: 10 nm at the centre and 35 nm at the rim, scaled by 200 / D.
  const double s = 200 / 203.2;
  EXPECT_NEAR(r.surface->error[0], 10e-6 * s, 1e-15);
  EXPECT_NEAR(r.surface->error[100], 35e-6 * s, 1e-15);
  // Linear between the points: grid index 25 lies at 25.4 mm of the mirror.
  EXPECT_NEAR(r.surface->error[25], (10 + (25.4 / 50) * (-30)) * 1e-6 * s, 1e-15);
}

TEST(ImportedMirror, AGapAtTheCentreOfUpToTenPercentTakesTheNearestValue) {
  const SurfaceReduction r = reduceText("format = profile\ndiameter = 200\nradius = 2000\n"
                                        "units = nm\nkind = surface\nreference = paraboloid\n"
                                        "10 40\n60 0\n100 -40\n");
  ASSERT_TRUE(r.surface) << r.problem;
  for (std::size_t n = 0; n <= 10; ++n) {
    EXPECT_DOUBLE_EQ(r.surface->error[n], 40e-6) << n;
  }
  EXPECT_NEAR(r.surface->error[35], 20e-6, 1e-15);
}

// ---------------------------------------------------------------------------------------------
// Published mirrors: readings posted to the ATM mailing list with the surface RMS the Sixtests
// reduction program gave for them. The zone radii are given as such; each zone is written as a
// narrow opening around its radius (mean rule), which hands the reduction exactly that radius.

struct LiteratureCase {
  const char *source;
  double diameter;
  double radius;
  std::vector<double> h;        // mm
  std::vector<double> readings; // mm, fixed source
  double surfaceRmsNm;          // the reduction program's figures
  double strehl;
};

class LiteratureMirror : public ::testing::TestWithParam<LiteratureCase> {};

TEST_P(LiteratureMirror, ReducesToTheSurfaceRmsThePublishedReductionGave) {
  const LiteratureCase &c = GetParam();
  std::string text = "format = foucault\ndiameter = " + num(c.diameter) +
                     "\nradius = " + num(c.radius) + "\nsource = fixed\n";
  for (std::size_t k = 0; k < c.h.size(); ++k) {
    text += num(c.h[k] - 0.05) + " " + num(c.h[k] + 0.05) + " " + num(c.readings[k]) + "\n";
  }
  const SurfaceReduction r = reduceText(text);
  ASSERT_TRUE(r.surface) << r.problem;
  FigureInputs in;
  in.diameter = c.diameter;
  in.fNumber = std::stod(r.surface->fNumberText);
  const SurfaceFigure f = analyseFigure(analysedHeights(*r.surface), in);
  EXPECT_NEAR(f.surfaceRmsNm, c.surfaceRmsNm, 0.1 * c.surfaceRmsNm) << c.source;
  EXPECT_NEAR(f.strehl, c.strehl, 0.005) << c.source;
  // The three-term fit smooths the zones away and reads the mirror better than it is.
  const SurfaceReduction smooth = reduceText(text + "reduction = smooth\n");
  ASSERT_TRUE(smooth.surface) << smooth.problem;
  const SurfaceFigure fs = analyseFigure(analysedHeights(*smooth.surface), in);
  EXPECT_LT(fs.surfaceRmsNm, 0.8 * c.surfaceRmsNm) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    AtmList, LiteratureMirror,
    ::testing::Values(
        // M. Holm, "Re: ATM First Foucault Readings" (ATM mailing list, as archived at
        // ipingthereforeiam.com/bbs, echo atm, message 7575): a 200 mm mirror, ROC 2825.75 mm,
        // Carlin zone radii 37.7698, 62.6872, 79.7306, 93.6752 mm, fixed source, the averages
        // of four runs of readings; Sixtests gives 4.8 nm RMS deviation from a parabola and a
        // Strehl ratio of 0.988.
        LiteratureCase{"Holm, 200 mm",
                       200,
                       2825.75,
                       {37.7698, 62.6872, 79.7306, 93.6752},
                       {0, 1.32715, 1.79705, 2.63525},
                       4.8,
                       0.988}));

// ---------------------------------------------------------------------------------------------
// Constructed mirrors of known figure, read at the bench as the normal's foot at each zone
// radius (z + y / z'), moving source.

// Readings of the surface z (mirror mm) with slope dz at the zone radii of a mask of `zones`
// touching zones of equal area (mean rule), as a file.
std::string constructedReadings(double diameter, double radius, int zones,
                                const std::function<double(double)> &z,
                                const std::function<double(double)> &dz,
                                const std::string &extra = "") {
  std::string text = "format = foucault\ndiameter = " + num(diameter) +
                     "\nradius = " + num(radius) + "\nsource = moving\n" + extra;
  double inner = 0;
  for (int k = 1; k <= zones; ++k) {
    const double outer = diameter / 2 * std::sqrt(static_cast<double>(k) / zones);
    const double h = (inner + outer) / 2;
    text += num(inner) + " " + num(outer) + " " + num(z(h) + h / dz(h) - radius + 7.0) + "\n";
    inner = outer;
  }
  return text;
}

// A paraboloid with a Zernike term of the sixth or eighth degree, its coefficient set for a
// wavefront RMS of 10 nm (the term's RMS over the pupil is c / √(n + 1) and it is orthogonal to
// piston and focus), read through 6 zones: the field's reduction gives that RMS within 5 %,
// where the three-term fit smooths most of it away.
TEST(ConstructedMirror, AZonalErrorOfKnownRmsReadThroughSixZones) {
  struct Term {
    int degree;
    double wavefrontRmsNm;
  };
  for (const Term t : {Term{6, 10.0}, Term{8, 10.0}}) {
    const double diameter = 200;
    const double radius = 2000;
    const double rho = diameter / 2;
    const double coefficient = t.wavefrontRmsNm / 2 * 1e-6 * std::sqrt(t.degree + 1.0);
    // R_n^0 and its derivative by the explicit sums.
    auto radial = [&](double r, bool derivative) {
      const double x = r / rho;
      double sum = 0;
      for (int k = 0; k <= t.degree / 2; ++k) {
        const double c = std::tgamma(t.degree - k + 1) /
                         (std::tgamma(k + 1) * std::pow(std::tgamma(t.degree / 2 - k + 1), 2)) *
                         (k % 2 == 0 ? 1 : -1);
        const int p = t.degree - 2 * k;
        sum += derivative ? (p == 0 ? 0 : c * p * std::pow(x, p - 1) / rho) : c * std::pow(x, p);
      }
      return sum;
    };
    auto z = [&](double r) { return r * r / (2 * radius) + coefficient * radial(r, false); };
    auto dz = [&](double r) { return r / radius + coefficient * radial(r, true); };
    const std::string text = constructedReadings(diameter, radius, 6, z, dz);
    const SurfaceReduction r = reduceText(text);
    ASSERT_TRUE(r.surface) << r.problem;
    FigureInputs in;
    in.diameter = diameter;
    in.fNumber = std::stod(r.surface->fNumberText);
    const SurfaceFigure f = analyseFigure(analysedHeights(*r.surface), in);
    EXPECT_NEAR(f.rmsNm, t.wavefrontRmsNm, 0.05 * t.wavefrontRmsNm) << "degree " << t.degree;
    // The three-term slope fit integrates to r², r⁴, r⁶: it holds the sixth degree, and loses
    // most of the eighth.
    if (t.degree == 8) {
      const SurfaceReduction smooth = reduceText(text + "reduction = smooth\n");
      ASSERT_TRUE(smooth.surface) << smooth.problem;
      EXPECT_LT(analyseFigure(analysedHeights(*smooth.surface), in).rmsNm, 0.8 * t.wavefrontRmsNm);
    }
  }
}

// Exact conics of any ε from f/3 to f/8 read through 6 zones come back within 1 nm RMS of
// their error against the paraboloid of R (piston and focus out).
TEST(ConstructedMirror, ConicsRoundTripWithinOneNanometre) {
  for (const double fNumber : {3.0, 4.0, 5.0, 6.0, 8.0}) {
    for (const double eps : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
      const double diameter = 250;
      const double radius = 2 * fNumber * diameter;
      const std::string text = constructedReadings(
          diameter, radius, 6, [&](double r) { return conicSag(r, radius, eps); },
          [&](double r) { return conicSlope(r, radius, eps); }, "readingError = 0\n");
      const SurfaceReduction r = reduceText(text);
      ASSERT_TRUE(r.surface) << r.problem;
      const auto got = withoutPistonFocus([&](int n) { return r.surface->error[std::size_t(n)]; });
      const auto want = conicError(diameter, radius, eps);
      EXPECT_LT(rmsDifferenceNm(got, want, diameter), 1.0) << "f/" << fNumber << " ε " << eps;
    }
  }
}

// The spread of the figure that a reading error gives: none without readings; with the
// default 0.01 mm it grows in proportion to the error (a linear propagation holds for errors
// well above the mirror's own), and the draws are the same at every import.
TEST(ReadingError, GivesTheSpreadOfTheFigureInProportion) {
  const double c6 = 20e-6;
  auto z = [&](double r) { return r * r / 4000 + c6 * std::pow(r / 100, 6); };
  auto dz = [&](double r) { return r / 2000 + 6 * c6 * std::pow(r / 100, 5) / 100; };
  FigureInputs in;
  in.diameter = 200;
  in.fNumber = 5;
  std::array<double, 2> spread{};
  const char *headers[] = {"", "readingError = 0.02\n"};
  for (std::size_t k = 0; k < 2; ++k) {
    const SurfaceReduction r = reduceText(constructedReadings(200, 2000, 6, z, dz, headers[k]));
    ASSERT_TRUE(r.surface) << r.problem;
    EXPECT_EQ(r.surface->readingError, k == 0 ? kDefaultReadingError : 0.02);
    ASSERT_EQ(r.surface->readingDraws.size(), static_cast<std::size_t>(kReadingDraws));
    // The draws scatter about the mirror's own figure.
    double sum = 0;
    double sum2 = 0;
    for (const auto &d : r.surface->readingDraws) {
      const double rms = analyseFigure(d, in).rmsNm;
      sum += rms;
      sum2 += rms * rms;
    }
    const double mean = sum / kReadingDraws;
    spread[k] = std::sqrt((sum2 - kReadingDraws * mean * mean) / (kReadingDraws - 1));
    EXPECT_NEAR(mean, analyseFigure(analysedHeights(*r.surface), in).rmsNm, 2 * spread[k]);
    EXPECT_GT(spread[k], 0.0);
    // Seeded: the same draws again.
    const SurfaceReduction again = reduceText(constructedReadings(200, 2000, 6, z, dz, headers[k]));
    EXPECT_EQ(again.surface->readingDraws, r.surface->readingDraws);
  }
  EXPECT_NEAR(spread[1] / spread[0], 2.0, 0.4);
  const SurfaceReduction none =
      reduceText(constructedReadings(200, 2000, 6, z, dz, "readingError = 0\n"));
  ASSERT_TRUE(none.surface);
  EXPECT_TRUE(none.surface->readingDraws.empty());
}

// A turned-down edge of a profile import shows in the figure: an error −A ((r − r0) / w)² over
// the outer w mm, against its true RMS from a fine quadrature of the continuous profile with
// piston and focus fitted out (u = r² / ρ² uniform in area). 5 mm wide within 10 %; 2 mm wide,
// two grid steps of the model, at least 80 % of it (the trapezoid rule over so steep an edge
// reads a little more).
TEST(TurnedEdge, ShowsInTheRmsOfAProfileImport) {
  for (const double width : {5.0, 2.0}) {
    const double rho = 100;
    const double depth = 100; // nm of the surface
    auto error = [&](double r) {
      const double t = (r - (rho - width)) / width;
      return t > 0 ? -depth * t * t : 0.0;
    };
    std::string text = "format = profile\ndiameter = 200\nradius = 2000\nunits = nm\n"
                       "kind = surface\nreference = paraboloid\n";
    for (int k = 0; k <= 2000; ++k) {
      const double r = k * 0.05;
      text += num(r) + " " + num(error(r)) + "\n";
    }
    constexpr int kSteps = 400000;
    double m0 = 0;
    double m1 = 0;
    for (int k = 0; k < kSteps; ++k) {
      const double u = (k + 0.5) / kSteps;
      m0 += error(rho * std::sqrt(u)) / kSteps;
      m1 += (u - 0.5) * error(rho * std::sqrt(u)) / kSteps;
    }
    const double b = 12 * m1;
    const double a = m0 - b / 2;
    double sum2 = 0;
    for (int k = 0; k < kSteps; ++k) {
      const double u = (k + 0.5) / kSteps;
      const double e = error(rho * std::sqrt(u)) - a - b * u;
      sum2 += e * e / kSteps;
    }
    const double truth = 2 * std::sqrt(sum2); // wavefront, nm
    const SurfaceReduction r = reduceText(text);
    ASSERT_TRUE(r.surface) << r.problem;
    FigureInputs in;
    in.diameter = 200;
    in.fNumber = 5;
    const double got = analyseFigure(analysedHeights(*r.surface), in).rmsNm;
    if (width == 5.0) {
      EXPECT_NEAR(got, truth, 0.1 * truth);
    } else {
      EXPECT_GE(got, 0.8 * truth);
      EXPECT_LE(got, 1.25 * truth);
    }
  }
}

} // namespace
} // namespace polishsim

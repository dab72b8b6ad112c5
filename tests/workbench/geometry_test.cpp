// SPDX-License-Identifier: GPL-3.0-or-later

// Cross points, inverse trigonometric helpers and strip areas of the overlap workbench.
#include <gtest/gtest.h>

#include <cmath>

#include "common/constants.h"
#include "workbench/overlap_geometry.h"

namespace polishsim {
namespace {

TEST(ArcFunctions, ExactOneTakesItsOwnBranch) {
  EXPECT_EQ(arcCos(1.0), 0.0);
  EXPECT_EQ(arcSin(1.0), kPi / 2);
  EXPECT_DOUBLE_EQ(arcSin(1.0), 1.570796326794895);
}

TEST(ArcFunctions, AgreeWithTheLibraryInsideTheRange) {
  for (double v : {-0.999, -0.5, 0.0, 0.3, 0.5625, 0.9999}) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(arcCos(v), std::acos(v), 1e-13);
    EXPECT_NEAR(arcSin(v), std::asin(v), 1e-13);
  }
}

// Mirror 0.5, tool 0.4. Measured from the mirror centre towards the tool, the cross point lies at
// crs_mot - (r2 - d) in the mirror-on-top frame and at r1 - crs_tot in the tool-on-top frame.
TEST(CrossPoints, BothFramesLocateTheSamePoint) {
  EXPECT_NEAR(crossPointMot(0.5, 0.4, 0.15), 0.625, 1e-15);
  EXPECT_NEAR(crossPointTot(0.5, 0.4, 0.15), 0.125, 1e-15);
  for (double d = 0.11; d < 0.4; d += 0.03) {
    SCOPED_TRACE(d);
    const double crsMot = crossPointMot(0.5, 0.4, d);
    const double u = crsMot - (0.4 - d);
    EXPECT_NEAR(u, 0.5 - crossPointTot(0.5, 0.4, d), 1e-12);
    // On the tool circle at height y, and on the mirror circle as well.
    const double y2 = 0.16 - (crsMot - 0.4) * (crsMot - 0.4);
    EXPECT_NEAR(u * u + y2, 0.25, 1e-12);
  }
}

TEST(CrossPoints, EqualCirclesCrossInTheMiddleOfTheLens) {
  for (double d : {0.05, 0.2, 0.45}) {
    EXPECT_NEAR(crossPointMot(0.5, 0.5, d), 0.5 - d / 2, 1e-14);
    EXPECT_NEAR(crossPointTot(0.5, 0.5, d), 0.5 - d / 2, 1e-14);
  }
}

TEST(HalfDiskStrip, StripBeyondTheCircleCountsAsZero) {
  EXPECT_EQ(halfDiskStrip(0.5, 1.0, 0.01), 0.0);
  // The first strip is a trapezoid from the tip: half-chord 0 at t = 0.
  EXPECT_NEAR(halfDiskStrip(0.5, 0.0, 0.01), std::sqrt(0.25 - 0.49 * 0.49) * 0.01 / 2, 1e-16);
}

struct LensCase {
  double b;
  double x;
  double area;
};

TEST(LensStrip, SamplesOfTheDeveloperCheck) {
  const LensCase cases[] = {{0.1, 0.2, 0.024000}, {0.1, 0.6, 0.027495}, {0.0, 0.6, 0.029394}};
  for (const LensCase &c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(lensStrip(0.5, c.b, c.x, 0.03), c.area, 5e-7);
  }
  // Beyond the far tip the mirrored position is negative: 0, not a square-root error.
  EXPECT_EQ(lensStrip(0.5, 0.1, 0.95, 0.002), 0.0);
}

TEST(OverlapStrips, ToolWhollyOnTheMirrorUsesTheToolsOwnChord) {
  for (double x : {0.0, 0.1, 0.3, 0.59}) {
    const Strip m = overlapStripMot(0.5, 0.3, 0.1, x, 0.002);
    const Strip t = overlapStripTot(0.5, 0.3, 0.1, x, 0.002);
    EXPECT_NEAR(m.halfChord, std::sqrt(0.09 - (0.3 - x) * (0.3 - x)), 1e-15);
    EXPECT_EQ(m.halfChord, t.halfChord);
    EXPECT_EQ(m.area, 2 * m.halfChord * 0.002);
  }
  EXPECT_EQ(overlapStripMot(0.5, 0.3, 0.1, 0.6, 0.002).halfChord, 0.0);
}

TEST(OverlapStrips, OffsetAtOrBeyondTheToolRadiusHasNoContact) {
  // Once the tool overhangs the edge (d > r1 - r2), an offset of r2 or more counts as no contact.
  for (double x : {0.0, 0.1, 0.4, 0.79}) {
    EXPECT_EQ(overlapStripMot(0.5, 0.4, 0.4, x, 0.002).area, 0.0);
    EXPECT_EQ(overlapStripTot(0.5, 0.4, 0.45, x, 0.002).area, 0.0);
    EXPECT_EQ(overlapStripMot(0.5, 0.2, 0.31, x, 0.002).area, 0.0);
  }
  // A small tool still wholly on the mirror at d = r2 has its full chord.
  EXPECT_GT(overlapStripMot(0.5, 0.2, 0.2, 0.2, 0.002).area, 0.0);
}

TEST(OverlapStrips, CrossingOutlinesAreBoundedByTheNearerArc) {
  // Mirror on top, r2 = 0.4, d = 0.15: tool arc before the cross point at 0.625, mirror arc after.
  const Strip before = overlapStripMot(0.5, 0.4, 0.15, 0.3, 0.002);
  EXPECT_NEAR(before.halfChord, std::sqrt(0.16 - 0.01), 1e-15);
  const Strip after = overlapStripMot(0.5, 0.4, 0.15, 0.7, 0.002);
  EXPECT_NEAR(after.halfChord, std::sqrt(0.25 - 0.45 * 0.45), 1e-15);
  EXPECT_EQ(overlapStripMot(0.5, 0.4, 0.15, 0.76, 0.002).halfChord, 0.0);
  // Tool on top: mirror arc before 0.125, tool arc after; the tool's far edge is at 0.75.
  EXPECT_NEAR(overlapStripTot(0.5, 0.4, 0.15, 0.1, 0.002).halfChord, std::sqrt(0.25 - 0.16), 1e-15);
  EXPECT_NEAR(overlapStripTot(0.5, 0.4, 0.15, 0.4, 0.002).halfChord, std::sqrt(0.16 - 0.05 * 0.05),
              1e-15);
  EXPECT_EQ(overlapStripTot(0.5, 0.4, 0.15, 0.76, 0.002).halfChord, 0.0);
}

} // namespace
} // namespace polishsim

namespace polishsim {
namespace {

// The exact overlap moments against closed forms known without them: a disc wholly inside the
// other (area pi r^2, first moment about a point pi r^2 times the lever, second pi r^4 / 4 plus
// pi r^2 times the lever squared), the lens of two equal circles (2 R^2 acos(d / 2R) -
// (d / 2) sqrt(4 R^2 - d^2)), a half disc (first moment 2 r^3 / 3 about its straight edge), and
// discs apart (nothing).
TEST(OverlapMoments, MatchClosedForms) {
  const double pi = std::acos(-1.0);
  {
    // Tool 0.2 wholly under the mirror (MOT, centres 0.1 apart): the tool disc.
    const DiscPair discs{0.2, 0.5, 0.1};
    const AreaMoments m = overlapMoments(discs, -1, 2, 0.05);
    EXPECT_NEAR(m.area, pi * 0.04, 1e-15);
    EXPECT_NEAR(m.first, pi * 0.04 * 0.15, 1e-15);
    EXPECT_NEAR(m.second, pi * 0.0016 / 4 + pi * 0.04 * 0.0225, 1e-15);
  }
  {
    // Tool 0.3 on the mirror, touching its edge from inside (TOT, no overhang).
    const DiscPair discs{0.5, 0.3, 0.2};
    const AreaMoments m = overlapMoments(discs, -1, 2, 0.3);
    EXPECT_NEAR(m.area, pi * 0.09, 1e-15);
    EXPECT_NEAR(m.first, 0.0, 1e-15);
  }
  for (double d : {0.05, 0.3, 0.9}) {
    const DiscPair discs{0.5, 0.5, d};
    const AreaMoments m = overlapMoments(discs, -1, 2, 0.0);
    EXPECT_NEAR(m.area, 2 * 0.25 * std::acos(d / 1.0) - d / 2 * std::sqrt(1.0 - d * d), 1e-14) << d;
    // The lens is symmetric about the middle of its span, x = (1 - d) / 2.
    EXPECT_NEAR(m.first, m.area * (1 - d) / 2, 1e-14) << d;
  }
  {
    // The half of a disc of radius 0.4 left of its centre, moments about its straight edge.
    const DiscPair discs{0.4, 0.45, 0.0};
    const AreaMoments m = overlapMoments(discs, 0.0, 0.4, 0.4);
    EXPECT_NEAR(m.area, pi * 0.16 / 2, 1e-15);
    EXPECT_NEAR(m.first, -2 * 0.064 / 3, 1e-15);
    EXPECT_NEAR(m.second, pi * 0.0256 / 8, 1e-15);
  }
  // Pieces add up to the whole.
  const DiscPair discs{0.5, 0.25, 0.4};
  const AreaMoments whole = overlapMoments(discs, -1, 2, 0.1);
  const AreaMoments left = overlapMoments(discs, -1, 0.13, 0.1);
  const AreaMoments right = overlapMoments(discs, 0.13, 2, 0.1);
  EXPECT_NEAR(left.area + right.area, whole.area, 1e-15);
  EXPECT_NEAR(left.second + right.second, whole.second, 1e-15);
  EXPECT_EQ(overlapMoments({0.5, 0.2, 1.3}, -1, 2, 0.0).area, 0.0);
  EXPECT_EQ(overlapMoments(discs, 0.3, 0.2, 0.0).area, 0.0);
}

} // namespace
} // namespace polishsim

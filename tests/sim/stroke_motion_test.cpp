// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>

#include "sim/stroke_motion.h"

namespace polishsim {
namespace {

// Checks the geometry beneath a polishing pass: where a harmonic stroke is at a given angle in
// degrees, how a drawn segment is cut into steps, and which grid points the tool covers in either
// mode. The tests share no state; each builds its stroke or path from the small helpers here.
// Expected values are worked out by hand, with a tolerance of 1e-15 where rounding may show.
HarmonicStroke defaultStroke() {
  HarmonicStroke h;
  h.amplitudeX = 0.05;
  h.amplitudeY = 0.30;
  h.ratioY = 1;
  return h;
}

TEST(StrokePosition, DefaultStrokeAtZeroAndNinetyDegrees) {
  const StrokePoint p0 = strokePosition(defaultStroke(), 0);
  EXPECT_NEAR(p0.x, 0.05, 1e-15);
  EXPECT_NEAR(p0.y, 0.0, 1e-15);
  const StrokePoint p90 = strokePosition(defaultStroke(), 90);
  EXPECT_NEAR(p90.x, 0.0, 1e-15);
  EXPECT_NEAR(p90.y, 0.30, 1e-15);
}

TEST(StrokePosition, ShiftsMoveTheTrackAndPhaseLeadsX) {
  HarmonicStroke h = defaultStroke();
  h.shiftX = 0.1;
  h.shiftY = 0.02;
  // At 90 degrees the cosine term of x vanishes and y is at its full amplitude, so x shows the
  // shift alone and y is 0.30 + 0.02.
  const StrokePoint p = strokePosition(h, 90);
  EXPECT_NEAR(p.x, 0.1, 1e-15);
  EXPECT_NEAR(p.y, 0.32, 1e-15); // positive shiftY is further down
  // Ratio 2 and phase 90: x = -0.05 sin t, y = 0.3 sin 2t (a figure eight on its side).
  h = defaultStroke();
  h.ratioY = 2;
  h.phaseDeg = 90;
  // Doubling 45 degrees puts y at its peak of 0.30, while x is 0.05 cos(45 + 90), about -0.035.
  const StrokePoint q = strokePosition(h, 45);
  EXPECT_NEAR(q.x, -0.05 * std::sin(45 / 57.29577951308238), 1e-15);
  EXPECT_NEAR(q.y, 0.30, 1e-15);
}

StrokePath twoPoints(double x0, double y0, double x1, double y1) {
  StrokePath path;
  path.STX[0] = x0;
  path.STY[0] = y0;
  path.STX[1] = x1;
  path.STY[1] = y1;
  // BL_END is the index of the last point, not a count, so 1 describes a single segment.
  path.BL_END = 1;
  return path;
}

TEST(SegmentWalk, HalfStepRoundsToEvenAndLastStepLandsOnThePoint) {
  // Length 0.0125 along Y (store y upward) at step 0.005: q = 2.5, n = 2.
  const StrokePath path = twoPoints(0.1, 0.0, 0.1, 0.0125);
  const SegmentWalk w = walkSegment(path, 1, strokeStepLength(1));
  EXPECT_DOUBLE_EQ(w.q, 2.5);
  EXPECT_EQ(w.n, 2);
  // Grid axes: y turned downward.
  EXPECT_DOUBLE_EQ(w.position(0).y, 0.0);
  // Steps before the last advance by the full step length, not by an equal share of the segment;
  // the last one covers the remaining 0.0075.
  EXPECT_NEAR(w.position(1).y, -0.005, 1e-15);
  EXPECT_DOUBLE_EQ(w.position(2).y, -0.0125);
  EXPECT_DOUBLE_EQ(w.position(2).x, 0.1);
}

TEST(SegmentWalk, ZeroLengthSegmentStillMakesOneStep) {
  const StrokePath path = twoPoints(0.3, -0.1, 0.3, -0.1);
  const SegmentWalk w = walkSegment(path, 1, strokeStepLength(5));
  // A quotient of 1 in place of 0 keeps the walk to a single step that ends on the point.
  EXPECT_EQ(w.q, 1.0);
  EXPECT_EQ(w.n, 1);
  EXPECT_EQ(w.position(1).x, 0.3);
  EXPECT_EQ(w.position(1).y, 0.1);
}

TEST(SegmentWalk, StepValueZeroMeansOneGridPitch) {
  EXPECT_DOUBLE_EQ(strokeStepLength(0), 0.005);
  EXPECT_DOUBLE_EQ(strokeStepLength(6), 0.03);
  const StrokePath path = twoPoints(0, 0, 0.05, 0);
  const SegmentWalk w = walkSegment(path, 1, strokeStepLength(0));
  EXPECT_EQ(w.n, 10);
  EXPECT_NEAR(w.position(3).x, 0.015, 1e-15);
}

TEST(SegmentWalk, NegativeStepGivesNoSteps) {
  const StrokePath path = twoPoints(0, 0, 0.05, 0);
  // Only the sign matters here: a loop counting from 1 up to n then has nothing to do.
  const SegmentWalk w = walkSegment(path, 1, strokeStepLength(-1));
  EXPECT_LT(w.n, 0);
}

TEST(SegmentWalk, PointAtInfinityIsOneStep) {
  const StrokePath path = twoPoints(0, 0, HUGE_VAL, 0);
  const SegmentWalk w = walkSegment(path, 1, strokeStepLength(1));
  // An infinite length has no usable step count, so one step is expected; the position itself is
  // not checked.
  EXPECT_EQ(w.n, 1);
}

// Contact is strict: toolr + 0.003 is under the tool, toolr + 0.004 is not.
struct ContactCase {
  bool mot;
  double strokeX; // stroke position, the grid point is (0.5, 0)
  bool expected;
};

class ContactTolerance : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ContactTolerance, StrictComparison) {
  const ContactCase c = GetParam();
  // Reflection puts the MOT centre at -strokeX, so 0.003 in MOT and -0.003 in TOT both place the
  // centre 0.503 from the grid point. That is why the cases carry opposite signs.
  const bool got =
      c.mot ? inContactMot(0.5, c.strokeX, 0, 0.5, 0) : inContactTot(0.5, c.strokeX, 0, 0.5, 0);
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactTolerance,
                         ::testing::Values(ContactCase{true, 0.003, true},
                                           ContactCase{true, 0.004, false},
                                           ContactCase{false, -0.003, true},
                                           ContactCase{false, -0.004, false}));

TEST(Contact, MotRegionIsCentredOnTheReflectedPosition) {
  // Stroke position (0.1, 0): in MOT the tool's centre is at (-0.1, 0) in the mirror's frame.
  EXPECT_TRUE(inContactMot(0.05, 0.1, 0, -0.1 - 0.05, 0));
  EXPECT_FALSE(inContactMot(0.05, 0.1, 0, 0.1, 0));
  EXPECT_TRUE(inContactTot(0.05, 0.1, 0, 0.1, 0));
  EXPECT_FALSE(inContactTot(0.05, 0.1, 0, -0.1, 0));
}

TEST(Contact, NotANumberIsNeverInContact) {
  // Comparisons with NaN are false, so contact has to be the true outcome of a less-than test; a
  // negated test would count these points as covered. The infinite position fails because its
  // distance exceeds every finite limit.
  EXPECT_FALSE(inContactTot(0.5, NAN, 0, 0, 0));
  EXPECT_FALSE(inContactMot(NAN, 0, 0, 0, 0));
  EXPECT_FALSE(inContactTot(0.5, HUGE_VAL, 0, 0, 0));
}

} // namespace
} // namespace polishsim

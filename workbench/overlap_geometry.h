// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Geometry of a tool disc overlapping the mirror disc: inverse trigonometric helpers, the point
// where the two outlines cross, and the strips perpendicular to the line of centres.
// Normalised mirror units (mirror radius 0.5); the line of centres is the x axis.
namespace polishsim {

// Arc cosine in radians through the arctangent, for -1 < v <= 1 (exactly 0 for v = 1.0).
double arcCos(double v);
// Arc sine in radians through the arctangent, for -1 < v <= 1 (pi / 2 with the 15-digit pi for
// v = 1.0).
double arcSin(double v);

// Abscissa of the outlines' cross point in the mirror-on-top frame (tool edge on the mirror
// side at 0, tool centre at r2, mirror centre at r2 - d); for r1 - r2 < d < r2.
double crossPointMot(double r1, double r2, double d);
// Abscissa of the outlines' cross point in the tool-on-top frame (mirror edge on the tool side
// at 0, mirror centre at r1, tool centre at r1 - d); for r1 - r2 < d < r2.
double crossPointTot(double r1, double r2, double d);

// Area of the strip t..t+h under one half of a circle of radius r spanning 0..2r (trapezoid);
// ends beyond the circle count as a half-chord of 0.
double halfDiskStrip(double r, double t, double h);

// Area 2 s h of the strip at x (from the lens's left tip) of the lens of two circles of radius r
// whose centres are b apart; s is taken at the strip's left end.
double lensStrip(double r, double b, double x, double h);

// Half-chord s of the contact region at a strip's left end and the strip area 2 s h.
struct Strip {
  double halfChord = 0.0;
  double area = 0.0;
};

// Strip of the overlap of mirror (r1) and tool (r2) at offset d, mirror-on-top frame.
Strip overlapStripMot(double r1, double r2, double d, double x, double h);
// Strip of the overlap at offset d: the tool's own frame while the tool lies wholly on the
// mirror, otherwise the tool-on-top frame.
Strip overlapStripTot(double r1, double r2, double d, double x, double h);

} // namespace polishsim

namespace polishsim {

// The overlap of two discs on the x axis: the lower disc (radius lowerRadius) with its edge at
// x = 0 and its centre at x = lowerRadius, the upper disc (radius upperRadius) with its centre
// at x = lowerRadius - shift (shift >= 0). Normalised mirror units.
struct DiscPair {
  double lowerRadius = 0.0;
  double upperRadius = 0.0;
  double shift = 0.0;
};

// Where the overlap lies along x; empty (to <= from) when the discs do not overlap.
struct OverlapExtent {
  double from = 0.0;
  double to = 0.0;
};
OverlapExtent overlapExtent(const DiscPair &discs);

// Area of the overlap between x = from and x = to, and its first and second moments about
// x = origin (the integrals of 1, x - origin and (x - origin)^2), exactly: the closed forms of
// the circular segments on either side of the abscissa where the two chords are equal.
struct AreaMoments {
  double area = 0.0;
  double first = 0.0;
  double second = 0.0;
};
AreaMoments overlapMoments(const DiscPair &discs, double from, double to, double origin);

} // namespace polishsim

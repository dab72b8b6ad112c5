// SPDX-License-Identifier: GPL-3.0-or-later

#include "workbench/overlap_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/constants.h"

namespace polishsim {
namespace {

// Half-chord of a circle of radius r at distance u from its centre; 0 outside the circle.
double halfChordAt(double r, double u) {
  const double q = r * r - u * u;
  return q > 0 ? std::sqrt(q) : 0.0;
}

} // namespace

double arcCos(double v) {
  if (v == 1.0) {
    return 0.0;
  }
  return std::atan(-v / std::sqrt(1 - v * v)) + 2 * std::atan(1.0);
}

double arcSin(double v) {
  if (v == 1.0) {
    return kPi / 2;
  }
  return std::atan(v / std::sqrt(1 - v * v));
}

double crossPointMot(double r1, double r2, double d) {
  const double c = ((r1 * r1 - r2 * r2) - d * d) / (2 * d * r2);
  const double theta = arcCos(c);
  return r2 * std::cos(theta) + r2;
}

double crossPointTot(double r1, double r2, double d) {
  const double c = -((r1 * r1 - r2 * r2) - d * d) / (2 * d * r2);
  const double alpha = arcCos(c);
  return r2 * std::cos(alpha) + r2 - (d - (r1 - r2));
}

double halfDiskStrip(double r, double t, double h) {
  const double s1 = halfChordAt(r, r - t);
  const double s2 = halfChordAt(r, r - t - h);
  return (s2 + s1) * h / 2;
}

double lensStrip(double r, double b, double x, double h) {
  const double c = (2 * r - b) / 2;
  double s = 0.0;
  if (x < c) {
    s = halfChordAt(r, r - x);
  } else {
    const double w = c - (x - c);
    const double q = r * r - (r - w) * (r - w);
    s = q > 0 ? std::sqrt(q) : 0.0;
  }
  return 2 * s * h;
}

namespace {

// The cases both frames share: the tool wholly on the mirror (strips in the tool's own frame,
// tool edge at 0) and the tool centre off the mirror (no contact). Otherwise the half-chord comes
// from partialHalfChord(), the frame's own rule for a tool partly over the mirror's edge.
template <typename PartialHalfChord>
Strip overlapStrip(double r1, double r2, double d, double x, double h,
                   PartialHalfChord partialHalfChord) {
  double s = 0.0;
  const double inside = r1 - r2;
  if (inside >= d) {
    if (2 * r2 - x > 0) {
      s = halfChordAt(r2, r2 - x);
    }
  } else if (d >= r2) {
    s = 0.0;
  } else {
    s = partialHalfChord();
  }
  return {s, 2 * s * h};
}

} // namespace

Strip overlapStripMot(double r1, double r2, double d, double x, double h) {
  return overlapStrip(r1, r2, d, x, h, [&] {
    const double crs = crossPointMot(r1, r2, d);
    if (x < crs) {
      return halfChordAt(r2, r2 - x);
    }
    const double v = x - (r2 - d);
    return v < r1 ? halfChordAt(r1, v) : 0.0;
  });
}

Strip overlapStripTot(double r1, double r2, double d, double x, double h) {
  return overlapStrip(r1, r2, d, x, h, [&] {
    const double crs = crossPointTot(r1, r2, d);
    if (x < crs) {
      return halfChordAt(r1, r1 - x);
    }
    const double w = x + (d - (r1 - r2));
    return 2 * r2 > w ? halfChordAt(r2, r2 - w) : 0.0;
  });
}

} // namespace polishsim

namespace polishsim {
namespace {

// The integrals of 1, u + c and (u + c)^2 times the chord 2 sqrt(r^2 - u^2) over u1 <= u <= u2
// (clamped to the disc), u measured from the disc's centre.
AreaMoments discSlice(double r, double c, double u1, double u2) {
  u1 = std::clamp(u1, -r, r);
  u2 = std::clamp(u2, -r, r);
  if (!(u2 > u1)) {
    return {};
  }
  struct Primitive {
    double s0, s1, s2; // of sqrt(r^2 - u^2) times 1, u and u^2
  };
  auto primitive = [r](double u) {
    // Half-chord and angle from the same differences, so that near the disc's edge (where the
    // arc sine of u / r would lose half its digits) the two terms still cancel.
    const double q = std::sqrt(std::max(0.0, (r - u) * (r + u)));
    const double angle = std::atan2(u, q);
    return Primitive{(u * q + r * r * angle) / 2, -q * q * q / 3,
                     u * (2 * u * u - r * r) * q / 8 + r * r * r * r * angle / 8};
  };
  const Primitive a = primitive(u1);
  const Primitive b = primitive(u2);
  const double s0 = b.s0 - a.s0;
  const double s1 = b.s1 - a.s1;
  const double s2 = b.s2 - a.s2;
  return {2 * s0, 2 * (s1 + c * s0), 2 * (s2 + 2 * c * s1 + c * c * s0)};
}

} // namespace

OverlapExtent overlapExtent(const DiscPair &discs) {
  const double upperCentre = discs.lowerRadius - discs.shift;
  return {std::max(0.0, upperCentre - discs.upperRadius),
          std::min(2 * discs.lowerRadius, upperCentre + discs.upperRadius)};
}

AreaMoments overlapMoments(const DiscPair &discs, double from, double to, double origin) {
  const OverlapExtent extent = overlapExtent(discs);
  const double lo = std::max(extent.from, from);
  const double hi = std::min(extent.to, to);
  if (!(hi > lo)) {
    return {};
  }
  const double rl = discs.lowerRadius;
  const double ru = discs.upperRadius;
  const double lowerCentre = rl;
  const double upperCentre = rl - discs.shift;
  // Left of `equal` the lower disc's chord is the shorter one, right of it the upper disc's.
  double equal = 0.0;
  if (discs.shift > 0) {
    equal = (lowerCentre + upperCentre) / 2 - (rl * rl - ru * ru) / (2 * discs.shift);
  } else {
    equal = rl < ru ? std::numeric_limits<double>::infinity()
                    : -std::numeric_limits<double>::infinity();
  }
  AreaMoments out;
  if (std::min(hi, equal) > lo) {
    const AreaMoments l =
        discSlice(rl, lowerCentre - origin, lo - lowerCentre, std::min(hi, equal) - lowerCentre);
    out.area += l.area;
    out.first += l.first;
    out.second += l.second;
  }
  if (hi > std::max(lo, equal)) {
    const AreaMoments u =
        discSlice(ru, upperCentre - origin, std::max(lo, equal) - upperCentre, hi - upperCentre);
    out.area += u.area;
    out.first += u.first;
    out.second += u.second;
  }
  return out;
}

} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#include "workbench/workbench_tables.h"

#include <cmath>

#include "common/constants.h"
#include "common/numbers.h"
#include "workbench/overlap_geometry.h"

namespace polishsim {
namespace {

// Builds the workbench's check tables as plain strings and computes the strip-summed disk value,
// leaving display to the caller. The two cross-point tables share one loop over offsets, which
// passes only partial overlaps to their row functions. Those rows work the crossing out again from
// the arc helpers, to show the angles that the geometry functions don't return.
constexpr const char *kCrLf = "\r\n";
constexpr double kTableR1 = 0.5;
constexpr double kTableR2 = 0.4;

std::string deg(double radians, const char *pattern) {
  return formatPattern(radians * kDegreesPerRadian, pattern);
}

// Rows for offsets 0.08, 0.09, ... while d <= 0.5 (accumulated by repeated addition); offsets
// with the tool wholly on the mirror or beyond its radius get a note instead of figures.
template <typename RowFn> std::string offsetTable(std::string header, RowFn row) {
  std::string text = std::move(header);
  const double r1 = kTableR1;
  const double r2 = kTableR2;
  // Rounding builds up in d, so changing the step arithmetic can move a boundary row such as 0.10
  // into another branch.
  for (double d = 0.08; d <= 0.5; d += 0.01) {
    // Keeps the row functions within arcCos's range: at d = r1 - r2 the tool-on-top cosine reaches
    // -1, where arcCos would divide by zero.
    if (d <= r1 - r2) {
      text += formatPattern(d, "00.0000") + " 円内  " + kCrLf;
    } else if (d >= r2) {
      text += formatPattern(d, "00.0000") + " r2 over " + kCrLf;
    } else {
      text += row(r1, r2, d);
    }
  }
  return text;
}

} // namespace

std::string crossPointAngleTable() {
  std::string text;
  // The bound sits just under 0.25 so that accumulated rounding can't drop that last row.
  for (double x = 0.5; x >= 0.248; x += -0.01) {
    const double a = arcSin(x / 0.5);
    text += formatPattern(x, "000.0000") + "  " + deg(a, "000.0000") + "   " +
            formatPattern(0.5 * std::cos(a), "000.00000") + kCrLf;
  }
  return text;
}

std::string crossPointMotTable() {
  return offsetTable(std::string("  off   crs   st1  st2   y ") + kCrLf,
                     [](double r1, double r2, double d) {
                       const double c = ((r1 * r1 - r2 * r2) - d * d) / (2 * d * r2);
                       const double theta = arcCos(c);
                       const double y = r2 * std::sin(theta);
                       // Both radii meet at the same height y, which gives the mirror-side angle:
                       // at d = 0.3, theta is 90 degrees, y and crs are 0.4 and phi is about
                       // 53.13.
                       const double phi = arcSin(r2 * std::sin(theta) / r1);
                       const double crs = r2 * std::cos(theta) + r2;
                       return formatPattern(d, "00.0000") + "  " + formatPattern(crs, "00.0000") +
                              "  " + deg(phi, "000.0000") + "   " + deg(theta, "000.0000") + "   " +
                              formatPattern(y, "000.00000") + kCrLf;
                     });
}

std::string crossPointTotTable() {
  return offsetTable(std::string(" small-tot   off   crs   st1  st2   y   x ") + kCrLf,
                     [](double r1, double r2, double d) {
                       const double c = -((r1 * r1 - r2 * r2) - d * d) / (2 * d * r2);
                       const double alpha = arcCos(c);
                       const double y = r2 * std::sin(alpha);
                       const double phi = arcSin(r2 * std::sin(alpha) / r1);
                       // The crossing lies on the tool's side of the mirror centre, so the angle
                       // is obtuse, but arcSin returns the acute one: at d = 0.3, 53.13 becomes
                       // 126.87 degrees.
                       const double st1 = kPi - phi;
                       const double crs = r2 + r2 * std::cos(alpha) - (d - (r1 - r2));
                       const double xc = r2 * std::cos(alpha);
                       return formatPattern(d, "00.0000") + "  " + formatPattern(crs, "00.0000") +
                              "  " + deg(st1, "000.0000") + "   " + deg(alpha, "000.0000") + "   " +
                              formatPattern(y, "000.00000") + "   " +
                              formatPattern(xc, "000.00000") + kCrLf;
                     });
}

std::string overlapStripTable() {
  std::string text;
  double total = 0.0;
  for (int i = 0; i <= 30; ++i) {
    const double x = i * 0.04;
    // At offset 0.15 the outlines cross at x = 0.125, so strips up to 0.12 follow the mirror's arc
    // and later ones the tool's; from x = 0.76 on they are 0.
    const Strip s = overlapStripTot(kTableR1, kTableR2, 0.15, x, 0.04);
    total += s.area;
    text += formatPattern(x, "0.00000") + "  " + formatPattern(s.area, "000.000000") + "  " +
            formatPattern(s.halfChord, "0.00000") + kCrLf;
  }
  return text + formatPattern(total, "000.000000");
}

double diskAreaByStrips() {
  double sum = 0.0;
  // The last strip starts at the disk's far edge, where both half-chords are 0, and adds nothing.
  for (std::int32_t i = 0; i <= 100; ++i) {
    const double t = i * kStripWidth;
    sum += 2 * halfDiskStrip(kMirrorRadius, t, kStripWidth);
  }
  return 2 * sum;
}

} // namespace polishsim

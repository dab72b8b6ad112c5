// SPDX-License-Identifier: GPL-3.0-or-later

#include "pressure/pressure_at_point.h"

#include <cmath>

#include "common/constants.h"
#include "pressure/pressure_lookup.h"

namespace polishsim {
namespace {

using pressure_geometry::directionAngle;
using pressure_geometry::distance;
using pressure_geometry::kLowerRadiusSameSize;
using pressure_geometry::kMirrorGate;

// Component of the point vector (wx, wy) along the stroke position (px, py).
double projection(double px, double py, double wx, double wy) {
  // The sum of products below is the cosine of the angle between the vectors. For a stroke along
  // +x and the point (0.3, 0.4) it gives 0.5 * 0.6 = 0.3. A zero stroke counts as pointing
  // straight down, so the result is then -wy.
  const double phiS = directionAngle(px, py);
  const double phiW = directionAngle(wx, wy);
  const double length = std::sqrt(wx * wx + wy * wy);
  return length * (std::sin(phiS) * std::sin(phiW) + std::cos(phiS) * std::cos(phiW));
}

} // namespace

double pressureMotSameSize(const PressureInputs &in, double px, double py, double rx, double ry) {
  // Points off either disc return before the lookup and so cannot set outOfRange.
  if (!(distance(rx, ry) <= kMirrorGate && distance(px + rx, py + ry) <= kMirrorGate)) {
    return 0.0;
  }
  // x is measured back from the rim on the stroke's side: px = 0.2 and rx = 0.3 give 0, rx = -0.5
  // gives 0.8. The wider gate lets x fall to about -0.004.
  const double x = kLowerRadiusSameSize - projection(px, py, px + rx, py + ry);
  return pressureLookup(distance(px, py), x, in.table, in.outOfRange);
}

double pressureMotSmallTool(const PressureInputs &in, double px, double py, double rx, double ry) {
  if (!(distance(rx, ry) <= kMirrorGate && distance(px + rx, py + ry) <= in.toolr)) {
    return 0.0;
  }
  const double x = in.toolr - projection(px, py, px + rx, py + ry);
  return pressureLookup(distance(px, py), x, in.table, in.outOfRange);
}

double pressureTotSameSize(const PressureInputs &in, double px, double py, double rx, double ry) {
  // The tool's own limit is the exact 0.5 here; only the mirror gets the wider gate.
  if (!(distance(rx, ry) <= kMirrorGate && distance(px - rx, py - ry) <= kLowerRadiusSameSize)) {
    return 0.0;
  }
  const double x = kLowerRadiusSameSize - projection(px, py, rx, ry);
  return pressureLookup(distance(px, py), x, in.table, in.outOfRange);
}

double pressureTotSmallTool(const PressureInputs &in, double px, double py, double rx, double ry) {
  if (!(distance(rx, ry) <= kMirrorGate && distance(rx - px, ry - py) <= in.toolr)) {
    return 0.0;
  }
  const double centreDistance = distance(px, py);
  // The tool lies wholly on the mirror: the load is spread evenly.
  if (centreDistance + in.toolr <= kMirrorRadius) {
    return 1.0;
  }
  const double x = kMirrorRadius - projection(px, py, rx, ry);
  // Past the return above, this is how far the tool overhangs the rim. For a mirror radius of 0.5,
  // a 0.2 tool centred at 0.35 gives 0.05.
  const double offset = std::abs(centreDistance - (kMirrorRadius - in.toolr));
  return pressureLookup(offset, x, in.table, in.outOfRange);
}

PressureRoutine pressureRoutineFor(bool mot, double toolr) {
  const bool sameSize = toolr == kMirrorRadius;
  if (mot) {
    return sameSize ? pressureMotSameSize : pressureMotSmallTool;
  }
  return sameSize ? pressureTotSameSize : pressureTotSmallTool;
}

} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cmath>
#include <cstdint>

#include "common/constants.h"
#include "common/pressure_table.h"

// The contact pressure at a mirror point (rx, ry) for the stroke position (px, py), one routine
// per arrangement and tool size. Mirror units; both vectors in the same axes. Each may set
// outOfRange through the table lookup.
namespace polishsim {

// The figures the routines decide with, shared with the fast pass so that its decisions fall the
// same way.
namespace pressure_geometry {

// Grid points up to this distance from the mirror's centre count as on the mirror, so the
// outermost ring of the grid is touched.
inline constexpr double kMirrorGate = 0.504;
inline constexpr double kLowerRadiusSameSize = 0.5;

inline double distance(double x, double y) { return std::sqrt(x * x + y * y); }

// Direction of (u, v): atan(v / u), plus pi for u < 0; pi/2 straight up, 3 pi/2 straight down
// and for the zero vector.
inline double directionAngle(double u, double v) {
  if (u != 0) {
    double angle = std::atan(v / u);
    if (u < 0) {
      angle += kPi;
    }
    return angle;
  }
  if (v > 0) {
    return kPi / 2;
  }
  return 3 * kPi / 2;
}

} // namespace pressure_geometry

struct PressureInputs {
  const PressureTable &table;
  double toolr;
  std::int16_t &outOfRange;
};

double pressureMotSameSize(const PressureInputs &in, double px, double py, double rx, double ry);
double pressureMotSmallTool(const PressureInputs &in, double px, double py, double rx, double ry);
double pressureTotSameSize(const PressureInputs &in, double px, double py, double rx, double ry);
double pressureTotSmallTool(const PressureInputs &in, double px, double py, double rx, double ry);

// One of the four routines above.
using PressureRoutine = double (*)(const PressureInputs &in, double px, double py, double rx,
                                   double ry);

// The routine for the arrangement (mirror on top or not) and the tool: its own one for a tool
// of exactly the mirror's radius, the small-tool one for any other.
PressureRoutine pressureRoutineFor(bool mot, double toolr);

} // namespace polishsim

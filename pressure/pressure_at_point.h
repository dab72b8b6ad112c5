#pragma once

#include <cstdint>

#include "common/pressure_table.h"

// The contact pressure at a mirror point (rx, ry) for the stroke position (px, py), one routine
// per arrangement and tool size. Mirror units; both vectors in the same axes. Each may set
// outOfRange through the table lookup.
namespace polishsim {

struct PressureInputs {
  const PressureTable& table;
  double toolr;
  std::int16_t& outOfRange;
};

double pressureMotSameSize(const PressureInputs& in, double px, double py, double rx, double ry);
double pressureMotSmallTool(const PressureInputs& in, double px, double py, double rx, double ry);
double pressureTotSameSize(const PressureInputs& in, double px, double py, double rx, double ry);
double pressureTotSmallTool(const PressureInputs& in, double px, double py, double rx, double ry);

} // namespace polishsim

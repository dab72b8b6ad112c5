// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/polish_grid.h"
#include "common/pressure_table.h"

// What a sweep of the polishing grid needs to know about the pass it belongs to, shared by the
// pass and the sweep kernels.
namespace polishsim {

// What one sweep over the grid needs: the arrangement, whether pressure weights the removal,
// the tool and the loaded pressure table.
struct SweepSetup {
  bool mot = true;       // Option1: mirror on top
  bool pressure = false; // Check1
  bool sameSize = false; // toolr equals the mirror radius exactly
  double toolr = 0.0;
  const PressureTable *table = nullptr;
};

// One step of a pass: the stroke position (X, Y) (mirror units, grid axes, y downward) and the
// step length d.
struct SweepStep {
  double X = 0.0;
  double Y = 0.0;
  double d = 0.0;
};

// One stroke step: adds to every grid point under the tool at the stroke position (X, Y) the
// step length d, times the contact pressure there when pressure is considered. Returns false
// when a pressure lookup went beyond the table (outOfRange is then 1): the pass ends at once.
using SweepKernel = bool (*)(GridArray &removal, const SweepSetup &setup, double X, double Y,
                             double d, std::int16_t &outOfRange);

} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/polish_grid.h"
#include "sim/sweep_setup.h"

// The fast sweep of one stroke step. It gives the same removal as the plain sweep (every grid
// point tested and added one by one, i outer and j inner): the same grid points in contact, every
// value within 1e-12 relative, the same early end), but visits only the grid points the tool can
// touch, takes the pressure along the line of centres without trigonometry, and spreads the grid
// rows over the machine's cores.
namespace polishsim {

// A SweepKernel: adds to every grid point under the tool at the stroke position (X, Y)
// (mirror units, grid axes, y downward) the step length d, times the contact pressure when
// pressure is considered. Returns false, with outOfRange 1, when a lookup went beyond the
// pressure table: the grid points before it (i outer, j inner) have had this step, the others
// not.
bool sweepFast(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
               std::int16_t &outOfRange);

// Several steps in their order, with the same result as one sweepFast per step but with the
// grid lines shared among the cores once for all of them. Returns the number of steps done to
// their end; fewer than given when a lookup went beyond the table (outOfRange is then 1 and the
// step after the last one done ended early, as sweepFast would have).
std::size_t sweepFastSteps(GridArray &removal, const SweepSetup &setup,
                           std::span<const SweepStep> steps, std::int16_t &outOfRange);

// The widest vectors the fast sweep may use, in bits: 256 (four values at a time, where the
// processor has them; the default) or 64 (one value at a time). The removal is the same to the
// bit at either width.
void limitFastPassVectors(int bits);

// Gets the fast sweep ready before the first pass: starts the thread pool's workers, builds the
// sweep's tables and runs its code once on a grid of its own, building the calling thread's own
// arena for short passes. Safe from any thread, and at any time (a pass running meanwhile is
// unaffected).
void warmFastPass();

} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

#include "common/polish_grid.h"
#include "sim/polishing_pass.h"
#include "sim/stroke_motion.h"

// The plain sweeps, written out point by point as the pass and the average are defined: every
// grid point at every step, i outer and j inner, the pressure routine (with its arctangents,
// sines and cosines) for every point in contact, and for the average the turned position of
// every point with its own cosine and sine. They are the yardstick of the fast kernels, for
// values and for speed; the program does not use them.
namespace polishsim::reference {

// Where a sweep ended early: the grid point after which outOfRange was found set.
struct GridPoint {
  int i = 0;
  int j = 0;
};

// One step of the plain sweep (the SweepKernel contract). On an early end, *end receives the
// grid point it stopped at.
bool plainSweepStep(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
                    std::int16_t &outOfRange, GridPoint *end = nullptr);

// The positions of a pass, lap by lap: the harmonic stroke as one lap s = 0, E, 2E, .. <= 360;
// the drawn stroke as one lap per segment, s = 0 .. n.
std::vector<std::vector<StrokePoint>> harmonicLaps(const HarmonicStroke &stroke, int polishStep);
std::vector<std::vector<StrokePoint>> drawnLaps(const StrokePath &path, double stepLength);

// How a whole pass ended.
struct PassOutcome {
  bool completed = true;
  int lap = -1; // lap and step of an early end
  int step = -1;
  long steps = 0; // steps swept (s > 0)
};

// Runs the laps with a kernel, the step length being the straight distance between successive
// positions, and stops at the first step the kernel reports as ended early.
PassOutcome runLaps(const std::vector<std::vector<StrokePoint>> &laps, SweepKernel kernel,
                    GridArray &removal, const SweepSetup &setup, std::int16_t &outOfRange);

// The turned copy of removal at angle b (degrees) added point by point into average, each point
// computing the angle, its cosine and its sine anew.
void plainAddTurnedCopy(const GridArray &removal, int b, GridArray &average);

// The whole sum over the angles 0, a, 2a, .. <= 359, from zero.
void plainAverage(const GridArray &removal, int step, GridArray &average);

} // namespace polishsim::reference

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>

#include "common/polish_grid.h"

// What a unit profile needs of the full-circle average: the row y = 0 (the curvature change
// smooths it) and the largest value of the whole averaged grid (the polish amount is scaled to
// it). Both are the very numbers the averaged grid of the pass would hold, bit for bit, but the
// grid is not filled: a point's sum is taken only where an upper bound says it could be the
// largest.
namespace polishsim {

struct AverageRowAndPeak {
  std::array<double, kGridSize> row{}; // row[i + 100]: the average at (i, 0)
  double peak = 0;                     // the largest finite value of the averaged grid, or 0
  std::size_t pointsSummed = 0;        // grid points whose sum over the angles was taken
};

// The full-circle average of removal in steps of averageStep degrees (0, a, 2a, ... up to 359),
// the angles turned as the pass's average turns them. Every grid point not summed is bounded
// above, angle by angle, by the largest removal in the few grid points its turned copies can
// land on; it is summed when that bound reaches the largest sum found so far. A removal with
// a value that is not a finite number is averaged over the whole grid.
AverageRowAndPeak averagedRowAndPeak(const GridArray &removal, int averageStep);

// Works out, once for an average step, where each block of grid points takes its turned
// samples from (kept for the next removals; averagedRowAndPeak does it when not done before).
void prepareAverage(int averageStep);

} // namespace polishsim

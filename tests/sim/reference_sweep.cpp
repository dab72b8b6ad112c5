// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/sim/reference_sweep.h"

#include <cmath>
#include <cstddef>

#include "common/constants.h"
#include "common/numbers.h"
#include "pressure/pressure_at_point.h"

namespace polishsim::reference {

// Computes removal and its turned sum by brute force, so that faster kernels can be compared with
// it. A stroke is first expanded into laps of positions, and runLaps then hands each later
// position of a lap to a kernel with the distance from the one before. The plain kernel adds that
// distance, weighted by pressure if enabled, to the points in contact. The averaging functions
// work separately on a finished removal grid.
bool plainSweepStep(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
                    std::int16_t &outOfRange, GridPoint *end) {
  static const PressureTable kEmptyTable{};
  const PressureInputs inputs{setup.table != nullptr ? *setup.table : kEmptyTable, setup.toolr,
                              outOfRange};
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      const double x = i * kGridPitch;
      const double y = j * kGridPitch;
      const bool contact =
          setup.mot ? inContactMot(setup.toolr, X, Y, x, y) : inContactTot(setup.toolr, X, Y, x, y);
      if (contact) {
        if (!setup.pressure) {
          removal.at(i, j) += d;
        } else {
          double p = 0.0;
          // The radius is compared exactly: only a tool equal to the mirror radius takes the
          // same-size formulas.
          if (setup.toolr == kMirrorRadius) {
            p = setup.mot ? pressureMotSameSize(inputs, X, Y, x, y)
                          : pressureTotSameSize(inputs, X, Y, x, y);
          } else {
            p = setup.mot ? pressureMotSmallTool(inputs, X, Y, x, y)
                          : pressureTotSmallTool(inputs, X, Y, x, y);
          }
          removal.at(i, j) += p * d;
        }
      }
      // Tested after the addition and for points out of contact too, so the point that ends the
      // sweep keeps its contribution, and a flag already set on entry stops the sweep at the first
      // point.
      if (outOfRange == 1) {
        if (end != nullptr) {
          *end = {i, j};
        }
        return false;
      }
    }
  }
  return true;
}

std::vector<std::vector<StrokePoint>> harmonicLaps(const HarmonicStroke &stroke, int polishStep) {
  std::vector<StrokePoint> lap;
  // polishStep must be positive, or s never passes 360. A step of 7 ends at 357, and 361 leaves
  // only the start position, hence no steps.
  for (int s = 0; s <= 360; s += polishStep) {
    lap.push_back(strokePosition(stroke, s));
  }
  return {lap};
}

std::vector<std::vector<StrokePoint>> drawnLaps(const StrokePath &path, double stepLength) {
  std::vector<std::vector<StrokePoint>> laps;
  for (int k = 1; k <= path.BL_END; ++k) {
    const SegmentWalk walk = walkSegment(path, k, stepLength);
    std::vector<StrokePoint> lap;
    // A negative n leaves the lap empty, which runLaps passes over.
    for (int s = 0; s <= walk.n; ++s) {
      lap.push_back(walk.position(s));
    }
    laps.push_back(lap);
  }
  return laps;
}

PassOutcome runLaps(const std::vector<std::vector<StrokePoint>> &laps, SweepKernel kernel,
                    GridArray &removal, const SweepSetup &setup, std::int16_t &outOfRange) {
  PassOutcome outcome;
  for (std::size_t k = 0; k < laps.size(); ++k) {
    const std::vector<StrokePoint> &lap = laps[k];
    // Position 0 only supplies the starting point, so no distance is ever measured across two
    // laps.
    for (std::size_t s = 1; s < lap.size(); ++s) {
      const double d = std::hypot(lap[s].x - lap[s - 1].x, lap[s].y - lap[s - 1].y);
      // Counted before the kernel runs, so a step that ends early is included.
      ++outcome.steps;
      if (!kernel(removal, setup, lap[s].x, lap[s].y, d, outOfRange)) {
        outcome.completed = false;
        outcome.lap = static_cast<int>(k);
        outcome.step = static_cast<int>(s);
        return outcome;
      }
    }
  }
  return outcome;
}

void plainAddTurnedCopy(const GridArray &removal, int b, GridArray &average) {
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      const double x = i * kGridPitch;
      const double y = j * kGridPitch;
      const double phi = b / kDegreesPerRadian;
      // Looks backwards from the target point to its source, so every target gets exactly one
      // sample. At b = 90, target (0, 40) reads removal at (40, 0).
      const double u = (x * std::cos(phi) + y * std::sin(phi)) / kGridPitch;
      const double v = (y * std::cos(phi) - x * std::sin(phi)) / kGridPitch;
      double sample = 0.0;
      // Checking before rounding keeps both indices inside the grid; targets whose source lies
      // outside add zero.
      if (-kGridHalf <= u && u <= kGridHalf && -kGridHalf <= v && v <= kGridHalf) {
        sample = removal.at(static_cast<int>(roundHalfEven(u)), static_cast<int>(roundHalfEven(v)));
      }
      average.at(i, j) += sample;
    }
  }
}

void plainAverage(const GridArray &removal, int step, GridArray &average) {
  average.fill(0.0);
  // Stopping at 359 keeps the full turn from adding the unturned copy twice. The sum is not
  // divided by the number of copies.
  for (int b = 0; b <= 359; b += step) {
    plainAddTurnedCopy(removal, b, average);
  }
}

} // namespace polishsim::reference

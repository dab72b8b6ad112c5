// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cmath>
#include <cstddef>

#include "common/polish_grid.h"

// Which grid point a turned grid point samples, as the fast forms of the full-circle average
// decide it. The average's defined expression (sampleRotated) turns the point (i, j) in mm and
// divides by the pitch; the fast forms take i cos + j sin in grid steps, which differs from it by
// less than 1e-12 steps. Where that is farther than a margin from a half step and from the rim
// of the grid's square, both round to the same grid point and fall on the same side of the rim;
// elsewhere the defined expression itself decides. The pass's average and the plan's bounded
// average both sample this way, so they give the same sums to the bit.
namespace polishsim::turned {

inline constexpr double kMargin = 1e-9;
inline constexpr double kSafeFraction = 0.5 - kMargin;
inline constexpr double kSurelyInside = kGridHalf - kMargin;
inline constexpr double kSurelyOutside = kGridHalf + kMargin;

// Adding and taking away 1.5 * 2^52 rounds a double of magnitude below 2^51 to the nearest
// whole number, halves to even (the default rounding of the arithmetic), as roundHalfEven does.
inline double nearestWhole(double t) {
  constexpr double kRoundingShift = 6755399441055744.0;
  return (t + kRoundingShift) - kRoundingShift;
}

enum class Where {
  GridPoint, // index names the grid point
  Undecided, // near a half step or the rim: the defined expression decides
  Outside,   // surely outside the grid's square: nothing is sampled
};

struct Sample {
  Where where = Where::Outside;
  std::size_t index = 0;
};

// The sample of the turned position (u, v), in grid steps from the centre.
inline Sample classify(double u, double v) {
  const double ru = nearestWhole(u);
  const double rv = nearestWhole(v);
  const double au = std::abs(u);
  const double av = std::abs(v);
  if (std::abs(u - ru) < kSafeFraction && std::abs(v - rv) < kSafeFraction && au < kSurelyInside &&
      av < kSurelyInside) {
    return {Where::GridPoint, gridIndex(static_cast<int>(ru), static_cast<int>(rv))};
  }
  if (au <= kSurelyOutside && av <= kSurelyOutside) {
    return {Where::Undecided, 0};
  }
  return {Where::Outside, 0};
}

} // namespace polishsim::turned

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 201 x 201 sampling of the mirror: grid indices -100..100 in each direction; point (i, j)
// lies at x = 0.005 i, y = 0.005 j in normalised mirror units, y downward.
namespace polishsim {

inline constexpr int kGridHalf = 100;
inline constexpr int kGridSize = 2 * kGridHalf + 1;
inline constexpr std::size_t kGridPoints = static_cast<std::size_t>(kGridSize) * kGridSize;

// Element (i, j) is stored at (i + 100) + 201 (j + 100), i varying fastest.
constexpr std::size_t gridIndex(int i, int j) {
  return static_cast<std::size_t>(i + kGridHalf) +
         static_cast<std::size_t>(kGridSize) * static_cast<std::size_t>(j + kGridHalf);
}

// One array of doubles over the grid.
struct GridArray {
  std::array<double, kGridPoints> values{};

  double &at(int i, int j) { return values[gridIndex(i, j)]; }
  double at(int i, int j) const { return values[gridIndex(i, j)]; }
  void fill(double v) { values.fill(v); }
};

// The removal accumulated by the passes, its full-circle average, and the pass counter.
struct PolishGrid {
  GridArray removal;
  GridArray averagedRemoval;
  std::int16_t passCount = 0;
};

} // namespace polishsim

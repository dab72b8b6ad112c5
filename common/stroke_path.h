// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

// The user-drawn stroke: up to 351 points in drawing order, normalised coordinates (y upward)
// and stroke-canvas pixels from the canvas centre (y downward) side by side.
namespace polishsim {

inline constexpr int kStrokeCapacity = 351;
inline constexpr int kStrokeLastIndex = kStrokeCapacity - 1;
// One stroke-canvas pixel in normalised mirror units (250 pixels = the mirror radius 0.5).
inline constexpr double kStrokePixel = 0.002;

struct StrokePath {
  std::array<double, kStrokeCapacity> STX{};
  std::array<double, kStrokeCapacity> STY{};
  std::array<double, kStrokeCapacity> SPX{};
  std::array<double, kStrokeCapacity> SPY{};
  // Index of the last valid point; -1 when the path is empty.
  std::int16_t BL_END = 0;
};

} // namespace polishsim

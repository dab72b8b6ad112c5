// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>

// Everything along the mirror's X diameter. Index n is the grid index (n = +/-100 is the rim);
// for the curvature analysis the same index is read as millimetres on a 200 mm aperture.
namespace polishsim {

inline constexpr int kProfileHalf = 201;

// An array over indices -201..201 (403 entries); the program uses -101..101.
struct ProfileArray {
  std::array<double, 2 * kProfileHalf + 1> values{};

  double &operator[](int n) { return values[static_cast<std::size_t>(n + kProfileHalf)]; }
  double operator[](int n) const { return values[static_cast<std::size_t>(n + kProfileHalf)]; }
};

struct SurfaceProfile {
  ProfileArray rawRemoval;       // row y = 0 of the averaged grid, -100..100
  ProfileArray windowSamples;    // samples of the last least-squares window
  ProfileArray smoothedRemoval;  // smoothed removal, same units as rawRemoval
  ProfileArray baseSurface;      // heights of a loaded base surface, -101..101, mm
  ProfileArray baseScratch;      // intermediate result of the base smoothing
  ProfileArray surfaceHeight;    // heights of the surface built last, -101..101, mm
  ProfileArray normalLength;     // normal length to the optical axis, 0..98, mm
  ProfileArray normalChange;     // change of the normal length, -98..98
  ProfileArray paraboloidChange; // normalChange of the paraboloid
  ProfileArray baseNormalLength; // normalLength of the surface before polishing
  ProfileArray baseNormalChange; // normalChange of the surface before polishing
  // Largest value of the averaged grid after each average (1 when that is 0); 0 before any.
  double peakAverageRemoval = 0.0;
};

} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Constants shared by every subsystem, in normalised mirror units (mirror radius 0.5).
namespace polishsim {

// The 15-digit value of pi the arithmetic is defined with (slightly below full precision).
inline constexpr double kPi = 3.14159265358979;
// Degrees per radian: an angle in degrees is divided by this to give radians.
inline constexpr double kDegreesPerRadian = 57.29577951308238;
inline constexpr double kMirrorRadius = 0.5;
// Distance between neighbouring grid points, computed as 0.5 / 100.
inline constexpr double kGridPitch = 0.5 / 100;
// Step of the strip integrations of the overlap workbench, computed as 1 / 100.
inline constexpr double kStripWidth = 1.0 / 100;

} // namespace polishsim

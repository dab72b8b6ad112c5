// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

// Every colour the pictures are drawn in, named once.
namespace polishsim {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
// Rims, the profile, the curvature after polishing and the readouts.
inline constexpr Rgb kGreen{0, 255, 0};

// The main canvas.
inline constexpr Rgb kToolColour{200, 230, 5};            // tool outlines
inline constexpr Rgb kTrackColour{0, 255, 255};           // the stroke track
inline constexpr Rgb kResultMeshColour{40, 100, 100};     // mesh over the pictures and the map
inline constexpr Rgb kViewMeshColour{100, 100, 100};      // mesh of the graphs below and beside
inline constexpr Rgb kOffToolColour{0, 60, 60};           // map points the tool does not touch
inline constexpr Rgb kSmoothedRemovalColour{225, 125, 0}; // the brown smoothed-removal trace
inline constexpr Rgb kBaseCurveColour{255, 0, 0};         // curvature before polishing
inline constexpr Rgb kParaboloidCurveColour{0, 100, 255}; // curvature of the paraboloid
// The load plot's four curves: strip area, area sum, pressure, moment.
inline constexpr std::array<Rgb, 4> kLoadPlotColours{
    {{0, 255, 0}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}}};

// The stroke-definition canvas.
inline constexpr Rgb kStrokeRed{255, 0, 0};
inline constexpr Rgb kStrokeBlue{0, 0, 255};
inline constexpr Rgb kStrokeToolColour{0, 0, 5};

} // namespace polishsim

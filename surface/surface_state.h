// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace polishsim {

// The surfaces the curvature analysis can build along the radius.
enum class SurfaceMode {
  Paraboloid,    // the paraboloid of the same vertex curvature
  Conic,         // the conic of epsilon and the F-number (before polishing)
  ConicPolished, // the conic less the scaled smoothed removal (after polishing)
  Base,          // the loaded base surface (before re-polishing)
  BasePolished,  // the base less the scaled smoothed removal
};

// The surface analysis' state between operations; owned by the session.
struct SurfaceState {
  // 1 once a curvature graph has been shown: from then on the polish-amount bar redraws it.
  std::int16_t curvatureShown = 0;
  // The surface left in surfaceHeight by the last build (what a surface save writes).
  SurfaceMode lastBuilt = SurfaceMode::Paraboloid;
  // The texts of the last curvature graph drawn: the title, then its labels.
  std::vector<std::string> curvatureLabels;
  // Heights at n = 0..100 (mm) of the surfaces before and after polishing that the last
  // curvature analysis built; empty until the first one. The figure analysis reads them.
  std::optional<std::array<double, 101>> heightsBefore;
  std::optional<std::array<double, 101>> heightsAfter;
  // Called after each curvature graph drawn from newly built surfaces, for windows that follow
  // the curvature analysis; each stays registered as long as the session.
  std::vector<std::function<void()>> curvatureListeners;
};

} // namespace polishsim

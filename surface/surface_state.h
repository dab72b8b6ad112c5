#pragma once

#include <cstdint>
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
};

} // namespace polishsim

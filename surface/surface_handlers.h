// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/workspace.h"

namespace polishsim {

// The surfaces the curvature analysis can build along the radius.
enum class SurfaceMode {
  Paraboloid,    // the paraboloid of the same vertex curvature
  Conic,         // the conic of epsilon and the F-number (before polishing)
  ConicPolished, // the conic less the scaled smoothed removal (after polishing)
  Base,          // the loaded base surface (before re-polishing)
  BasePolished,  // the base less the scaled smoothed removal
};

// State of this subsystem that is not shared with the others; owned by the session.
struct SurfaceState {
  // 1 once a curvature graph has been shown: from then on the polish-amount bar redraws it.
  std::int16_t curvatureShown = 0;
  // The surface left in surfaceHeight by the last build (what a surface save writes).
  SurfaceMode lastBuilt = SurfaceMode::Paraboloid;
};

// Connects this subsystem's controls (buttons, check boxes, scroll bars) to its operations.
void registerSurfaceHandlers(Workspace &ws, SurfaceState &state);

} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

#include "common/workspace.h"
#include "surface/surface_handlers.h"

// The surface before and after polishing along the radius, the distance along its normal to
// the optical axis (local radius of curvature, mm on a 200 mm aperture) and its graph.
namespace polishsim {

// Lowering of the surface per unit of smoothed removal, mm: 0.0025 mm at the averaged peak
// with the bar at the top, nothing with the bar at Max.
double polishScale(double peakAverageRemoval, int maximum, int value);

// Why the F-number (Text22) or epsilon (Text19) cannot build a surface; nullopt when they can.
std::optional<std::string> conicParameterProblem(const Form &main);

// Fills surfaceHeight, normalLength, normalChange and the copies for one mode; draws nothing.
// False, with nothing changed, when conicParameterProblem objects.
bool buildSurface(Workspace &ws, SurfaceState &state, SurfaceMode mode);

// True when a base surface is loaded: baseSurface[101] > 0.
bool hasUsableBase(const SurfaceProfile &profile);

// Command25 "曲率変化": FIT2, then paraboloid, before and after polishing, and the graph.
void showCurvatureChange(Workspace &ws, SurfaceState &state);
// Command35 "曲面変化１": the same from the base surface, without checking it.
void showBaseCurvatureChange(Workspace &ws, SurfaceState &state);
// Command26 "研磨後": the curvature graph in the right-hand region, from the arrays as they are.
void drawCurvatureGraph(Workspace &ws);

// Change of the polish-amount bar kenma.
void onPolishAmountChanged(Workspace &ws, SurfaceState &state);
// Click of Check7 "細かく": bar range 0..600 instead of 0..60, same scale.
void onFineAdjustToggled(Workspace &ws);
// Command24 "一度に": a pass, its full-circle average, and the curvature change on request.
void runAllAtOnce(Workspace &ws, SurfaceState &state);

extern const char *const kNoUsableBaseMessage;

} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"
#include "surface/surface_handlers.h"

// Further least-squares commands on the profile record.
namespace polishsim {

// Command28 "SMOOTH": one polynomial over rawRemoval -100..100 into smoothedRemoval and row
// y = 0 of the averaged grid; windowSamples receives the raw profile; then the brown trace.
// False (after a message, nothing changed) when the order cannot be used.
bool smoothWholeProfile(Workspace &ws);

// Command29 "ＦＩＴ1": ten-point windows over the right half 0..100; the left half is kept.
bool fit1(Workspace &ws);

// Command31 "元滑らか": sliding smoothing of baseSurface (through baseScratch), mirrored, then
// the curvature change.
bool smoothBaseSurface(Workspace &ws, SurfaceState &state);

} // namespace polishsim

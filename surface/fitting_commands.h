// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "common/workspace.h"
#include "surface/surface_state.h"

// The least-squares commands on the profile record: each reads the order and sample count from
// the form, fits with the arithmetic of least_squares.h, stores the result and draws its trace.
namespace polishsim {

// The approximation order of Text21 as a coefficient count M and the sample count of Text23 as
// the odd window size N, or the message to show when a box does not hold a usable number.
struct FitSettings {
  int m = 0;
  int n = 0;
  std::string problem; // empty when both are usable
};
FitSettings readFitSettings(const Form &main);

// The brown trace of smoothedRemoval in the bottom-centre view, scaled by peakAverageRemoval
// (set to 1 when it is 0).
void drawSmoothedRemoval(Workspace &ws);

// Command30 "FIT2": sliding smoothing of rawRemoval into smoothedRemoval -99..99 and row y = 0
// of the averaged grid, then the brown trace. False (after a message, nothing changed) when the
// order or sample count cannot be used.
bool fit2(Workspace &ws);

// Shown when some smoothed value is not a finite number.
extern const char *const kFitOverflowMessage;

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

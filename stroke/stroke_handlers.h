// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/workspace.h"

namespace polishsim {

// The stroke-definition window's own state; reset each time the window is loaded.
struct StrokeState {
  bool windowOpen = false;
  std::int16_t drawMode = 0; // 0 polyline, 1 curveArmed, 2 curveRecording
  std::int16_t moveCounter = 0;
  std::int16_t sampleInterval = 0;
  std::int16_t firstMoveSeen = 0;
};

// Connects Check2, Command14 and the stroke window's buttons to their operations.
void registerStrokeHandlers(Workspace &ws, StrokeState &state);

// Shows the stroke window (loading it when it is not open) and runs its trajectory display.
void openStrokeWindow(Workspace &ws, StrokeState &state);
// Unloads the stroke window (the path stays in the store).
void closeStrokeWindow(Workspace &ws, StrokeState &state);
// The user closed the window with its frame's close button.
void strokeWindowClosedByUser(Workspace &ws, StrokeState &state);
// Mouse on the stroke canvas: button 1 left, 2 right, 4 middle; canvas pixels.
void strokeCanvasMouseDown(Workspace &ws, StrokeState &state, int button, int x, int y);
void strokeCanvasMouseMove(Workspace &ws, StrokeState &state, int x, int y);

} // namespace polishsim

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/canvas.h"
#include "common/canvas_layout.h"
#include "common/workspace.h"

// The stroke-definition window's operations on its canvas (506 x 506 pixels, origin top left,
// y downward; the mirror is the circle of radius 250 about (250, 250)) and its controls.
namespace polishsim {

inline constexpr const char *kStrokeLimitMessage = " 制限を越えました。";

// The stroke-definition window's own state; reset each time the window is loaded.
struct StrokeState {
  bool windowOpen = false;
  std::int16_t drawMode = 0; // 0 polyline, 1 curveArmed, 2 curveRecording
  std::int16_t moveCounter = 0;
  std::int16_t sampleInterval = 0;
  std::int16_t firstMoveSeen = 0;
};

// Command1: white canvas, grid, tool and mirror circles, count label (the path is not drawn).
void strokeBackgroundRedraw(Workspace &ws);
// Label2: "空" for an empty path, else BL_END.
void updateStrokeCountLabel(Workspace &ws);
// Command3 "軌跡表示": background, then the path with its start-point marker.
void strokeTrajectoryDisplay(Workspace &ws);
// Command4 "曲線": discards the path and waits for a click to start recording a curve.
void strokeCurveStart(Workspace &ws, StrokeState &state);
// Command2 "初期化": empties the path and redraws the background.
void strokeInitialise(Workspace &ws);
// The window is loaded: its state starts afresh.
void strokeWindowLoad(Workspace &ws, StrokeState &state);

// Check2 "任意ｽﾄﾛｰｸ": switches between the harmonic and the drawn stroke.
void freeStrokeChanged(Workspace &ws, StrokeState &state);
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

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/canvas.h"
#include "common/workspace.h"
#include "stroke/stroke_handlers.h"

// The stroke-definition window's operations on its canvas (506 x 506 pixels, origin top left,
// y downward; the mirror is the circle of radius 250 about (250, 250)) and its controls.
namespace polishsim {

inline constexpr Rgb kStrokeRed{255, 0, 0};
inline constexpr Rgb kStrokeBlue{0, 0, 255};
inline constexpr Rgb kStrokeToolColour{0, 0, 5};
inline constexpr const char *kStrokeLimitMessage = " 制限を越えました。";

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

} // namespace polishsim

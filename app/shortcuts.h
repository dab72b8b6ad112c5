// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/workspace.h"
#include "sim/result_views.h"

// The keyboard shortcuts of "S-KEY" (Check8): single keys change the harmonic stroke and the
// tool radius in small steps and redraw the stroke track.
namespace polishsim {

// Windows-style key codes of the keys used.
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyH = 72;
inline constexpr int kKeyP = 80;
inline constexpr int kKeyR = 82;
inline constexpr int kKeyS = 83;
inline constexpr int kKeyW = 87;

// Shift state bits as the window passes them: 1 Shift, 2 Ctrl, 4 Alt. Only 0 and 1 alone count
// for the letter keys.
inline constexpr int kShiftNone = 0;
inline constexpr int kShiftOnly = 1;

// A key press seen by the main window before the focused control. redraw draws the stroke
// track (drawStrokeTrack; tests count the calls).
void shortcutKeyDown(Workspace &ws, int keyCode, int shift,
                     void (*redraw)(Workspace &) = drawStrokeTrack);

} // namespace polishsim

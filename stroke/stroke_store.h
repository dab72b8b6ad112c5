// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/stroke_path.h"
#include "common/workspace.h"

// The main window's access to the drawn stroke, as the stroke-definition window uses it:
// BL_END read and written, points written at index BL_END and read back in canvas pixels from
// the canvas centre (y downward). None of it needs the stroke window to exist.
namespace polishsim {

std::int16_t BL_END(const StrokePath &path);
// Sets the last index; values outside -1..350 are clamped into that range.
void setBL_END(StrokePath &path, std::int16_t value);

// X and Y of point i in stroke-canvas pixels from the centre; 0 for an index outside 0..350.
double TGETX(const StrokePath &path, std::int16_t i);
double TGETY(const StrokePath &path, std::int16_t i);

// Writes point BL_END from canvas pixels: SPX = x and STX = 0.002 x; SPY = y and
// STY = -0.002 y. Nothing is written while BL_END is -1.
void TPUTX(StrokePath &path, double x);
void TPUTY(StrokePath &path, double y);

inline std::int16_t BL_END(const Workspace &ws) { return BL_END(ws.strokePath); }
inline void setBL_END(Workspace &ws, std::int16_t value) { setBL_END(ws.strokePath, value); }
inline double TGETX(const Workspace &ws, std::int16_t i) { return TGETX(ws.strokePath, i); }
inline double TGETY(const Workspace &ws, std::int16_t i) { return TGETY(ws.strokePath, i); }
inline void TPUTX(Workspace &ws, double x) { TPUTX(ws.strokePath, x); }
inline void TPUTY(Workspace &ws, double y) { TPUTY(ws.strokePath, y); }

} // namespace polishsim

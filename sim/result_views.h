// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/canvas.h"
#include "common/polish_grid.h"
#include "common/workspace.h"

// The views on the main canvas: mesh, stroke track, erase, the removal and average pictures.
// Canvas pixels, origin top left, y downward; one grid step (0.005) is one pixel.
namespace polishsim {

inline constexpr Rgb kToolColour{200, 230, 5};
inline constexpr Rgb kTrackColour{0, 255, 255};
inline constexpr Rgb kResultMeshColour{40, 100, 100};
inline constexpr Rgb kViewMeshColour{100, 100, 100};

// nVertical lines x0 + dx (m - 1) of the given height, then nHorizontal lines y0 + dy (m - 1)
// of the given width, from the corner (x0, y0).
void drawMesh(Canvas &canvas, int x0, int y0, int dx, int dy, int height, int width, int nVertical,
              int nHorizontal, Rgb colour);
// Command12: the stroke track over the removal picture and in the bottom-left view.
void drawStrokeTrack(Workspace &ws);
// Command13: the whole canvas black.
void eraseCanvas(Workspace &ws);

// Paints a grid array as grey levels, normalised to its largest value (1 when that is 0), with
// the grid point (i, j) at pixel (cx + i, cy + j). Returns the peak used.
double paintResultPicture(Canvas &canvas, const GridArray &values, int cx, int cy);

// The end of a pass: the removal picture in the top-left region, mesh (Check3), rim.
void paintRemovalPicture(Workspace &ws);

// The end of a full-circle average: the averaged picture in the top centre and the removal
// profile, read back from the painted grey levels, in the bottom centre. Returns the peak.
double paintAverageViews(Workspace &ws);

} // namespace polishsim

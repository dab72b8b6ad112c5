// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "common/canvas.h"
#include "common/canvas_layout.h"
#include "common/layout_drawing.h"
#include "common/polish_grid.h"
#include "common/workspace.h"

// The views on the main canvas: mesh, stroke track, erase, the removal and average pictures.
// Canvas pixels, origin top left, y downward; one grid step (0.005) is one pixel.
namespace polishsim {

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

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/canvas.h"
#include "common/canvas_layout.h"

// Drawing over the layout's regions, shared by every view of the main canvas.
namespace polishsim {

// nVertical lines x0 + dx (m - 1) of the given height, then nHorizontal lines y0 + dy (m - 1)
// of the given width, from the corner (x0, y0).
void drawMesh(Canvas &canvas, int x0, int y0, int dx, int dy, int height, int width, int nVertical,
              int nHorizontal, Rgb colour);
void drawMesh(Canvas &canvas, const CanvasMesh &mesh, Rgb colour);

// A filled region of the layout.
void fillRect(Canvas &canvas, const CanvasRect &area, Rgb colour);

// Text at a point of the layout in the canvas text size.
void drawText(Canvas &canvas, CanvasPoint at, std::string_view utf8, Rgb colour);

// One segment of a profile in the profile view: from index i - 1 at level `from` to index i at
// level `to` (grey levels, or values scaled to them), drawn below the baseline.
void drawProfileSegment(Canvas &canvas, int i, double from, double to, Rgb colour);

} // namespace polishsim

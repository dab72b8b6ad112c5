#pragma once

#include <cstdint>

#include "common/canvas.h"
#include "common/workspace.h"

// The views on the main canvas: mesh, stroke track, erase, the removal and average pictures.
namespace polishsim {

void drawMesh(Canvas& canvas, int x0, int y0, int dx, int dy, int height, int width,
              int nVertical, int nHorizontal, Rgb colour);
// Command12: the stroke track over the removal picture and in the bottom-left view.
void drawStrokeTrack(Workspace& ws);
// Command13: the whole canvas black.
void eraseCanvas(Workspace& ws);

} // namespace polishsim

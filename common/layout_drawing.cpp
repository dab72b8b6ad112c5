// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/layout_drawing.h"

namespace polishsim {

void drawMesh(Canvas &canvas, int x0, int y0, int dx, int dy, int height, int width, int nVertical,
              int nHorizontal, Rgb colour) {
  for (int m = 1; m <= nVertical; ++m) {
    const double x = static_cast<double>(x0) + static_cast<double>(dx) * (m - 1);
    canvas.line(x, y0, x, static_cast<double>(y0) + height, colour);
  }
  for (int m = 1; m <= nHorizontal; ++m) {
    const double y = static_cast<double>(y0) + static_cast<double>(dy) * (m - 1);
    canvas.line(x0, y, static_cast<double>(x0) + width, y, colour);
  }
}

void drawMesh(Canvas &canvas, const CanvasMesh &mesh, Rgb colour) {
  drawMesh(canvas, mesh.x0, mesh.y0, mesh.dx, mesh.dy, mesh.height, mesh.width, mesh.nVertical,
           mesh.nHorizontal, colour);
}

void fillRect(Canvas &canvas, const CanvasRect &area, Rgb colour) {
  canvas.fillRect(area.x1, area.y1, area.x2, area.y2, colour);
}

void drawText(Canvas &canvas, CanvasPoint at, std::string_view utf8, Rgb colour) {
  canvas.text(at.x, at.y, utf8, colour, kCanvasTextSize);
}

void drawProfileSegment(Canvas &canvas, int i, double from, double to, Rgb colour) {
  using namespace layout;
  canvas.line(kProfileCentreX - 1 + i, kProfileBaseline + from / kProfileLevelsPerPixel,
              kProfileCentreX + i, kProfileBaseline + to / kProfileLevelsPerPixel, colour);
}

} // namespace polishsim

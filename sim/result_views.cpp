// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/result_views.h"

#include <algorithm>
#include <cmath>

#include "common/constants.h"
#include "common/main_controls.h"
#include "common/numbers.h"
#include "sim/stroke_motion.h"

namespace polishsim {
namespace {

// Largest value of an array, starting from 0; 1 when nothing is above 0. Values that are not
// finite are passed over, so one bad value cannot blank the whole picture.
double peakOf(const GridArray &values) {
  double peak = 0.0;
  for (double v : values.values) {
    if (v > peak && std::isfinite(v)) {
      peak = v;
    }
  }
  return peak == 0.0 ? 1.0 : peak;
}

// Grey level of a value for a peak: v 255 / peak rounded half to even, kept within 0..255.
std::uint8_t greyLevel(double value, double peak) {
  const double g = roundHalfEven(value * 255.0 / peak);
  if (!(g > 0.0)) {
    return 0; // also NaN
  }
  return g >= 255.0 ? std::uint8_t{255} : static_cast<std::uint8_t>(g);
}

} // namespace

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

void eraseCanvas(Workspace &ws) {
  ws.canvas.fillRect(0, 0, ws.canvas.width(), ws.canvas.height(), kBlack);
}

void drawStrokeTrack(Workspace &ws) {
  const HarmonicStroke stroke = readHarmonicStroke(ws.main);
  ws.toolr = ws.main.number(Main::Text17);
  Canvas &c = ws.canvas;

  c.fillRect(0, 201, 200, 500, kBlack);
  drawMesh(c, 0, 250, 20, 20, 200, 200, 11, 11, kViewMeshColour);
  c.circle(100, 350, 100, kGreen);
  c.circle(100, 350, 1, kGreen);
  if (ws.toolr != kMirrorRadius) {
    c.circle(100, 350, ws.toolr * 200, kToolColour);
  }

  if (!ws.main.checked(Main::Check2)) {
    // The harmonic track, once round and 30 degrees further.
    double a = 0.0;
    double b = 0.0;
    for (int t = 0; t <= 390; ++t) {
      const StrokePoint p = strokePosition(stroke, t);
      const double px = p.x / kGridPitch;
      const double py = p.y / kGridPitch;
      if (t > 0) {
        c.line(a + 100, b + 100, px + 100, py + 100, kTrackColour);
        c.line(a + 100, b + 350, px + 100, py + 350, kTrackColour);
      }
      a = roundHalfEven(px);
      b = roundHalfEven(py);
    }
  } else {
    const StrokePath &path = ws.strokePath;
    const int last = std::min<int>(path.BL_END, kStrokeLastIndex);
    for (int k = 1; k <= last; ++k) {
      const auto p = static_cast<std::size_t>(k - 1);
      const auto q = static_cast<std::size_t>(k);
      const double x1 = path.STX[p] / kGridPitch + 100;
      const double x2 = path.STX[q] / kGridPitch + 100;
      c.line(x1, 100 - path.STY[p] / kGridPitch, x2, 100 - path.STY[q] / kGridPitch, kTrackColour);
      c.line(x1, 350 - path.STY[p] / kGridPitch, x2, 350 - path.STY[q] / kGridPitch, kTrackColour);
    }
  }
}

double paintResultPicture(Canvas &canvas, const GridArray &values, int cx, int cy) {
  const double peak = peakOf(values);
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    for (int j = -kGridHalf; j <= kGridHalf; ++j) {
      const std::uint8_t g = greyLevel(values.at(i, j), peak);
      canvas.pixel(cx + i, cy + j, Rgb{g, g, g});
    }
  }
  return peak;
}

void paintRemovalPicture(Workspace &ws) {
  Canvas &c = ws.canvas;
  c.fillRect(0, 0, 200, 200, kBlack);
  paintResultPicture(c, ws.grid.removal, 100, 100);
  if (ws.main.checked(Main::Check3)) {
    drawMesh(c, 0, 0, 20, 20, 200, 200, 11, 11, kResultMeshColour);
  }
  c.circle(100, 100, 100, kGreen);
}

double paintAverageViews(Workspace &ws) {
  Canvas &c = ws.canvas;
  c.fillRect(201, 0, 455, 249, kBlack);
  const double peak = paintResultPicture(c, ws.grid.averagedRemoval, 350, 100);
  c.fillRect(201, 250, 469, 450, kBlack);
  drawMesh(c, 250, 250, 20, 14, 140, 200, 11, 11, kViewMeshColour);
  // The profile along the X diameter, from the grey levels just painted: more removal lower.
  double previous = c.pixelAt(350 - kGridHalf, 100).r;
  for (int i = -kGridHalf + 1; i <= kGridHalf; ++i) {
    const double g = c.pixelAt(350 + i, 100).r;
    c.line(349 + i, 250 + previous / 1.82, 350 + i, 250 + g / 1.82, kGreen);
    previous = g;
  }
  if (ws.main.checked(Main::Check3)) {
    drawMesh(c, 250, 0, 20, 20, 200, 200, 11, 11, kResultMeshColour);
  }
  c.circle(350, 100, 100, kGreen);
  return peak;
}

} // namespace polishsim
